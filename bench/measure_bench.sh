#!/usr/bin/env bash
# Builds and runs the text measurement benchmark.
# Usage: bench/measure_bench.sh [cells in millions]
set -euo pipefail
cd "$(dirname "$0")/.."

source bench/build_bench.sh
build_bench measure_bench
build/bench/bin/measure_bench "${1:-10}"
