#!/usr/bin/env bash
# Builds the engine tests under ThreadSanitizer and runs the loader's tests:
# the loads on one and on several workers, the page arrival and the loader
# fixtures; then the compressed file's tests, whose blocks are compressed on
# worker threads, the HTML streams and the parked pages, whose pages are made
# on the workers, and the CSV lines written behind the loader.
# Not part of CI: run it after changing the loader's threads, the block
# compressor or what a sink prepares on the workers.
#
# Usage: scripts/tsan.sh [extra gtest filter]   (default: the loader tests)
set -euo pipefail
cd "$(dirname "$0")/.."

filter=${1:-"LoaderWorkers*:LoaderWorkerCount*:LoaderTest*:PageArrival*:TabLoad*:DocumentFile*"}
build=build/tsan
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
if ! log=$(cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTABVANE_SANITIZE=OFF -DTABVANE_TESTS=ON -DTABVANE_GUI=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" 2>&1); then echo "$log"; exit 1; fi
if ! log=$(cmake --build "$build" -j "${JOBS:-3}" --target engine_tests baselib_tests export_tests 2>&1); then
  echo "$log" | tail -40; exit 1
fi
# halt_on_error: a race fails the run instead of scrolling past.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$build/bin/engine_tests" --gtest_filter="$filter"
"$build/bin/baselib_tests" --gtest_filter="CmpFile*"
"$build/bin/export_tests" --gtest_filter="*HtmlStreamWorkers*:*Parked*:WriteBehind*"
