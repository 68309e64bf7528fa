#!/usr/bin/env bash
# Builds Kiv in release mode, installs it into build-release/install and starts the window there;
# arguments are passed on to the program. It builds only what it installs (kiv, kiv-cli and their files:
# no tests, no benchmarks); JOBS limits the build's parallel jobs (default: one for each processor).
# The window needs a display: without one (DISPLAY, WAYLAND_DISPLAY, or a Qt platform chosen with
# QT_QPA_PLATFORM or -platform) it stops after installing, kiv-cli ready for a terminal.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$PWD/build-release/install" >/dev/null
cmake --build build-release -j "${JOBS:-$(nproc)}" --target kiv-installables
cmake --install build-release >/dev/null
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ] && [[ " $* " != *" -platform "* ]]; then
  echo "run.sh: no display to open the Kiv window on (DISPLAY and WAYLAND_DISPLAY are not set): run it" >&2
  echo "in a desktop session; kiv-cli works without one: build-release/install/bin/kiv-cli --help" >&2
  exit 1
fi
exec build-release/install/bin/kiv "$@"
