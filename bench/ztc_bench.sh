#!/usr/bin/env bash
# Times ZTC on generated TAB files (bench/make_bench_tab.py: the large tables
# and the small-table mode) to .ztv, CSV, smart CSV and HTML (-h and -h1),
# beside gzip -6 -c of
# the same file in the same run, on one core (taskset to the first CPU of
# the affinity mask) and on all the cores the run may use. Prints for each:
# pages per second, the ratio to gzip -6 and to ZTC -c, the peak memory
# (/usr/bin/time -v) and the most the private temporary folder held
# meanwhile (the spill).
#
# Usage: bench/ztc_bench.sh [PAGES ...]      (default 2000)
#   ZTC=/path/to/bin/ZTC   times that build instead of building build/bench
#   RUNS=n                 timed runs of each command (default 3)
#   KINDS="large small"    which generated files
#   CORES="one all"        which core settings
set -euo pipefail
cd "$(dirname "$0")/.."

pages_list=("$@")
[ ${#pages_list[@]} -eq 0 ] && pages_list=(2000)
runs=${RUNS:-3}
kinds=${KINDS:-"large small"}
cores=${CORES:-"one all"}

if [ -z "${ZTC:-}" ]; then
  source bench/build_bench.sh
  build_bench ZTC
  ZTC=$(pwd)/build/bench/bin/ZTC
fi
ztc=$(readlink -f "$ZTC")
for tool in hyperfine /usr/bin/time taskset python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first_cpu=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')

# Peak resident memory in MB and the most the temporary folder held, in MB,
# of one run: "peak spill".
measure() {  # prefix... -- command...
  local tmp="$work/tmp" spill=0 pid size
  rm -rf "$tmp" && mkdir -p "$tmp"
  TMPDIR="$tmp" /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    size=$(du -sb "$tmp" 2>/dev/null | cut -f1 || echo 0)
    [ "${size:-0}" -gt "$spill" ] && spill=$size
    sleep 0.2
  done
  wait "$pid" || true
  local kb
  kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  echo "$((kb / 1024)) $((spill / 1048576))"
}

printf '%-6s %6s %-4s %-6s %9s %9s %9s %9s %8s %8s\n' \
  file pages cpu mode "mean s" "pages/s" "x gzip" "x -c" "peak MB" "spill MB"
for kind in $kinds; do
  for pages in "${pages_list[@]}"; do
    tab="$work/$kind-$pages.tab"
    small=""
    [ "$kind" = small ] && small="--small"
    python3 bench/make_bench_tab.py $small "$tab" "$pages" >/dev/null
    declare -A modes=(
      [ztv]="-o$work/out.ztv"
      [csv]="-c -o$work/out.csv"
      [smart]="-s -o$work/out.csv"
      [html]="-h $work/site"
      [html1]="-h1 $work/one.htm"
    )
    for core in $cores; do
      pin=()
      [ "$core" = one ] && pin=(taskset -c "$first_cpu")
      args=(--runs "$runs" --warmup 1 --export-json "$work/times.json"
            -n gzip "${pin[*]} gzip -6 -c $tab")
      for mode in ztv csv smart html html1; do
        args+=(-n "$mode" "${pin[*]} $ztc ${modes[$mode]} $tab")
      done
      hyperfine -N "${args[@]}" >/dev/null 2>&1 ||
        hyperfine "${args[@]}" >/dev/null
      declare -A mem=()
      for mode in ztv csv smart html html1; do
        # shellcheck disable=SC2086
        mem[$mode]=$(measure "${pin[@]}" "$ztc" ${modes[$mode]} "$tab")
      done
      python3 - "$work/times.json" "$kind" "$pages" "$core" \
        "${mem[ztv]}" "${mem[csv]}" "${mem[smart]}" "${mem[html]}" "${mem[html1]}" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
kind, pages, core = sys.argv[2], int(sys.argv[3]), sys.argv[4]
mem = dict(zip(["ztv", "csv", "smart", "html", "html1"], sys.argv[5:10]))
gzip = next(r["mean"] for r in results if r["command"] == "gzip")
csv = next(r["mean"] for r in results if r["command"] == "csv")
for r in results:
    peak, spill = mem.get(r["command"], "- -").split()
    print("%-6s %6d %-4s %-6s %9.3f %9.0f %9.2f %9.2f %8s %8s" % (
        kind, pages, core, r["command"], r["mean"], pages / r["mean"], r["mean"] / gzip,
        r["mean"] / csv, peak, spill))
PY
    done
  done
done
