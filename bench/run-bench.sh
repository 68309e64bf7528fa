#!/usr/bin/env bash
# Times Kiv's comparison beside GNU cmp on 1 GiB fixtures made in DIR (never inside the repository),
# page cache warm, and prints median wall times, their ratios and the memory the records take; then
# printing, and the repair of a file with its backup beside cp.
#
#   bench/run-bench.sh DIR [RUNS]
#
# The fixtures are deleted at the end. Needs GNU cmp (diffutils) and about 6 GiB free in DIR.
set -euo pipefail
source "$(dirname "$0")/bench-setup.sh"
targets=(kiv-bench kiv-flip-bytes kiv-cli kiv kiv-print-bench kiv-edit-bench)
cmake --build "$build" --target "${targets[@]}" >/dev/null

fixtures=("$dir/kiv-a.bin" "$dir/kiv-same.bin" "$dir/kiv-diff.bin" "$dir/kiv-report.txt" "$dir/cmp-report.txt"
  "$dir/kiv-edit-work.bin" "$dir/kiv-edit-work.kivbak" "$dir/kiv-edit-work.kivbak.cp"
  "$dir/kiv-shift-a.bin" "$dir/kiv-shift-b.bin" "$dir/kiv-shift-c.bin")
trap 'rm -rf "${fixtures[@]}" "$dir/config"' EXIT
echo "Making the fixtures in $dir ..."
head -c 1G /dev/urandom >"$dir/kiv-a.bin"
cp "$dir/kiv-a.bin" "$dir/kiv-same.bin"
cp "$dir/kiv-a.bin" "$dir/kiv-diff.bin"
"$build/kiv-flip-bytes" "$dir/kiv-diff.bin" 1000000
cat "$dir/kiv-a.bin" "$dir/kiv-same.bin" "$dir/kiv-diff.bin" >/dev/null

# Wall time in microseconds of one run of a shell command.
wall() {
  local start end
  start=$(date +%s%N)
  bash -c "$1" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# The median in seconds of the numbers on standard input.
median() { sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] / 1e6 }'; }

# compare NAME TARGET KIV_COMMAND CMP_COMMAND: one warm-up each, then RUNS runs taken in turns, so that
# both see the same load on the machine.
compare() {
  local kiv=() cmp=() k c
  wall "$3" >/dev/null
  wall "$4" >/dev/null
  for ((i = 0; i < runs; i++)); do
    kiv+=("$(wall "$3")")
    cmp+=("$(wall "$4")")
  done
  k=$(printf '%s\n' "${kiv[@]}" | median)
  c=$(printf '%s\n' "${cmp[@]}" | median)
  awk -v n="$1" -v k="$k" -v c="$c" -v t="$2" \
    'BEGIN { printf "%-46s kiv %7.3f s   cmp %7.3f s   ratio %.3f (target <= %s)\n", n, k, c, k / c, t }'
}

a="$dir/kiv-a.bin" same="$dir/kiv-same.bin" diff="$dir/kiv-diff.bin"
echo "Median of $runs runs each, taken in turns, page cache warm:"
compare "(a) identical 1 GiB pair" 0.4 "'$build/kiv-bench' '$a' '$same'" "cmp '$a' '$same'"
compare "(b) 1,000,000 differences, display mode" 0.2 "'$build/kiv-bench' '$a' '$diff'" \
  "cmp -l '$a' '$diff' | cat >/dev/null"
compare "(c) 1,000,000 differences, counting mode" 0.2 "'$build/kiv-bench' --count '$a' '$diff'" \
  "cmp -l '$a' '$diff' | wc -l"
compare "(d) kiv-cli text report, 1,000,000 differences" 0.5 \
  "'$build/kiv-cli' -o '$dir/kiv-report.txt' '$a' '$diff'" "cmp -l '$a' '$diff' >'$dir/cmp-report.txt'"

# The window, started, comparing and closing unattended (offscreen), against kiv-cli on the same pair.
gui() { echo "QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='$dir/config' KIV_AUTO_QUIT=1 KIV_AUTO_COMPARE='$1:$2' '$build/kiv'"; }
compare "(e) window vs kiv-cli, 1,000,000 differences" "1.5 (vs kiv-cli)" "$(gui "$a" "$diff")" \
  "'$build/kiv-cli' -q '$a' '$diff'"
guirss() { bash -c "$(gui "$1" "$2")" 2>&1 | sed -nE 's/.*max RSS ([0-9]+) KiB.*/\1/p'; }
awk -v w="$(guirss "$a" "$diff")" -v b="$(guirss "$a" "$same")" \
  'BEGIN { printf "window: 1,000,000 rows beyond baseline: %.1f MB (target <= 60 MB)\n", (w - b) * 1024 / 1e6 }'

with=$("$build/kiv-bench" "$a" "$diff")
without=$("$build/kiv-bench" --count "$a" "$diff")
echo "display mode:  $with"
echo "counting mode: $without"
rss() { sed -E 's/.*max RSS ([0-9]+) KiB.*/\1/' <<<"$1"; }
awk -v w="$(rss "$with")" -v b="$(rss "$without")" \
  'BEGIN { printf "records beyond baseline: %.1f MB (target <= 40 MB)\n", (w - b) * 1024 / 1e6 }'

# Find Shift has no counterpart in cmp: one search over the default window of 1 MiB, from the first
# discrepancy, after 1,000 bytes were inserted at 32 MiB, and between unrelated files (nothing realigns,
# so the whole window is searched).
head -c 64M "$a" >"$dir/kiv-shift-a.bin"
{ head -c 32M "$a"; head -c 1000 /dev/urandom; tail -c +$((32 * 1024 * 1024 + 1)) "$dir/kiv-shift-a.bin"; } \
  >"$dir/kiv-shift-b.bin"
head -c 64M /dev/urandom >"$dir/kiv-shift-c.bin"
echo "Find Shift over a 1 MiB window, median of 5, warm (target <= 50 ms):"
echo "  1,000 bytes inserted: $("$build/kiv-bench" --find-shift "$dir/kiv-shift-a.bin" "$dir/kiv-shift-b.bin")"
echo "  unrelated files:      $("$build/kiv-bench" --find-shift "$dir/kiv-shift-a.bin" "$dir/kiv-shift-c.bin")"

# Printing has no counterpart in cmp: the preview's first page and the pages per second to PDF.
QT_QPA_PLATFORM=offscreen "$build/kiv-print-bench" "$runs" 2>/dev/null

# The repair in the window: a copy of the 1,000,000-difference file repaired from the first file, and the
# backup of a 1 GiB file beside cp of it.
QT_QPA_PLATFORM=offscreen "$build/kiv-edit-bench" "$a" "$diff" "$dir" "$runs"
