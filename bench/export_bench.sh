#!/usr/bin/env bash
# Builds and runs the CSV export benchmark.
# Usage: bench/export_bench.sh [pages]
set -euo pipefail
cd "$(dirname "$0")/.."

if ! log=$(cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTABVANE_BENCH=ON -DTABVANE_TESTS=OFF -DTABVANE_GUI=OFF 2>&1); then echo "$log"; exit 1; fi
if ! log=$(cmake --build build/bench -j 4 --target export_bench 2>&1); then echo "$log"; exit 1; fi
build/bench/bin/export_bench "${1:-2000}"
