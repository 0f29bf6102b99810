#!/usr/bin/env bash
# Compares the bytes ZTC writes in every mode between two builds: the samples
# and two generated files (large tables and small ones), as .ztv, CSV, smart CSV, HTML (-h and -h1) and the
# contents CSV. Used to show that a change which should not alter any output
# really does not.
#
# RTF and the reporting tool's CSV, which ZTC does not write, come from the
# export_write bench program beside each ZTC (-DTABVANE_BENCH=ON), when both
# builds have it.
#
# Usage: scripts/compare-outputs.sh BEFORE_ZTC AFTER_ZTC [PAGES]
# Each ZTC must stay in its build's bin/ folder, beside the support files it reads.
set -euo pipefail
before=$(readlink -f "$1")
after=$(readlink -f "$2")
pages=${3:-200}
root=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
cp "$root"/samples/*.tab "$work/in/"
python3 "$root/bench/make_bench_tab.py" "$work/in/generated.tab" "$pages" 7 >/dev/null
python3 "$root/bench/make_bench_tab.py" --small "$work/in/small.tab" "$pages" 7 >/dev/null

# Each mode: a name and ZTC's switches; %o is the output folder.
modes=(
  "ztv|"
  "csv|-c"
  "smart|-s"
  "contents|-c -i"
  "html|-h %o/site"
  "html1|-h1 %o/one.htm"
)

run() {  # ztc outdir switches tabfile
  local ztc=$1 out=$2 sw=${3//%o/$2} tab=$4
  mkdir -p "$out"
  cp "$tab" "$out/"
  (cd "$out" && HOME="$out" XDG_CONFIG_HOME="$out/.config" "$ztc" $sw "$(basename "$tab")" >"$out/stdout.txt" 2>&1; echo "exit $?" >>"$out/stdout.txt")
}

write_before="$(dirname "$before")/export_write"
write_after="$(dirname "$after")/export_write"
writes=0
if [ -x "$write_before" ] && [ -x "$write_after" ]; then writes=1; else
  echo "note: no export_write beside both ZTCs; RTF and the reporting tool's CSV not compared"
fi

run_write() {  # program outdir tabfile
  local out=$2
  mkdir -p "$out"
  cp "$3" "$out/"
  (cd "$out" && HOME="$out" XDG_CONFIG_HOME="$out/.config" "$1" "$(basename "$3")" files \
    >"$out/stdout.txt" 2>&1; echo "exit $?" >>"$out/stdout.txt")
}

status=0
for tab in "$work"/in/*.tab; do
  if [ $writes = 1 ]; then
    b="$work/before/$(basename "$tab")/write" a="$work/after/$(basename "$tab")/write"
    run_write "$write_before" "$b" "$tab"
    run_write "$write_after" "$a" "$tab"
    # The RTF names its folder as author and its minute of writing: the
    # same words in both.
    stamp='s/\\yr[0-9]+\\mo[0-9]+\\dy[0-9]+\\hr[0-9]+\\min[0-9]+/\\yrWHEN/g'
    find "$b" -type f -exec sed -i -E "s|$b|OUT|g; $stamp" {} +
    find "$a" -type f -exec sed -i -E "s|$a|OUT|g; $stamp" {} +
    if diff -r "$b" "$a" >/dev/null; then
      echo "same: $(basename "$tab") rtf+tool ($(find "$a" -type f | wc -l) files)"
    else
      echo "DIFFERENT: $(basename "$tab") rtf+tool"; diff -rq "$b" "$a" | head -5 || true
      status=1
    fi
  fi
  for m in "${modes[@]}"; do
    name=${m%%|*} sw=${m#*|}
    b="$work/before/$(basename "$tab")/$name" a="$work/after/$(basename "$tab")/$name"
    run "$before" "$b" "$sw" "$tab"
    run "$after" "$a" "$sw" "$tab"
    sed -i "s|$b|OUT|g" "$b/stdout.txt"; sed -i "s|$a|OUT|g" "$a/stdout.txt"
    if diff -r "$b" "$a" >/dev/null; then
      echo "same: $(basename "$tab") $name ($(find "$a" -type f | wc -l) files)"
    else
      echo "DIFFERENT: $(basename "$tab") $name"; diff -rq "$b" "$a" | head -5 || true
      status=1
    fi
  done
done
exit $status
