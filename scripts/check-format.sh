#!/usr/bin/env bash
# Checks that every tracked C and C++ file is as the tree's .clang-format
# writes it, with the clang-format the tree was formatted by (14: other
# versions break some lines differently). Names the files that differ and the
# command that formats them.
#
# Usage: scripts/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."

format=clang-format-14
if ! command -v "$format" >/dev/null; then
  echo "format check: $format is missing; install it with scripts/install-deps.sh" >&2
  exit 1
fi

# The tracked files and the new ones not yet added, as they stand on disk.
files=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] && files+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard -- \
  '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
# clang-format reads each file's .clang-format itself; the files are spread
# over the cores, fifty to a run.
if report=$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 50 -P "$(nproc 2>/dev/null || echo 2)" "$format" --dry-run -Werror 2>&1); then
  exit 0
fi

# Each difference is reported as "file:line:column: error: ...".
mapfile -t differ < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error:' <<<"$report" | cut -d: -f1 | sort -u)
if [ ${#differ[@]} -eq 0 ]; then
  # Not a formatting difference (a bad .clang-format, an unreadable file).
  echo "format check: $format failed:" >&2
  echo "$report" >&2
  exit 1
fi
{
  echo "format check: ${#differ[@]} file(s) differ from .clang-format:"
  printf '  %s\n' "${differ[@]}"
  echo "Format them with:"
  printf '  %s -i' "$format"
  printf ' %q' "${differ[@]}"
  echo
} >&2
exit 1
