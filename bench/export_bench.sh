#!/usr/bin/env bash
# Builds and runs the CSV export benchmark on a generated TAB file
# (bench/make_bench_tab.py): load time, then CSV and smart CSV export times.
# Usage: bench/export_bench.sh [pages]
set -euo pipefail
cd "$(dirname "$0")/.."

source bench/build_bench.sh
build_bench export_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_bench_tab.py "$work/bench.tab" "${1:-2000}"
build/bench/bin/export_bench "$work/bench.tab"
