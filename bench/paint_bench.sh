#!/usr/bin/env bash
# Builds and runs the paint benchmark: a 3,000-cell page painted at 100% into
# the off-screen image, offscreen (no display needed).
# Usage: bench/paint_bench.sh [paints] [device-pixel ratio]
set -euo pipefail
cd "$(dirname "$0")/.."

source bench/build_bench.sh
build_bench --gui paint_bench
cd build/bench
QT_QPA_PLATFORM=offscreen bin/paint_bench "${1:-200}" "${2:-1}"
echo "picture of the last paint: build/bench/paint_bench.png"
