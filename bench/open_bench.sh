#!/usr/bin/env bash
# Tabvane5's open path offscreen (bench/OpenBench_qt.cpp) on generated TAB
# files (bench/make_bench_tab.py) of each size given, 2,000 and 20,000 pages
# by default, and on the .ztv document ZTC writes of each, timed in the same
# run: time to page 1, time until the last page is in, peak resident memory
# and the resident memory the open document holds; then, for each kind, the
# ratio of the largest size's time to the smallest's (aim 12 for 10 times
# the pages) and how long a .ztv takes to open against ZTC's time to write
# it (aim 3). With --commands, the whole-document commands (Print to PDF,
# each export, Save As, a Find through every page, a style applied again to
# every page) then run on each open TAB document: their times, and how far
# each one's peak rose above what the document held (aim: a few pages).
# Usage: bench/open_bench.sh [--commands] [PAGES ...]
set -euo pipefail
cd "$(dirname "$0")/.."

commands=""
if [ "${1:-}" = --commands ]; then commands=1; shift; fi
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(2000 20000)
source bench/build_bench.sh
build_bench --gui open_bench ZTC

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program's settings, file types and socket stay in the run's own folders.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The global template, where an installed program finds it.
mkdir -p "$XDG_CONFIG_HOME/tabvane"
cp build/bench/bin/TABVANE.DFN "$XDG_CONFIG_HOME/tabvane/TABVANE.DFN"

now() { date +%s.%N; }
field() { sed -n "s/.*\b$1=\([0-9.-]*\).*/\1/p" <<<"$2"; }

declare -A last ztc
report=""
printf '%-5s %7s %10s %10s %8s %8s %8s\n' kind pages "page 1 s" "last s" "peak MB" "held MB" "ZTC s"
for pages in "${sizes[@]}"; do
  tab="$work/bench$pages.tab"
  python3 bench/make_bench_tab.py "$tab" "$pages"
  t0=$(now)
  build/bench/bin/ZTC "$tab" >/dev/null
  ztc[$pages]=$(echo "$(now) - $t0" | bc -l)
  for kind in tab ztv; do
    if [ -n "$commands" ] && [ $kind = tab ]; then
      mkdir -p "$work/out"
      out=$(build/bench/bin/open_bench "$work/bench$pages.$kind" commands "$work/out" 2>>"$work/log")
      line=$(head -1 <<<"$out")
      report+="$pages pages:"$'\n'"$(tail -n +2 <<<"$out")"$'\n'
      rm -rf "$work/out"
    else
      line=$(build/bench/bin/open_bench "$work/bench$pages.$kind" 2>>"$work/log")
    fi
    last[$kind$pages]=$(echo "$(field last "$line") / 1000" | bc -l)
    printf '%-5s %7d %10.2f %10.2f %8d %8d %8.2f\n' ".$kind" "$(field pages "$line")" \
      "$(echo "$(field first "$line") / 1000" | bc -l)" "${last[$kind$pages]}" \
      "$(field peak "$line")" "$(field held "$line")" "${ztc[$pages]}"
  done
  rm -f "$tab" "$work/bench$pages.ztv"
done

small=${sizes[0]}
large=${sizes[${#sizes[@]}-1]}
if [ "$small" != "$large" ]; then
  for kind in tab ztv; do
    printf 'ratio %s/%s, .%s: %.1f (aim %.0f)\n' "$large" "$small" "$kind" \
      "$(echo "${last[$kind$large]} / ${last[$kind$small]}" | bc -l)" \
      "$(echo "1.2 * $large / $small" | bc -l)"
  done
fi
for pages in "${sizes[@]}"; do
  printf '.ztv open / ZTC write at %s pages: %.1f (aim 3)\n' "$pages" \
    "$(echo "${last[ztv$pages]} / ${ztc[$pages]}" | bc -l)"
done
if [ -n "$report" ]; then
  echo "whole-document commands on the TAB documents (seconds, MB above what was held):"
  printf '%s' "$report"
fi
