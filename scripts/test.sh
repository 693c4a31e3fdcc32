#!/usr/bin/env bash
# Sets up everything, builds, and runs every test: a normal build, then a sanitizer build
# (address and undefined behaviour, with clang) that also runs the fuzz targets for a bounded time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

bash scripts/install-deps.sh
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
# A test that fails is run once more: WebKit and the sound server start slowly on a loaded
# machine. A second failure fails the run.

echo "== build"
bash scripts/build.sh build
echo "== tests"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300 --repeat until-pass:2

echo "== sanitizer build"
CC=clang CXX=clang++ bash scripts/build.sh build-sanitize -DMARUNE_SANITIZE=ON -DMARUNE_FUZZ=ON
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== sanitizer tests"
ctest --test-dir build-sanitize -j "$jobs" --output-on-failure --timeout 600 --repeat until-pass:2

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  bash scripts/fuzz.sh build-sanitize
fi
