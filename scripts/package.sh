#!/usr/bin/env bash
# Builds the Debian package of Kiv, kiv_<version>_<architecture>.deb, in the repository's folder,
# installing first what building it needs (as root, or it says what to run). Then:
#   sudo apt-get install ./kiv_*.deb
# JOBS limits the build's parallel jobs (default: one for each processor); BUILD_DIR names the build
# folder (default build-package).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-package}
scripts/install-deps.sh
# Debian's flags for a package, every hardening among them: fortified functions, the stack protector,
# relocations read-only and bound at load.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
rm -f "$build"/kiv_*.deb
(cd "$build" && cpack -G DEB)
deb=$(cd "$build" && ls kiv_*.deb)
cp "$build/$deb" .
echo "Built $deb; install it with: sudo apt-get install ./$deb"
