#!/usr/bin/env bash
# Times loading a generated TAB file (bench/make_bench_tab.py, 2,000 pages by
# default) into a table document, beside a plain `wc -l` of the same file in
# the same run: the floor for reading its bytes. Prints pages per second and
# peak memory, and the resident memory of the loaded document while it is
# held. Usage: bench/load_bench.sh [pages] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."

pages="${1:-2000}"
runs="${2:-5}"
source bench/build_bench.sh
build_bench load_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_bench_tab.py "$work/bench.tab" "$pages"
echo "input: $pages pages, $(wc -l <"$work/bench.tab") lines, $(stat -c %s "$work/bench.tab") bytes"

build/bench/bin/load_bench "$work/bench.tab" "$runs"

best=""
for _ in $(seq "$runs"); do
  t0=$(date +%s.%N)
  wc -l "$work/bench.tab" >/dev/null
  t1=$(date +%s.%N)
  t=$(echo "$t1 - $t0" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
done
printf 'wc -l: best of %d: %.4f s, %.0f pages/s\n' "$runs" "$best" "$(echo "$pages / $best" | bc -l)"
