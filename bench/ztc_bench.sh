#!/usr/bin/env bash
# Times ZTC on a generated 2,000-page TAB file (bench/make_bench_tab.py) to
# .ztv, CSV and HTML, 5 runs each with hyperfine, beside gzip -6 -c of the
# same file in the same run; prints pages per second, peak memory and the
# ratio to gzip. Usage: bench/ztc_bench.sh [pages]
set -euo pipefail
cd "$(dirname "$0")/.."

pages="${1:-2000}"
if ! log=$(cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTABVANE_BENCH=ON -DTABVANE_TESTS=OFF -DTABVANE_GUI=OFF 2>&1); then echo "$log"; exit 1; fi
if ! log=$(cmake --build build/bench -j 4 --target ZTC 2>&1); then echo "$log"; exit 1; fi
ztc=$(pwd)/build/bench/bin/ZTC

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_bench_tab.py "$work/bench.tab" "$pages"
echo "input: $pages pages, $(stat -c %s "$work/bench.tab") bytes"

# Each mode is tried once first: a mode this build cannot convert is
# reported, not timed.
declare -A modes=(
  [ztv]="-o$work/out.ztv"
  [csv]="-c -o$work/out.csv"
  [html]="-h1 $work/out.htm"
)
cmds=()
names=()
for mode in ztv csv html; do
  # shellcheck disable=SC2086
  if (cd "$work" && "$ztc" ${modes[$mode]} bench.tab >"$work/$mode.log" 2>&1); then
    mem=$( { /usr/bin/time -f %M "$ztc" ${modes[$mode]} "$work/bench.tab" >/dev/null; } 2>&1 | tail -1)
    echo "$mode: peak memory $((mem / 1024)) MB"
    cmds+=("$ztc ${modes[$mode]} $work/bench.tab")
    names+=("ZTC $mode")
  else
    echo "$mode: ZTC could not convert the file; skipped. Its last words:"
    tail -2 "$work/$mode.log" | sed 's/^/    /'
  fi
done

args=(--runs 5 --warmup 1 --export-json "$work/times.json" -n "gzip -6" "gzip -6 -c $work/bench.tab")
for i in "${!cmds[@]}"; do args+=(-n "${names[$i]}" "${cmds[$i]} >/dev/null"); done
hyperfine "${args[@]}" >/dev/null

python3 - "$work/times.json" "$pages" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
pages = int(sys.argv[2])
gzip = next(r["mean"] for r in results if r["command"] == "gzip -6")
print("%-10s %10s %12s %12s" % ("command", "mean s", "pages/s", "x gzip -6"))
for r in results:
    print("%-10s %10.3f %12.0f %12.2f" % (r["command"], r["mean"], pages / r["mean"],
                                          r["mean"] / gzip))
PY
