#!/usr/bin/env bash
# The table view offscreen on a generated TAB file (bench/make_bench_tab.py,
# 2,000 pages by default): time until page 1 is painted while the file still
# loads (aim 1 s), and one repaint after a page step, a scroll step and a
# wheel notch (aim 16 ms). Usage: bench/view_bench.sh [pages] [steps]
set -euo pipefail
cd "$(dirname "$0")/.."

pages="${1:-2000}"
steps="${2:-200}"
source bench/build_bench.sh
build_bench --gui view_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_bench_tab.py "$work/bench.tab" "$pages"
echo "input: $pages pages, $(stat -c %s "$work/bench.tab") bytes"
QT_QPA_PLATFORM=offscreen build/bench/bin/view_bench "$work/bench.tab" "$steps"
