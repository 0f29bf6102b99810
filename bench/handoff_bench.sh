#!/usr/bin/env bash
# The hand-off between two starts of Tabvane5: time for the running instance
# to read messages of 1, 2 and 4 MB (the last at the caps) sent in 4 KB
# pieces, and to hang up on one of 64 MB. Usage: bench/handoff_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."

source bench/build_bench.sh
build_bench --gui handoff_bench
QT_QPA_PLATFORM=offscreen build/bench/bin/handoff_bench
