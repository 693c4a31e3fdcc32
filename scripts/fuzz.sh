#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build for a bounded time: fuzz.sh BUILD_FOLDER [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/$1
seconds=${2:-30}
shopt -s nullglob
for fuzzer in "$build"/tests/fuzz/*_fuzz; do
  corpus=$(mktemp -d)
  echo "fuzz: $(basename "$fuzzer") for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -max_len=65536 "$corpus"
  rm -rf "$corpus"
done
