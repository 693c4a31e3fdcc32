#!/usr/bin/env bash
# Sets up everything, builds, and runs every test: a normal build, then a sanitizer build
# (address and undefined behaviour, with clang) that also runs the fuzz targets for a bounded time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

bash scripts/install-deps.sh
tracked_before=$(git status --porcelain 2>/dev/null || true)
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
# A test that fails is run once more: WebKit and the sound server start slowly on a loaded
# machine. A second failure fails the run.

echo "== build"
bash scripts/build.sh build
echo "== tests"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300 --repeat until-pass:2 -LE '^bench$'
echo "== benchmarks"
bash scripts/bench.sh build

echo "== release build"
bash scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release
echo "== release tests"
ctest --test-dir build-release -j "$jobs" --output-on-failure --timeout 300 --repeat until-pass:2 \
  -LE '^bench$'

echo "== sanitizer build"
CC=clang CXX=clang++ bash scripts/build.sh build-sanitize -DMARUNE_SANITIZE=ON -DMARUNE_FUZZ=ON
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$here/tests/ubsan.supp
echo "== sanitizer tests"
# Benchmarks print figures of the normal build above; under the sanitizers they only take time.
ctest --test-dir build-sanitize -j "$jobs" --output-on-failure --timeout 600 --repeat until-pass:2 \
  -LE '^bench$'

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  bash scripts/fuzz.sh build-sanitize
fi

echo "== the run command and the tests leave the checkout as it was"
bash scripts/run.sh --prepare >/dev/null
tracked_after=$(git status --porcelain 2>/dev/null || true)
if [ "$tracked_after" != "$tracked_before" ]; then
  echo "test: the checkout changed:" >&2
  diff <(echo "$tracked_before") <(echo "$tracked_after") >&2
  exit 1
fi
left=$(find "${TMPDIR:-/tmp}" -maxdepth 1 -name 'marune-test-*' 2>/dev/null | wc -l)
echo "test: folders marune-test-* left in ${TMPDIR:-/tmp}: $left"
