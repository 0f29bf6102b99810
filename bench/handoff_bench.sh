#!/usr/bin/env bash
# The hand-off between two starts of Tabvane5: time for the running instance
# to read messages of 1, 2 and 4 MB (the caps) and to refuse one of 64 MB.
# Usage: bench/handoff_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if ! log=$(cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTABVANE_BENCH=ON -DTABVANE_TESTS=OFF 2>&1); then echo "$log"; exit 1; fi
if ! log=$(cmake --build build/bench -j 3 --target handoff_bench 2>&1); then echo "$log"; exit 1; fi
QT_QPA_PLATFORM=offscreen build/bench/bin/handoff_bench
