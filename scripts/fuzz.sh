#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the sanitizers in
# build/fuzz, and runs each in turn for the given minutes (default 10), from a
# working copy of its seeds in build/fuzz/corpus/<target>. A finding stops
# the run: the input that caused it is left in build/fuzz/findings/<target>/
# and the script exits 1. A summary line per target (runs, coverage) ends the
# run.
#
#   scripts/fuzz.sh [minutes] [target...]     e.g. scripts/fuzz.sh 2 codec profile
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-10}"
shift || true
case "$minutes" in
  '' | *[!0-9]*)
    echo "usage: $0 [minutes] [target...]" >&2
    exit 2
    ;;
esac

bash scripts/install-deps.sh fuzz

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# scripts/check-clang.sh (run by test.sh) configures its syntax-only pass
# the same way: a change here goes there too.
cmake -S . -B build/fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTABVANE_FUZZ=ON -DTABVANE_TESTS=OFF -DTABVANE_GUI=OFF
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build build/fuzz -j "$jobs"

if [ $# -eq 0 ]; then
  set -- $(ls build/fuzz/bin | sed -n 's/_fuzzer$//p')
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
# Leaks inside the system libraries we link, not in our code (see the file).
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
summary=()
status=0
for target in "$@"; do
  exe="build/fuzz/bin/${target}_fuzzer"
  if [ ! -x "$exe" ]; then
    echo "no fuzz target $target" >&2
    exit 2
  fi
  corpus="build/fuzz/corpus/$target"
  findings="build/fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  log="build/fuzz/$target.log"
  # The targets that read TAB pages and files get inputs long enough to pass
  # a page's limits (2000 lines, 200 special lines, and as many dropped
  # marker lines or banner lines), which short inputs never reach.
  case "$target" in
    tab_page | tab_file | stream) max_len=(-max_len=65536) ;;
    *) max_len=() ;;
  esac
  echo "== $target: $minutes minute(s), log in $log"
  if "$exe" -max_total_time=$((minutes * 60)) -timeout=20 -rss_limit_mb=3072 "${max_len[@]}" \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    result="clean"
  else
    result="FINDING (see $log and $findings)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  summary+=("$target: ${runs:-?} runs, ${cov:-cov: ?}, $result")
  tail -n 3 "$log"
done

echo
echo "Summary ($minutes minute(s) each):"
printf '  %s\n' "${summary[@]}"
exit $status
