#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build for a bounded time, each on its own display:
# fuzz.sh BUILD_FOLDER [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${2:-${MARUNE_FUZZ_SECONDS:-60}}
shopt -s nullglob
for target in "$here/$build"/tests/fuzz/*_fuzz; do
  name=$(basename "$target")
  findings=$(mktemp -d)
  seeds=()
  [ -d "$here/tests/fuzz/corpus/${name%_fuzz}" ] && seeds+=("$here/tests/fuzz/corpus/${name%_fuzz}")
  echo "fuzz: $name for ${seconds}s"
  (cd "$findings" && bash "$here/tests/support/with-display.sh" "$target" \
    -max_total_time="$seconds" -rss_limit_mb=4096 "$findings" "${seeds[@]}")
  rm -rf "$findings"
done
