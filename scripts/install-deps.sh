#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Quick when
# everything is already present: only missing packages go to apt-get.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ clang pkg-config
  libgtest-dev libgmock-dev
  libfreetype-dev libfontconfig-dev
  fonts-liberation fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
  libpng-dev libjpeg62-turbo-dev libgif-dev libdynamite-dev
  ccache poppler-utils hyperfine python3
  qt6-base-dev
  chromium
  libreoffice-writer
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
