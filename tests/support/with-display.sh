#!/usr/bin/env bash
# Runs a command on a private Xvfb display of its own (MARUNE_TEST_SCREEN sets its size and
# depth, MARUNE_TEST_XVFB_OPTIONS adds options such as "-extension MIT-SHM"), under a window
# manager when MARUNE_TEST_WM names one (openbox).
set -u
screen=${MARUNE_TEST_SCREEN:-1280x1024x24}
read -r -a options <<<"${MARUNE_TEST_XVFB_OPTIONS:-}"
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "${options[@]}" 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
# Also when the run is interrupted: no server or folder is left for the next run.
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
for _ in $(seq 1 600); do
  [ -s "$dir/display" ] && break
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "with-display: Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
export DISPLAY=":$(cat "$dir/display")"
wm=
if [ -n "${MARUNE_TEST_WM:-}" ]; then
  "$MARUNE_TEST_WM" >"$dir/wm.log" 2>&1 &
  wm=$!
  # Ready once it has claimed the screen with its check window.
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
fi
"$@"
rc=$?
[ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$dir"
exit $rc
