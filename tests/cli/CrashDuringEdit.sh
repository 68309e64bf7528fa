#!/usr/bin/env bash
# Kills `kiv-cli --edit second --yes --replace-backup` with SIGKILL at random moments and checks that no
# data is lost: after every kill the backup is either the old one, untouched (or still absent), or a
# complete copy of the target as it was before the run, never a part of one; every byte of the target is
# its own old byte or the master's; the target keeps its size. Runs that end before the kill, and a few
# uninterrupted runs at the end, must leave the target equal to the master, the backup equal to the
# damaged target and no temporary file of the backup behind.
#
# Usage: tests/cli/CrashDuringEdit.sh path/to/kiv-cli
# CRASH_SECONDS (default 55) bounds the time spent killing; CRASH_SEED fixes the files and the delays.
set -euo pipefail

if [[ $# -ne 1 || ! -x $1 ]]; then
  echo "usage: $0 path/to/kiv-cli" >&2
  exit 2
fi
cli=$(realpath "$1")
seconds=${CRASH_SECONDS:-55}
max_runs=400
seed=${CRASH_SEED:-$(( $(date +%s) % 100000 ))}
RANDOM=$seed

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
master=$work/master.bin
damaged=$work/damaged.bin
old=$work/old-backup.bin
mkdir "$work/edit"
target=$work/edit/target.bin
backup=$work/edit/target.kivbak
edit=("$cli" -q --edit second --yes --replace-backup "$master" "$target")
shopt -s nullglob

# 4 MiB of random bytes; the damaged copy differs at every third byte: 1 398 102 discrepancies, more
# than one comparison lists, so the edit has to compare again. The old backup is distinct content of
# another size, so that a partial copy over it never passes for it.
python3 - "$seed" "$master" "$damaged" "$old" <<'EOF'
import random, sys
seed, master, damaged, old = sys.argv[1:]
rng = random.Random(int(seed))
data = bytearray(rng.randbytes(4 << 20))
open(master, "wb").write(data)
data[0::3] = bytes(b ^ 0xA5 for b in data[0::3])
open(damaged, "wb").write(data)
open(old, "wb").write(rng.randbytes((3 << 20) + 123))
EOF

# The state after a run. Argument: the file the backup was before the run ("none": there was none).
# Prints the number of target bytes that are now the master's, and 1 when the backup was replaced by a
# new complete copy (0 when it is what was there before); on a fault, prints it and exits 1.
cat >"$work/check.py" <<'EOF'
import os, sys
master, damaged, target, backup, before = sys.argv[1:]

def read(path):
    with open(path, "rb") as f:
        return f.read()

def fail(message):
    print(message)
    sys.exit(1)

m, d, t = read(master), read(damaged), read(target)
if len(t) != len(d):
    fail(f"size check: the target has {len(t)} bytes, it had {len(d)}")
renewed = 0
if os.path.lexists(backup):
    if os.path.islink(backup) or not os.path.isfile(backup):
        fail("backup check: the backup is not a plain file")
    b = read(backup)
    old = None if before == "none" else read(before)
    if b != old and b != d:
        was = "no backup" if old is None else f"the old backup of {len(old)} bytes"
        fail(f"backup check: the backup ({len(b)} bytes) is neither what was there before ({was}) "
             f"nor a complete copy of the target ({len(d)} bytes)")
    renewed = int(b != old)
elif before != "none":
    fail("backup check: the old backup is gone and no new one took its place")

# Byte by byte through big integers: nonzero(x) has the top bit of every nonzero byte of x set.
low = int.from_bytes(b"\x7f" * len(t), "little")

def nonzero(x):
    return (x | ((x & low) + low)) & ~low

whole = int.from_bytes(t, "little")
changed = nonzero(whole ^ int.from_bytes(d, "little"))
foreign = changed & nonzero(whole ^ int.from_bytes(m, "little"))
if foreign:
    at = ((foreign & -foreign).bit_length() - 1) // 8
    fail(f"target check: the byte at 0x{at:x} is 0x{t[at]:02x}, neither its old 0x{d[at]:02x} "
         f"nor the master's 0x{m[at]:02x}")
print(changed.bit_count(), renewed)
EOF
check() {
  python3 "$work/check.py" "$master" "$damaged" "$target" "$backup" "$1"
}

now_us() { echo "${EPOCHREALTIME/./}"; }
leftovers() {
  local files=("$work"/edit/*.incomplete-*)
  echo "${#files[@]}"
}

kills=0 before_backup=0 at_backup=0 writes=0 after_writes=0 finished=0 seen_leftovers=0
killed_after="not killed" layout=none before=none

fail() {
  echo "crash test: FAILED after $kills kills: $1" >&2
  echo "  (killed after: $killed_after; backup before the run: $layout; seed $seed)" >&2
  exit 1
}

# The target damaged again and the backup as a run may find it: 0 none, 1 a copy of the damaged target
# (as a previous run leaves it), 2 the distinct old backup.
prepare() {
  cp "$damaged" "$target"
  case $1 in
    0) rm -f "$backup"; layout=none before=none ;;
    1) cp "$damaged" "$backup"; layout="a copy of the target" before=$damaged ;;
    2) cp "$old" "$backup"; layout="a distinct old backup" before=$old ;;
  esac
}

# A completed run: every byte written, the backup complete, no temporary file left.
check_completed() {
  cmp -s "$target" "$master" ||
    fail "completed run: the target does not equal the master ($(cmp "$target" "$master" 2>&1 | head -1))"
  cmp -s "$backup" "$damaged" || fail "completed run: the backup does not equal the target as it was"
  [[ $(leftovers) -eq 0 ]] ||
    fail "completed run: temporary files of the backup left: $(cd "$work/edit" && echo *.incomplete-*)"
}

# The uninterrupted run's length and the number of bytes it changes; then the comparison alone, to aim
# half of the kills at the backup, which starts when the comparison ends and lasts a few milliseconds.
prepare 2
start=$(now_us)
"${edit[@]}" >/dev/null 2>&1 || fail "an uninterrupted run ended with status $?"
full_ms=$(( ($(now_us) - start) / 1000 ))
result=$(check "$before") || fail "an uninterrupted run: $result"
read -r full_count _ <<<"$result"
prepare 0
start=$(now_us)
"$cli" -q "$master" "$target" >/dev/null 2>&1 || true
compare_ms=$(( ($(now_us) - start) / 1000 ))
span_us=$(( full_ms * 1200 + 1 ))                       # anywhere up to 1.2 times the whole run
aim_from_us=$(( compare_ms * 700 ))                     # from a little before the comparison ends
aim_span_us=$(( compare_ms * 600 + full_ms * 100 + 1 ))
echo "crash test: an edit takes ${full_ms} ms, its comparison ${compare_ms} ms; seed $seed"

deadline=$(( $(now_us) + seconds * 1000000 ))
while (( kills + finished < max_runs && $(now_us) < deadline )); do
  prepare $(( RANDOM % 3 ))
  left_before=$(leftovers)
  if (( RANDOM % 2 )); then
    delay_us=$(( (RANDOM * 32768 + RANDOM) % span_us ))
  else
    delay_us=$(( aim_from_us + (RANDOM * 32768 + RANDOM) % aim_span_us ))
  fi
  killed_after="$(( delay_us / 1000 )) ms"
  "${edit[@]}" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%06d' $(( delay_us / 1000000 )) $(( delay_us % 1000000 )))"
  kill -KILL "$pid" 2>/dev/null || true
  rc=0
  wait "$pid" 2>/dev/null || rc=$?  # without the shell's "Killed" line
  if (( rc != 128 + 9 )); then
    killed_after="not killed: it ended before the kill due at $killed_after"
    (( rc == 0 )) || fail "kiv-cli ended with status $rc on its own"
  fi

  result=$(check "$before") || fail "$result"
  read -r changed renewed <<<"$result"
  if (( rc == 0 )); then
    check_completed
    finished=$(( finished + 1 ))
    continue
  fi
  # Leftover temporary files are allowed after a kill; the next run removes them.
  kills=$(( kills + 1 ))
  left=$(leftovers)
  if (( left > left_before )); then
    seen_leftovers=$(( seen_leftovers + left - left_before ))
  fi
  if (( changed >= full_count )); then
    after_writes=$(( after_writes + 1 ))
  elif (( changed > 0 )); then
    writes=$(( writes + 1 ))
  elif (( renewed || left > left_before )); then
    at_backup=$(( at_backup + 1 ))
  else
    before_backup=$(( before_backup + 1 ))
  fi
done

# Uninterrupted runs over each kind of backup; the first also clears what the kills left behind.
killed_after="not killed"
for kind in 2 0 1; do
  prepare "$kind"
  "${edit[@]}" >/dev/null 2>&1 || fail "an uninterrupted run ended with status $?"
  check_completed
done

echo "crash test: $kills kills ($before_backup before the backup, $at_backup at the backup," \
  "$writes during the writes, $after_writes after the writes), $finished runs ended before the kill," \
  "$seen_leftovers temporary files left by kills, 0 failures"
