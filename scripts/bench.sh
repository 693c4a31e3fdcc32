#!/usr/bin/env bash
# Runs every benchmark of a build, one at a time so that they do not disturb each other's
# figures, and prints the figures: bench.sh [BUILD_FOLDER]
# (ctest alone hides the output of a benchmark that passes.)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$here/$build" ;; esac

ctest --test-dir "$build" -L '^bench$' --timeout 600 --verbose 2>&1 |
  sed -nE -e '/^[0-9]+: (Test command|Working Directory|Test timeout|Environment variables)/d' \
    -e '/^[0-9]+:  [A-Z_]+=/d' -e '/^[0-9]+: *$/d' -e '/^[0-9]+: \*\* \(/d' \
    -e 's/^ +Start +[0-9]+: (.*)/== \1/p' -e 's/^[0-9]+: //p' \
    -e '/^ *[0-9]+\/[0-9]+ Test/p' -e '/tests passed/p' -e '/FAILED/,$p'
exit "${PIPESTATUS[0]}"
