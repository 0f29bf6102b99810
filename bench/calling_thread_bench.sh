#!/usr/bin/env bash
# How much of ZTC's work is left on the calling thread, mode by mode, on the
# generated files (bench/make_bench_tab.py, large tables and small ones): the
# CPU time of the whole run, the CPU time of the calling thread, and what the
# two bound the wall time to on an idle machine of N cores (the larger of the
# calling thread's time and the whole time over N). Wall times on a machine
# shared with other work say little about what the cores would give; these
# CPU times (perf task-clock samples) hardly change with the load.
#
# Usage: bench/calling_thread_bench.sh [PAGES]       (default 2000)
#   ZTC=/path/to/bin/ZTC   that build instead of build/bench
#   CORES=n                the N of the bound (default: the affinity count)
set -euo pipefail
cd "$(dirname "$0")/.."

pages=${1:-2000}
ztc=$(readlink -f "${ZTC:-build/bench/bin/ZTC}")
cores=${CORES:-$(nproc)}
for tool in perf python3 bc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 1; }
done
[ -x "$ztc" ] || { echo "no ZTC at $ztc: build the bench first (see ztc_bench.sh)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_bench_tab.py "$work/large.tab" "$pages" 7 >/dev/null
python3 bench/make_bench_tab.py --small "$work/small.tab" "$pages" 7 >/dev/null

printf '%-6s %6s %-5s %9s %14s %12s\n' file pages mode "cpu s" "calling cpu s" "bound s"
for kind in large small; do
  for mode in csv ztv smart html; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    case $mode in
      csv) sw=(-c "-o$work/out/o.csv") ;;
      smart) sw=(-s "-o$work/out/o.csv") ;;
      ztv) sw=("-o$work/out/o.ztv") ;;
      html) sw=(-h "$work/out/site") ;;
    esac
    perf record -q -e task-clock -F 1000 -o "$work/p.data" \
      "$ztc" "${sw[@]}" "$work/$kind.tab" >/dev/null 2>&1
    # Samples per thread; the calling thread's id is the process id, the lowest.
    perf report -i "$work/p.data" --sort pid --stdio -F sample,pid 2>/dev/null |
      grep -v '^#' | grep ZTC >"$work/threads.txt"
    total=$(awk '{s += $1} END {print s + 0}' "$work/threads.txt")
    first=$(awk '{print $2}' "$work/threads.txt" | sed 's/:.*//' | sort -n | head -1)
    calling=$(awk -v p="$first:ZTC" '$2 == p {print $1}' "$work/threads.txt")
    bound=$(echo "t = $total / ($cores * 1000); m = ${calling:-0} / 1000; if (t > m) t else m" | bc -l)
    printf '%-6s %6s %-5s %9.2f %14.2f %12.2f\n' "$kind" "$pages" "$mode" \
      "$(echo "$total / 1000" | bc -l)" "$(echo "${calling:-0} / 1000" | bc -l)" "$bound"
  done
done
