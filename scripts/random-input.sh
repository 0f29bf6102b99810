#!/usr/bin/env bash
# Random real input on the windowed program from one seed: builds the
# sanitized test build's app tests (build/test, as ./test.sh makes it) and
# sends EVENTS key, mouse, wheel and menu events drawn from SEED to the
# program on a document of several pages, offscreen, with the session's
# checks every few hundred events and at the end. The same seed sends the
# same events; a failure names the seed and the last events sent.
#
# Usage: scripts/random-input.sh SEED [EVENTS]   (EVENTS defaults to 2000)
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ || ( $# -ge 2 && ! $2 =~ ^[0-9]+$ ) ]]; then
  echo "usage: $0 SEED [EVENTS]   (whole numbers)" >&2
  exit 2
fi
seed=$1
events=${2:-2000}

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if ! log=$(cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTABVANE_SANITIZE=ON \
  -DTABVANE_TESTS=ON -DTABVANE_WERROR=ON 2>&1); then echo "$log"; exit 1; fi
if ! log=$(cmake --build build/test -j "${JOBS:-2}" --target app_tests 2>&1); then
  echo "$log" | tail -40; exit 1
fi

# A home and XDG folders of the run's own, as CTest gives each test (tests/CMakeLists.txt).
run=$(mktemp -d "${TMPDIR:-/tmp}/random-input-XXXXXX")
trap 'rm -rf "$run"' EXIT
mkdir -p "$run"/{home,config,data,state,cache,tmp} "$run/runtime"
chmod 700 "$run/runtime"
cd build/test/tests
env QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 LC_ALL=C.UTF-8 \
  HOME="$run/home" XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" \
  XDG_STATE_HOME="$run/state" XDG_CACHE_HOME="$run/cache" XDG_RUNTIME_DIR="$run/runtime" \
  TMPDIR="$run/tmp" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  TABVANE_RANDOM_SEED="$seed" TABVANE_RANDOM_EVENTS="$events" \
  ../test-bin/app_tests --gtest_filter='RandomInput.OnDemand'
