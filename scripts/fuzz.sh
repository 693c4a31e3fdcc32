#!/usr/bin/env bash
# Runs every fuzz target of a build folder for a bounded time, each on a display of its own and
# from its seeds in tests/fuzz/corpus/NAME (the target's name less "_fuzz"), where they exist:
# fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${2:-30}
shopt -s nullglob
status=0
for target in "$build"/tests/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  work=$(mktemp -d)
  seeds=()
  [ -d "$here/tests/fuzz/corpus/${name%_fuzz}" ] && seeds+=("$here/tests/fuzz/corpus/${name%_fuzz}")
  echo "fuzz: $name for ${seconds}s"
  if ! bash "$here/tests/support/with-display.sh" "$target" -max_total_time="$seconds" \
      -rss_limit_mb=4096 -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    status=1
  fi
  rm -rf "$work"
done
exit $status
