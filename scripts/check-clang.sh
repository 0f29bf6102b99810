#!/usr/bin/env bash
# Checks that every source the fuzz build compiles (the libraries, ZTC and
# the fuzz targets, as scripts/fuzz.sh builds them in build/fuzz) compiles
# with clang, with the fuzz build's own flags and includes: a syntax-only
# pass, which costs a fraction of the full clang build. The test build uses
# GCC, which takes code clang refuses, so without this the fuzzing build
# could break unseen. Names each source that fails, with clang's errors.
#
# Usage: scripts/check-clang.sh
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in clang clang++ python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "clang check: $tool is missing; install it with scripts/install-deps.sh" >&2
    exit 1
  fi
done

# Configured as scripts/fuzz.sh configures build/fuzz, in a folder of its
# own, so a fuzzing build beside it is left as it is.
dir=build/clang-check
mkdir -p "$dir"
cmake -S . -B "$dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTABVANE_FUZZ=ON -DTABVANE_TESTS=OFF -DTABVANE_GUI=OFF >"$dir/configure.log" 2>&1 || {
  echo "clang check: configuring $dir failed:" >&2
  cat "$dir/configure.log" >&2
  exit 1
}

# Each command of the build's compile_commands.json, its object file left
# out and -fsyntax-only put in, spread over the cores.
python3 - "$dir/compile_commands.json" "$(nproc 2>/dev/null || echo 2)" <<'EOF'
import json
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

commands, jobs = sys.argv[1], int(sys.argv[2])
with open(commands) as f:
    entries = json.load(f)


def check(entry):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        else:
            kept.append(arg)
    done = subprocess.run(kept[:1] + ["-fsyntax-only"] + kept[1:], cwd=entry["directory"],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return entry["file"], done.returncode, done.stdout


failed = []
with ThreadPoolExecutor(max_workers=jobs) as pool:
    for source, rc, output in pool.map(check, entries):
        # Warnings are the fuzz build's to show; errors stop it.
        if rc != 0:
            sys.stderr.write(output)
            failed.append(source)
if failed:
    sys.stderr.write("clang check: %d of %d source(s) do not compile with clang:\n" %
                     (len(failed), len(entries)))
    for source in failed:
        sys.stderr.write("  %s\n" % source)
    sys.exit(1)
print("clang check: %d source(s) compile with clang" % len(entries))
EOF
