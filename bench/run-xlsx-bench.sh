#!/usr/bin/env bash
# Times the spreadsheet export of the largest sheet, 65,530 discrepancies, on fixtures made in DIR (never
# inside the repository), and prints the median times against their targets and beside GNU cmp listing
# the same differences:
#   the window's Export To Excel, from the command to the workbook written (offscreen, unattended);
#   kiv-cli -f xlsx -o FILE, the whole run.
#
#   bench/run-xlsx-bench.sh DIR [RUNS]
set -euo pipefail
source "$(dirname "$0")/bench-setup.sh"
cmake --build "$build" --target kiv-flip-bytes kiv-cli kiv-window-bench >/dev/null

a="$dir/xlsx-a.bin" b="$dir/xlsx-b.bin" tmp="$dir/xlsx-tmp"
trap 'rm -rf "$a" "$b" "$dir/xlsx-cli.xlsx" "$dir/cmp.txt" "$tmp" "$dir/config"' EXIT
head -c 1M /dev/urandom >"$a"
cp "$a" "$b"
"$build/kiv-flip-bytes" "$b" 65530
mkdir -p "$tmp"

window=() cli=() cmp=()
for ((i = 0; i <= runs; i++)); do
  rm -rf "${tmp:?}"/*
  ms=$(TMPDIR="$tmp" XDG_RUNTIME_DIR="$tmp" XDG_CONFIG_HOME="$dir/config" QT_QPA_PLATFORM=offscreen \
    "$build/kiv-window-bench" --export "$a" "$b" 2>/dev/null | sed -nE 's/^exported in ([0-9]+) ms$/\1/p') || true
  [ -n "$ms" ] || { echo "the window exported nothing" >&2; exit 1; }
  c=$(wall "'$build/kiv-cli' -f xlsx -o '$dir/xlsx-cli.xlsx' '$a' '$b'")
  g=$(wall "cmp -l '$a' '$b' >'$dir/cmp.txt'")
  # The first round warms the caches.
  [ "$i" -eq 0 ] && continue
  window+=("$((ms * 1000))") cli+=("$c") cmp+=("$g")
done

w=$(printf '%s\n' "${window[@]}" | median)
k=$(printf '%s\n' "${cli[@]}" | median)
g=$(printf '%s\n' "${cmp[@]}" | median)
echo "Median of $runs runs, 65,530 discrepancies:"
awk -v w="$w" -v k="$k" -v g="$g" 'BEGIN {
  printf "window Export To Excel, command to workbook   %6.3f s  (target <= 2 s)    cmp -l %6.3f s  ratio %.1f\n", w, g, w / g
  printf "kiv-cli -f xlsx -o FILE, whole run            %6.3f s  (target <= 1.5 s)  cmp -l %6.3f s  ratio %.1f\n", k, g, k / g
}'
