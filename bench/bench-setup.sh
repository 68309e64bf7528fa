# Sourced by the benchmark scripts: checks "DIR [RUNS]" (a script with options of its own names them in
# usage), where DIR must lie outside the repository, and configures the release build of the benchmarks.
# Sets repo, dir, runs and build, and defines wall and median.
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: $0 ${usage:-DIR [RUNS]}" >&2; exit 2; }
mkdir -p "$1"
dir="$(cd "$1" && pwd)"
runs="${2:-5}"
case "$dir/" in "$repo"/*) echo "DIR must lie outside the repository" >&2; exit 2 ;; esac

build="$repo/build-bench"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_GUI=ON -DKIV_TESTS=OFF >/dev/null

# Wall time in microseconds of one run of a shell command; with cold=1, the page cache is dropped first.
wall() {
  local start end
  [ "${cold:-0}" = 1 ] && { sync; echo 3 >/proc/sys/vm/drop_caches; }
  start=$(date +%s%N)
  bash -c "$1" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# The median in seconds of the numbers (microseconds) on standard input.
median() { sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] / 1e6 }'; }
