#!/usr/bin/env bash
# Installs what is missing, makes a Release build in build/release and runs the
# main job on the bundled sample.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABVANE_TESTS=OFF
cmake --build build/release -j "$jobs"

bin=build/release/bin
if [ -x "$bin/ZTC" ]; then
  out=build/release/demo-output
  rm -rf "$out"; mkdir -p "$out"
  # HTML: one file per page in a folder, with the index page demo-Index.htm;
  # CSV: one file, with the contents CSV beside it.
  status=0
  "$bin/ZTC" -h "$out/html" samples/demo.tab || status=$?
  "$bin/ZTC" -c "-o$out/demo.csv" "-i$out/demo-Contents.CSV" samples/demo.tab || status=$?
  echo
  if [ "$status" -ne 0 ]; then
    echo "ZTC could not convert the sample (exit code $status); its messages are above."
    exit "$status"
  fi
  echo "HTML pages and their index: $out/html (demo-Index.htm)"
  echo "CSV:                        $out/demo.csv"
  echo "Contents CSV:               $out/demo-Contents.CSV"
else
  echo "Built so far (the console converter ZTC is not built yet):"
  ls -1 "$bin" 2>/dev/null || true
  find build/release -maxdepth 2 -name 'libtv_*.a' -printf '  %f\n' | sort
fi
