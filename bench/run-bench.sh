#!/usr/bin/env bash
# Times Kiv's comparison beside GNU cmp and beside `cat FIRST SECOND > /dev/null` (the floor of reading
# both files once) and beside kiv-floor (both files read in parallel into page-aligned buffers and
# compared with memcmp) on fixtures made in DIR (never inside the repository), and prints median wall times,
# their ratios, the memory the records take and the machine's processor count; then printing, and the
# aligned comparison of a firmware-like pair beside cmp and xdelta3, the patches (Kiv's beside the text
# report and the repair, VCDIFF beside xdelta3), and the repair of a file with its backup beside cp.
#
#   bench/run-bench.sh DIR [RUNS]          1 GiB pairs, page cache warm
#   bench/run-bench.sh --cold DIR [RUNS]   a 4 GiB pair, page cache dropped before every run (as root)
#
# The fixtures are deleted at the end. Needs GNU cmp (diffutils) and about 6 GiB (--cold: 8 GiB) free in
# DIR. Runs are taken in turns, so that every command sees the same load on the machine.
set -euo pipefail
cold=0
if [ "${1:-}" = --cold ]; then
  cold=1
  shift
fi
usage="[--cold] DIR [RUNS]"
source "$(dirname "$0")/bench-setup.sh"
if [ "$cold" = 1 ] && [ ! -w /proc/sys/vm/drop_caches ]; then
  echo "--cold must run as root (it writes /proc/sys/vm/drop_caches)" >&2
  exit 2
fi
targets=(kiv-bench kiv-floor kiv-flip-bytes kiv-firmware-pair kiv-cli kiv-window-bench kiv-print-bench kiv-edit-bench
  kiv-hex-bench)
cmake --build "$build" --target "${targets[@]}" >/dev/null
cpus=$(nproc)
threads=$((cpus < 64 ? cpus : 64))

fixtures=("$dir/kiv-a.bin" "$dir/kiv-same.bin" "$dir/kiv-diff.bin" "$dir/kiv-report.txt" "$dir/cmp-report.txt"
  "$dir/kiv-edit-work.bin" "$dir/kiv-edit-work.kivbak" "$dir/kiv-edit-work.kivbak.cp"
  "$dir/kiv-shift-a.bin" "$dir/kiv-shift-b.bin" "$dir/kiv-shift-c.bin" "$dir/kiv-all-a.bin" "$dir/kiv-all-b.bin"
  "$dir/kiv-hex.txt" "$dir/kiv-sparse-a.bin" "$dir/kiv-sparse-b.bin" "$dir/hexconfig"
  "$dir/kiv-fw-a.bin" "$dir/kiv-fw-b.bin" "$dir/kiv-fw-same.bin" "$dir/kiv-fw-unrelated.bin"
  "$dir/kiv-shape-a.bin" "$dir/kiv-shape-b.bin" "$dir/kiv-fw.xdelta" "$dir/kiv-time.txt"
  "$dir/kiv-patch.txt" "$dir/kiv-patched.bin" "$dir/kiv-repaired.bin" "$dir/kiv-fw.vcdiff")
trap 'rm -rf "${fixtures[@]}" "$dir/config"' EXIT
a="$dir/kiv-a.bin" same="$dir/kiv-same.bin" diff="$dir/kiv-diff.bin"
size=1G
[ "$cold" = 1 ] && size=4G
echo "Making the fixtures ($size) in $dir ..."
head -c "$size" /dev/urandom >"$a"
cp "$a" "$same"
if [ "$cold" = 0 ]; then
  cp "$a" "$diff"
  "$build/kiv-flip-bytes" "$diff" 1000000
  cat "$a" "$same" "$diff" >/dev/null
fi
sync

