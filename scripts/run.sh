#!/usr/bin/env bash
# Sets up, builds, installs the host and its movie into the sample course, and starts it there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display: start this from a desktop session (DISPLAY is not set)" >&2
  exit 1
fi
bash scripts/install-deps.sh
if [ -n "${DISPLAY:-}" ] && ! xdpyinfo >/dev/null 2>&1; then
  echo "run: cannot open the display \"$DISPLAY\": start this from a desktop session" >&2
  exit 1
fi
bash scripts/build.sh build
bash scripts/install-course.sh build sample-course
cd sample-course
# The host starts its converter "wavToMp3.exe" by bare name: the course's bin/ provides it.
export PATH="$PWD/bin:$PATH"
exec ./marune
