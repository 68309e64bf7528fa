#!/usr/bin/env bash
# Builds Kiv in release mode and starts it; arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$PWD/build-release/install" >/dev/null
cmake --build build-release -j "$(nproc)"
cmake --install build-release >/dev/null
exec build-release/install/bin/kiv "$@"