# measure COMMAND...: the median wall time of each command, in turns over RUNS rounds (after one warm-up
# round when the cache is warm), printed on one line.
measure() {
  local -a times=()
  local i j c
  if [ "$cold" = 0 ]; then
    for c in "$@"; do wall "$c" >/dev/null; done
  fi
  for ((i = 0; i < runs; i++)); do
    j=0
    for c in "$@"; do
      times[j]="${times[j]:-} $(wall "$c")"
      j=$((j + 1))
    done
  done
  for ((j = 0; j < $#; j++)); do
    printf '%s ' "$(printf '%s\n' ${times[j]} | median)"
  done
  echo
}

# line NAME TIME_A TIME_B LABEL_A LABEL_B TARGET: the two times and the ratio of the first to the second.
line() {
  awk -v n="$1" -v x="$2" -v y="$3" -v p="$4" -v q="$5" -v t="$6" \
    'BEGIN { printf "%-44s %s %7.3f s  %s %7.3f s  ratio %.3f (target %s)\n", n, p, x, q, y, x / y, t }'
}

kb="'$build/kiv-bench'"
echo "$cpus processors online; Kiv's default is $threads threads. Medians of $runs runs each."
if [ "$cold" = 1 ]; then
  echo "Page cache dropped before every run, identical 4 GiB pair:"
  read -r k c k1 <<<"$(measure "$kb '$a' '$same'" "cmp '$a' '$same'" "$kb --threads 1 '$a' '$same'")"
  line "(cold) Kiv ($threads threads) against cmp" "$k" "$c" kiv cmp "as low as the device allows"
  line "(cold) Kiv ($threads threads) against 1 thread" "$k" "$k1" kiv kiv-1 "as low as the device allows"
  line "(cold) Kiv (1 thread) against cmp" "$k1" "$c" kiv-1 cmp "-"
  exit 0
fi

echo "Page cache warm:"
read -r k c f <<<"$(measure "$kb '$a' '$same'" "cmp '$a' '$same'" "cat '$a' '$same' >/dev/null")"
line "(a) identical 1 GiB pair" "$k" "$c" kiv cmp "<= 0.30"
line "(a) identical 1 GiB pair, against cat" "$k" "$f" kiv cat "<= 0.35"
read -r k c <<<"$(measure "$kb '$a' '$diff'" "cmp -l '$a' '$diff' | cat >/dev/null")"
line "(b) 1,000,000 differences, display mode" "$k" "$c" kiv cmp "<= 0.25"
read -r k c <<<"$(measure "$kb --count '$a' '$diff'" "cmp -l '$a' '$diff' | wc -l")"
line "(c) 1,000,000 differences, counting mode" "$k" "$c" kiv cmp "<= 0.25"
read -r k c <<<"$(measure "'$build/kiv-cli' -o '$dir/kiv-report.txt' '$a' '$diff'" \
  "cmp -l '$a' '$diff' >'$dir/cmp-report.txt'")"
line "(d) kiv-cli text report, 1,000,000 differences" "$k" "$c" kiv cmp "<= 0.5"
# A pair that differs in every byte (a file and its complement): the report at the limit of 1,000,000.
head -c 16M "$a" >"$dir/kiv-all-a.bin"
perl -0777 -pe '$_ = ~$_' "$dir/kiv-all-a.bin" >"$dir/kiv-all-b.bin"
read -r k c <<<"$(measure "'$build/kiv-cli' -o '$dir/kiv-report.txt' '$dir/kiv-all-a.bin' '$dir/kiv-all-b.bin'" \
  "cmp -l -n 1000000 '$dir/kiv-all-a.bin' '$dir/kiv-all-b.bin' >'$dir/cmp-report.txt'")"
line "(h) text report at the limit, all bytes differ" "$k" "$c" kiv cmp "<= 0.7"
read -r k c <<<"$(measure "'$build/kiv-cli' -f hex -o '$dir/kiv-hex.txt' '$a' '$diff'" \
  "cmp -l '$a' '$diff' >'$dir/cmp-report.txt'")"
line "(i) kiv-cli -f hex, 1,000,000 differences" "$k" "$c" kiv cmp "-"
read -r k1 k2 c <<<"$(measure "$kb --threads 1 '$a' '$same'" "$kb --threads 2 '$a' '$same'" \
  "cmp '$a' '$same'")"
line "(f) identical pair, 1 thread" "$k1" "$c" kiv-1 cmp "as before threads"
line "(f) identical pair, 1 thread against 2" "$k1" "$k2" kiv-1 kiv-2 ">= 1.6"
# The machine's floor: both files read in parallel into page-aligned buffers and compared with memcmp.
for n in 1 8 "$cpus"; do
  read -r k f <<<"$(measure "'$build/kiv-cli' -q --threads $n '$a' '$same'" "'$build/kiv-floor' $n '$a' '$same'")"
  line "(g) identical pair, $n threads, against the floor" "$k" "$f" kiv-cli floor "<= 1.3"
done

# Patches: Kiv's patch of the 1,000,000-difference pair beside the text report (the patch reads both files
# whole for their SHA-256), then that patch applied to a new file beside the repair of the same bytes in a
# copy (the copy's time taken out).
read -r k t <<<"$(measure "'$build/kiv-cli' -f patch -o '$dir/kiv-patch.txt' '$a' '$diff'" \
  "'$build/kiv-cli' -o '$dir/kiv-report.txt' '$a' '$diff'")"
line "(k) kiv-cli -f patch, 1,000,000 differences" "$k" "$t" patch text "<= 1.2"
# Its floor: the SHA-256 of a file of that size on one core, at the rate of `openssl speed` for pieces of
# 1 MiB (the hash of a file cannot be split over cores; the two files are hashed side by side).
rate=$(openssl speed -evp sha256 -bytes 1048576 -seconds 1 2>/dev/null |
  awk '/^sha256/ { sub(/k$/, "", $2); print $2 * 1000 }')
h=$(awk -v r="$rate" -v s="$(stat -c %s "$a")" 'BEGIN { print s / r }')
line "(k) kiv-cli -f patch against its SHA-256 floor" "$k" "$h" patch sha256 "-"
line "(k) the SHA-256 floor against -f text" "$h" "$t" sha256 text "-"
read -r p r c <<<"$(measure "'$build/kiv-cli' --apply '$dir/kiv-patch.txt' '$a' -o '$dir/kiv-patched.bin'" \
  "cp '$diff' '$dir/kiv-repaired.bin' && '$build/kiv-cli' -q --edit second --yes --no-backup '$a' '$dir/kiv-repaired.bin'" \
  "cp '$diff' '$dir/kiv-repaired.bin'")"
line "(l) --apply -o of 1,000,000 entries, against --edit" "$p" "$(awk -v r="$r" -v c="$c" 'BEGIN { print r - c }')" \
  apply edit "<= 1.5"
# The same patch applied in place to a copy of the first file, beside the repair (both copies' time taken
# out).
read -r p r c <<<"$(measure "cp '$a' '$dir/kiv-patched.bin' && '$build/kiv-cli' --apply '$dir/kiv-patch.txt' '$dir/kiv-patched.bin' --yes --no-backup" \
  "cp '$diff' '$dir/kiv-repaired.bin' && '$build/kiv-cli' -q --edit second --yes --no-backup '$a' '$dir/kiv-repaired.bin'" \
  "cp '$diff' '$dir/kiv-repaired.bin'")"
line "(n) --apply in place of 1,000,000 entries" "$(awk -v p="$p" -v c="$c" 'BEGIN { print p - c }')" \
  "$(awk -v r="$r" -v c="$c" 'BEGIN { print r - c }')" apply edit "<= 1.5"
rm -f "$dir/kiv-patched.bin" "$dir/kiv-repaired.bin"

# The window, started, comparing and closing unattended (offscreen), against kiv-cli on the same pair.
gui() {
  local arg args=""
  for arg in "$@"; do args+=" '$arg'"; done
  echo "QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='$dir/config' '$build/kiv-window-bench'$args"
}
read -r w k <<<"$(measure "$(gui "$a" "$diff")" "'$build/kiv-cli' -q '$a' '$diff'")"
line "(e) window vs kiv-cli, 1,000,000 differences" "$w" "$k" kiv kiv-cli "<= 1.5"
# The window's own time from opening the pair to its summary beside kiv-cli's, each in a fresh process of
# its own (kiv-window-bench --cli makes no window), taken in turns.
beside=$(for ((i = 0; i < runs; i++)); do
  bash -c "$(gui "$a" "$diff")" 2>/dev/null
  bash -c "$(gui --cli "$a" "$diff")" 2>/dev/null
done)
ms() { sed -nE "s/^$1 ([0-9]+) ms.*/\1/p" <<<"$beside" | awk '{ print $1 * 1000 }' | median; }
line "(e) window vs kiv-cli, compared in" "$(ms "compared in")" "$(ms "kiv-cli compared in")" kiv kiv-cli "<= 1.3"
guirss() { bash -c "$(gui "$1" "$2")" 2>/dev/null | sed -nE 's/.*max RSS ([0-9]+) KiB.*/\1/p'; }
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

# The aligned comparison: a 256 MiB firmware-like pair with 1,000 small insertions, removals and
# substitutions, beside cmp over an identical 256 MiB pair and, when it is installed, beside the delta
# encoder xdelta3 on the same pair; then kiv-cli's peak memory.
fa="$dir/kiv-fw-a.bin" fb="$dir/kiv-fw-b.bin" fsame="$dir/kiv-fw-same.bin"
"$build/kiv-firmware-pair" "$fa" "$fb" 256 1000 >/dev/null
cp "$fa" "$fsame"
cat "$fa" "$fb" "$fsame" >/dev/null
read -r k c <<<"$(measure "'$build/kiv-cli' -q --align '$fa' '$fb'" "cmp '$fa' '$fsame'")"
line "(j) --align, 256 MiB pair with 1,000 edits" "$k" "$c" kiv cmp "<= 1.3"
# Files that do not realign: the aligned count of the firmware file against unrelated random bytes,
# beside the plain count of the same pair and cmp over the identical pair.
fu="$dir/kiv-fw-unrelated.bin"
head -c 256M /dev/urandom >"$fu"
cat "$fu" >/dev/null
read -r k p c <<<"$(measure "'$build/kiv-cli' -m count --align '$fa' '$fu'" "'$build/kiv-cli' -m count '$fa' '$fu'" \
  "cmp '$fa' '$fsame'")"
line "(j) --align -m count, unrelated 256 MiB pair" "$k" "$p" kiv plain "<= 10"
line "(j) --align -m count, unrelated 256 MiB pair" "$k" "$c" kiv cmp "<= 1.5"
rm -f "$fu"
# The cost (discrepancies and gap bytes) of 64 MiB pairs of repeated bytes with 1,000 edits beside the
# cost of the edits: periodic patterns, and zeros (a run far longer than the window).
sa="$dir/kiv-shape-a.bin" sb="$dir/kiv-shape-b.bin"
for shape in periodic:1 periodic:7 periodic:32 periodic:33 periodic:640 periodic:4096 zeros; do
  planted=$("$build/kiv-firmware-pair" "$sa" "$sb" 64 1000 "$shape")
  found=$({ "$build/kiv-cli" -m count --align "$sa" "$sb" 2>&1 || true; } | sed -nE 's/.*found: ([0-9 ]+), gaps: [0-9 ]+ \(([0-9 ]+) bytes?\).*/\1+\2/p' | tr -d ' ')
  awk -v s="$shape" -v c="$((found))" -v p="$planted" \
    'BEGIN { printf "(j) --align cost, 64 MiB %-13s %9d for edits of %9d  ratio %.3f (target <= 1)\n", s, c, p, c / p }'
done
rm -f "$sa" "$sb"
if command -v xdelta3 >/dev/null; then
  read -r k x <<<"$(measure "'$build/kiv-cli' -q --align '$fa' '$fb'" "xdelta3 -e -f -s '$fa' '$fb' '$dir/kiv-fw.xdelta'")"
  line "(j) --align against xdelta3 -e -s" "$k" "$x" kiv xdelta3 "<= 0.25"
fi
# The VCDIFF patch of the same pair beside xdelta3's without secondary compression: time and size.
if command -v xdelta3 >/dev/null; then
  read -r k x <<<"$(measure "'$build/kiv-cli' --align -f vcdiff -o '$dir/kiv-fw.vcdiff' '$fa' '$fb'" \
    "xdelta3 -e -f -S none -s '$fa' '$fb' '$dir/kiv-fw.xdelta'")"
  line "(m) -f vcdiff against xdelta3 -e -S none -s" "$k" "$x" kiv xdelta3 "<= 0.2"
  awk -v k="$(stat -c %s "$dir/kiv-fw.vcdiff")" -v x="$(stat -c %s "$dir/kiv-fw.xdelta")" \
    'BEGIN { printf "(m) VCDIFF size: kiv %d bytes, xdelta3 %d bytes, ratio %.3f (target <= 1.3)\n", k, x, k / x }'
fi
# kiv-cli exits with 1 for files that differ, which is what this pair is for.
/usr/bin/time -f "%M" -o "$dir/kiv-time.txt" "$build/kiv-cli" -q --align "$fa" "$fb" >/dev/null 2>&1 || [ $? -eq 1 ]
tail -1 "$dir/kiv-time.txt" | awk '{ printf "(h) --align peak memory: %.1f MB (target <= 64 MB)\n", $1 * 1024 / 1e6 }'

# Printing has no counterpart in cmp: the preview's first page and the pages per second to PDF.
QT_QPA_PLATFORM=offscreen "$build/kiv-print-bench" "$runs" 2>/dev/null

# The hex context panes: a repaint of both at 16, 8 and 32 bytes a line on the 1 GiB pair and on a 64 GiB
# sparse pair (a few bytes changed near its start and its end), median of 100 (target <= 5 ms).
truncate -s 64G "$dir/kiv-sparse-a.bin" "$dir/kiv-sparse-b.bin"
printf 'Kiv' | dd of="$dir/kiv-sparse-b.bin" bs=1 seek=4096 conv=notrunc status=none
printf 'Kiv' | dd of="$dir/kiv-sparse-b.bin" bs=1 seek=$((64 * 1024 * 1024 * 1024 - 100)) conv=notrunc status=none
for pair in "$a $diff" "$dir/kiv-sparse-a.bin $dir/kiv-sparse-b.bin"; do
  read -r first second <<<"$pair"
  echo "Hex context, $(du -h --apparent-size "$first" | cut -f1) pair:"
  rm -rf "$dir/hexconfig"
  QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$dir/hexconfig" "$build/kiv-hex-bench" "$first" "$second" 100 \
    2>/dev/null | sed 's/^/  /'
done
rm -f "$dir/kiv-sparse-a.bin" "$dir/kiv-sparse-b.bin"

# The repair in the window: a copy of the 1,000,000-difference file repaired from the first file, and the
# backup of a 1 GiB file beside cp of it.
QT_QPA_PLATFORM=offscreen "$build/kiv-edit-bench" "$a" "$diff" "$dir" "$runs"
