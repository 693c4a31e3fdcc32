#!/usr/bin/env bash
# Runs every fuzz target of a build folder for a bounded time: fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$1
seconds=${2:-30}
shopt -s nullglob
status=0
for target in "$build"/tests/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  work=$(mktemp -d)
  echo "fuzz: $(basename "$target") for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -artifact_prefix="$work/" \
      "$work" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    status=1
  fi
  rm -rf "$work"
done
exit $status
