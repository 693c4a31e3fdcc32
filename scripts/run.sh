#!/usr/bin/env bash
# Sets up, builds the host and its demo movie, installs them with a copy of the sample course into
# build-run/course, and starts it there: run.sh [--prepare] (--prepare stops before the start).
# The checkout itself stays as it is; the copy keeps the learner's choices from run to run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
prepare=${1:-}

if [ "$prepare" != "--prepare" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display: start this from a desktop session (DISPLAY is not set)" >&2
  exit 1
fi
bash scripts/install-deps.sh
if [ "$prepare" != "--prepare" ] && [ -n "${DISPLAY:-}" ] && ! xdpyinfo >/dev/null 2>&1; then
  echo "run: cannot open the display \"$DISPLAY\": start this from a desktop session" >&2
  exit 1
fi
bash scripts/build.sh build-run -DMARUNE_TESTS=OFF
course="$here/build-run/course"
mkdir -p "$course"
cp -Rn sample-course/conf sample-course/docs "$course/"
bash scripts/install-course.sh build-run "$course" --demo-movie
[ "$prepare" = "--prepare" ] && exit 0
exec "$course/start-course"
