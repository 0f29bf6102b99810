#!/usr/bin/env bash
# Installs what is missing, checks the tree's formatting and that the fuzz
# build's sources compile with clang, builds a Debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer in build/test (a compiler
# warning fails it), and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
# First, as it takes seconds and names what to run to mend it.
bash scripts/check-format.sh
# The fuzz build compiles with clang, which refuses some code GCC takes: a
# syntax-only pass over its sources (about two minutes on two cores) keeps
# it building.
bash scripts/check-clang.sh

jobs=$(nproc 2>/dev/null || echo 2)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths inside the source tree hash the same in every clone and worktree, so
# their builds share one compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S . -B build/test -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DTABVANE_SANITIZE=ON \
  -DTABVANE_TESTS=ON \
  -DTABVANE_WERROR=ON
cmake --build build/test -j "$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/test --output-on-failure -j "$jobs"
