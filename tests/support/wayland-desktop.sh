#!/usr/bin/env bash
# The inside of with-wayland.sh's desktop, started by the compositor: starts PipeWire, the
# wlroots screenshot backend and xdg-desktop-portal, writes the desktop's addresses to the file
# $1 once the Screenshot portal answers, then waits for SIGTERM, stops what it started, by pid,
# and ends the compositor.
set -u
out=$1
: >"$out.started"
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  swaymsg exit >/dev/null 2>&1
  exit 0
}
trap stop TERM INT

# Polls a condition for up to ten seconds.
await() {
  for _ in $(seq 1 200); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "wayland-desktop: gave up waiting for: $*" >&2
  return 1
}
has_name() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
}
# Asked only once the portal has its name, so that the bus does not start one of its own.
has_screenshot_portal() {
  has_name org.freedesktop.portal.Desktop &&
    gdbus introspect --session --dest org.freedesktop.portal.Desktop \
    --object-path /org/freedesktop/portal/desktop | grep -q 'org.freedesktop.portal.Screenshot'
}

# The wlroots backend connects to PipeWire when it starts, for screen casts.
pipewire &
pids+=($!)
await test -S "$XDG_RUNTIME_DIR/pipewire-0" || stop
/usr/libexec/xdg-desktop-portal-wlr &
pids+=($!)
await has_name org.freedesktop.impl.portal.desktop.wlr || stop
/usr/libexec/xdg-desktop-portal --replace &
pids+=($!)
await has_screenshot_portal || stop

cat >"$out.part" <<ENV
WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY
DISPLAY=$DISPLAY
DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
DESKTOP_SESSION_PID=$$
ENV
mv "$out.part" "$out"
while :; do
  sleep 1 &
  wait $!
done
