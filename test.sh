#!/usr/bin/env bash
# Checks the format of the sources, builds Kiv and runs every test: the whole suite, then kiv-cli's repair killed at random moments (about
# a minute), the whole suite again under ASan and UBSan (the GUI's tests offscreen, with
# tests/lsan-suppressions.txt for leaks inside Qt and fontconfig), the core's tests under
# ThreadSanitizer, and the parsers of outside text under libFuzzer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=${JOBS:-$(nproc)} # JOBS limits the build and test jobs

# The sources keep the house format (.clang-format).
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600)
# A repair killed at any moment leaves the old backup or a complete new one, and only whole bytes.
tests/cli/CrashDuringEdit.sh build/kiv-cli

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_GUI=ON -DKIV_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ctest --output-on-failure -j "$jobs" --timeout 900)

# The comparison's workers under ThreadSanitizer; the runs over a file that shrinks, 50 times more.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_GUI=OFF -DKIV_TSAN=ON
cmake --build build-tsan -j "$jobs"
(cd build-tsan && ctest --output-on-failure -j "$jobs" --timeout 900)
# Five processes at once, ten runs each: the machine's load varies how the threads interleave.
seq 5 | xargs -P 5 -I {} build-tsan/tests/test_compare --gtest_filter='*Shrink*' --gtest_repeat=10 \
  --gtest_brief=1

# The parsers of outside text under clang's libFuzzer, a fixed number of inputs each.
KIV_JOBS="$jobs" scripts/run-fuzz.sh
