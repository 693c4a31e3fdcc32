#!/usr/bin/env bash
# Configures and builds one build folder: build.sh FOLDER [cmake options...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
folder=$1
shift
# Warnings are errors here; options given after the folder come later and win.
cmake -S "$here" -B "$here/$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARUNE_WERROR=ON "$@" \
  >/dev/null
cmake --build "$here/$folder" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
