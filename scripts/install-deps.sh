#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kiv need, and only those that are missing.
# Usage: scripts/install-deps.sh [build|test]
set -euo pipefail

packages=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libgl-dev
          libgtest-dev libgmock-dev fonts-dejavu-core)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO=sudo
  else
    echo "Not running as root. Install the missing packages first with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
