#!/usr/bin/env bash
# Installs the Debian packages Tabvane needs. Quick when everything is already
# present: only missing packages go to apt-get.
#
#   scripts/install-deps.sh build   what the build and the bundled sample need
#   scripts/install-deps.sh         that and what the tests and benchmarks
#                                   need
#   scripts/install-deps.sh fuzz    that and clang's libFuzzer runtime, for
#                                   scripts/fuzz.sh only
set -euo pipefail

# The compilers and build tools, the libraries the programs link, the fonts
# the layout measures text with, and Qt 6 for the windowed programs (Widgets,
# Network, PrintSupport and Test come with qt6-base-dev, Svg with qt6-svg-dev;
# libxcb1-dev lets Tabvane5 ask the X server before Qt's window half is made).
BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  libfreetype-dev libfontconfig-dev
  fonts-liberation fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
  libpng-dev libjpeg62-turbo-dev libgif-dev libtiff-dev
  qt6-base-dev qt6-svg-dev libxcb1-dev
)

# GoogleTest, the independent implode decoder the codec tests check against,
# Qt's window-system interface (a test closes a window as the window system
# does), the tools the tests open exported files with, the benchmarks' tools,
# the clang-format the tree is formatted by (test.sh checks it), clang (test.sh
# checks that the fuzz build's sources compile with it), and the locale
# sources the French and German test locales are made from.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libdynamite-dev qt6-base-private-dev clang-format-14 clang locales
  poppler-utils chromium libreoffice-writer
  hyperfine python3 time libglib2.0-bin
)

# The fuzz targets link clang's libFuzzer runtime; the test build replays
# their seeds with GCC, so only scripts/fuzz.sh asks for it.
FUZZ_PACKAGES=(
  libclang-rt-14-dev
)

case "${1:-all}" in
  build) PACKAGES=("${BUILD_PACKAGES[@]}") ;;
  all) PACKAGES=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  fuzz) PACKAGES=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}") ;;
  *)
    echo "usage: $0 [build|fuzz]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests of typed numbers give the user a German locale (a decimal comma).
# It goes into the system's locale archive, where a user's locale is: glibc's
# newlocale loses memory on every call that finds a locale through LOCPATH,
# which the leak checker reports.
if [ "${1:-all}" != build ] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Making the locale de_DE.UTF-8"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
