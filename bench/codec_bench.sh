#!/usr/bin/env bash
# Builds and runs the codec benchmark, then gzip -6 on the same bytes, so the
# two stand side by side from one run.
# Usage: bench/codec_bench.sh [size in MB]
#        bench/codec_bench.sh --document FILE.ztv   (the blocks of a written
#        document, compressed again and checked against the stored bytes)
set -euo pipefail
document=""
if [ "${1:-}" = --document ]; then document=$(readlink -f "$2"); fi
cd "$(dirname "$0")/.."

mb="${1:-64}"
source bench/build_bench.sh
build_bench codec_bench

if [ -n "$document" ]; then
  echo "== implode of $document's own blocks"
  exec build/bench/bin/codec_bench --document "$document"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== implode (binary literals, 4096-byte dictionary)"
build/bench/bin/codec_bench "$work/text" "$mb"

now() { date +%s.%N; }
size=$(stat -c %s "$work/text")
t0=$(now); gzip -6 -c "$work/text" >"$work/text.gz"; t1=$(now)
gzip -d -c "$work/text.gz" >"$work/back"; t2=$(now)
cmp -s "$work/text" "$work/back"
gz=$(stat -c %s "$work/text.gz")

echo "== gzip -6 (whole file, same bytes)"
awk -v s="$size" -v g="$gz" -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN {
  printf "gzip -6         %.1f MB/s\n", s / 1e6 / (b - a)
  printf "gzip -d         %.1f MB/s\n", s / 1e6 / (c - b)
  printf "stored size     %d bytes\n", g
  printf "ratio           %.3f (stored / input)\n", g / s
}'
