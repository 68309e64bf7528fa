#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang's libFuzzer and runs each for a fixed number of inputs,
# starting from its committed corpus in fuzz/corpus/<target>. New inputs go to a scratch folder, never
# into the corpus; an input that breaks a target is kept in build-fuzz/artifacts/ and ends the script
# with a failure.
# Usage: scripts/run-fuzz.sh [inputs per target, default 200000]; KIV_FUZZ_SEED picks the seed (1),
# KIV_JOBS the number of build jobs (nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200000}
jobs=${KIV_JOBS:-$(nproc)}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DKIV_FUZZ=ON -DKIV_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target kiv-fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/artifacts
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  mkdir -p "$scratch/$name"
  echo "fuzz: $name, $runs inputs"
  # Leaks are looked for by the sanitized test suite; Qt keeps some allocations until exit.
  ASAN_OPTIONS=detect_leaks=0 "build-fuzz/fuzz/$name" -runs="$runs" -seed="${KIV_FUZZ_SEED:-1}" -max_len=512 \
    -artifact_prefix="build-fuzz/artifacts/$name-" -print_final_stats=0 "$scratch/$name" "$corpus" \
    2> "$scratch/$name.log" || { cat "$scratch/$name.log" >&2; echo "fuzz: $name failed" >&2; exit 1; }
done
