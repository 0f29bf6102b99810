#!/usr/bin/env bash
# Builds and runs the paint benchmark: a 3,000-cell page painted at 100% into
# the off-screen image, offscreen (no display needed). Needs Qt, so it has a
# build folder of its own beside the window-free benchmarks'.
# Usage: bench/paint_bench.sh [paints] [device-pixel ratio]
set -euo pipefail
cd "$(dirname "$0")/.."

if ! log=$(cmake -S . -B build/bench-gui -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTABVANE_BENCH=ON -DTABVANE_TESTS=OFF -DTABVANE_GUI=ON 2>&1); then echo "$log"; exit 1; fi
if ! log=$(cmake --build build/bench-gui -j 3 --target paint_bench 2>&1); then echo "$log"; exit 1; fi
cd build/bench-gui
QT_QPA_PLATFORM=offscreen bin/paint_bench "${1:-200}" "${2:-1}"
echo "picture of the last paint: build/bench-gui/paint_bench.png"
