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

# A .ztv names the folder of the program that wrote it (its templates'
# folder), so both builds run from one place: each build's bin/ is copied in
# turn to the same folder and every output of that build made from there.
prog="$work/program"
stage() {  # bin folder
  rm -rf "$prog"
  cp -a "$1" "$prog"
}

writes=0
if [ -x "$(dirname "$before")/export_write" ] && [ -x "$(dirname "$after")/export_write" ]; then
  writes=1
else
  echo "note: no export_write beside both ZTCs; RTF and the reporting tool's CSV not compared"
fi

run_write() {  # program outdir tabfile
  local out=$2
  mkdir -p "$out"
  cp "$3" "$out/"
  (cd "$out" && HOME="$out" XDG_CONFIG_HOME="$out/.config" "$1" "$(basename "$3")" files \
    >"$out/stdout.txt" 2>&1; echo "exit $?" >>"$out/stdout.txt")
}

# Every output of one build, under $work/<side>.
make_outputs() {  # side ztc
  local side=$1
  stage "$(dirname "$2")"
  for tab in "$work"/in/*.tab; do
    local dir="$work/$side/$(basename "$tab")"
    if [ $writes = 1 ]; then
      run_write "$prog/export_write" "$dir/write" "$tab"
      # The RTF names its folder as author and its minute of writing: the
      # same words in both.
      local stamp='s/\\yr[0-9]+\\mo[0-9]+\\dy[0-9]+\\hr[0-9]+\\min[0-9]+/\\yrWHEN/g'
      find "$dir/write" -type f -exec sed -i -E "s|$dir/write|OUT|g; $stamp" {} +
    fi
    for m in "${modes[@]}"; do
      local name=${m%%|*} sw=${m#*|}
      run "$prog/ZTC" "$dir/$name" "$sw" "$tab"
      sed -i "s|$dir/$name|OUT|g" "$dir/$name/stdout.txt"
    done
  done
}

make_outputs before "$before"
make_outputs after "$after"

status=0
compare() {  # tab name
  local b="$work/before/$1/$2" a="$work/after/$1/$2"
  if diff -r "$b" "$a" >/dev/null; then
    echo "same: $1 $3 ($(find "$a" -type f | wc -l) files)"
  else
    echo "DIFFERENT: $1 $3"
    diff -rq "$b" "$a" | head -5 || true
    status=1
  fi
}
for tab in "$work"/in/*.tab; do
  t=$(basename "$tab")
  if [ $writes = 1 ]; then compare "$t" write rtf+tool; fi
  for m in "${modes[@]}"; do compare "$t" "${m%%|*}" "${m%%|*}"; done
done
exit $status
