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
  rm -rf "$out"; mkdir -p "$out/html"
  "$bin/ZTC" -h "$out/html" samples/demo.tab
  "$bin/ZTC" -c "$out/demo.csv" samples/demo.tab
  echo
  echo "HTML pages and their index: $out/html"
  echo "CSV:                        $out/demo.csv"
else
  echo "Built so far (the console converter ZTC is not built yet):"
  ls -1 "$bin" 2>/dev/null || true
  find build/release -maxdepth 2 -name 'libtv_*.a' -printf '  %f\n' | sort
fi
