#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kiv need, and only those that are missing;
# afterwards every listed package must be installed, or the script fails naming the ones that are not.
# Usage: scripts/install-deps.sh
set -euo pipefail

# Real package names only: dpkg never reports a virtual package as installed.
packages=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
          libgtest-dev libgmock-dev fonts-dejavu-core
          desktop-file-utils appstream man-db dpkg-dev file
          # Printing: Liberation Mono stands in for "Courier New" with its metrics, so every machine lays
          # out the same pages; poppler-utils reads printed PDF files back in the tests.
          fonts-liberation2 poppler-utils
          # The spreadsheet export, and a spreadsheet program that its tests read the workbooks back with;
          # xdg-utils, through which the window finds the desktop's application for workbooks.
          libxlsxwriter-dev zlib1g-dev libreoffice-calc-nogui xdg-utils
          # The SHA-256 of patches (OpenSSL's libcrypto; the openssl program is the benchmarks' floor of
          # it), and xdelta3, the peer that the tests check the VCDIFF patches against.
          libssl-dev openssl xdelta3)
# clang's libFuzzer for the fuzz targets (scripts/run-fuzz.sh); clang-format for test.sh's format check.
packages+=(clang libclang-rt-14-dev clang-format)

# Prints the listed packages that are not installed, one a line.
list_missing() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

mapfile -t missing < <(list_missing)
[ ${#missing[@]} -eq 0 ] && exit 0

# Other installs may hold the package lock for a while: wait for it rather than fail.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo)
else
  echo "Not running as root. Install the missing packages first with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing missing packages: ${missing[*]}"
"${sudo[@]}" "${apt[@]}" update
"${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"

mapfile -t missing < <(list_missing)
if [ ${#missing[@]} -ne 0 ]; then
  echo "install-deps.sh: still not installed: ${missing[*]}" >&2
  exit 1
fi
