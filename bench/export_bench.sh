#!/usr/bin/env bash
# Builds and runs the CSV export benchmark on a generated TAB file
# (bench/make_bench_tab.py): load time, then CSV and smart CSV export times.
# Usage: bench/export_bench.sh [pages]
set -euo pipefail
cd "$(dirname "$0")/.."

if ! log=$(cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTABVANE_BENCH=ON -DTABVANE_TESTS=OFF -DTABVANE_GUI=OFF 2>&1); then echo "$log"; exit 1; fi
if ! log=$(cmake --build build/bench -j 4 --target export_bench 2>&1); then echo "$log"; exit 1; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_bench_tab.py "$work/bench.tab" "${1:-2000}"
build/bench/bin/export_bench "$work/bench.tab"
