#!/usr/bin/env bash
# Installs what is missing, makes a Release build in build/release and runs the
# main job on the bundled sample.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh build

# Paths inside the source tree hash the same in every clone and worktree, so
# their builds share one compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABVANE_TESTS=OFF
cmake --build build/release -j "$jobs"

bin=build/release/bin
out=build/release/demo-output
rm -rf "$out"; mkdir -p "$out"
# CSV: one file for all pages, with the table of contents as CSV beside it.
"$bin/ZTC" -c "-o$out/demo.csv" "-i$out/demo-Contents.CSV" samples/demo.tab
# HTML: one file per page in a folder, with the index page demo-Index.htm.
html_status=0
html_log=$("$bin/ZTC" -h "$out/html" samples/demo.tab) || html_status=$?
echo "$html_log"
echo
echo "CSV:                        $out/demo.csv"
echo "Contents CSV:               $out/demo-Contents.CSV"
if [ "$html_status" -eq 0 ]; then
  echo "HTML pages and their index: $out/html/demo-Index.htm"
else
  echo "ZTC could not convert the sample to HTML (exit code $html_status)."
  exit "$html_status"
fi
