#!/usr/bin/env bash
# Builds the Debian package of Kiv, kiv_<version>_<architecture>.deb, in the repository's folder,
# installing first what building it needs (as root, or it says what to run). Then:
#   sudo apt-get install ./kiv_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_TESTS=OFF >/dev/null
cmake --build build-package -j "${JOBS:-$(nproc)}"
rm -f build-package/kiv_*.deb
(cd build-package && cpack -G DEB)
cp build-package/kiv_*.deb .
echo "Built $(ls kiv_*.deb); install it with: sudo apt-get install ./$(ls kiv_*.deb)"
