# Sourced by the benchmark scripts: checks "DIR [RUNS]" (a script with options of its own names them in
# usage), where DIR must lie outside the repository, and configures the release build of the benchmarks.
# Sets repo, dir, runs and build.
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: $0 ${usage:-DIR [RUNS]}" >&2; exit 2; }
mkdir -p "$1"
dir="$(cd "$1" && pwd)"
runs="${2:-5}"
case "$dir/" in "$repo"/*) echo "DIR must lie outside the repository" >&2; exit 2 ;; esac

build="$repo/build-bench"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_GUI=ON -DKIV_TESTS=OFF >/dev/null
