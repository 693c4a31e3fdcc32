#!/usr/bin/env bash
# Runs a command as a client of a private headless Wayland desktop: sway (a wlroots compositor;
# every window floating, no bar, no borders) with Xwayland, a session bus of its own, PipeWire
# and xdg-desktop-portal with the wlroots backend, whose Screenshot portal answers without asking.
# The command gets the desktop's WAYLAND_DISPLAY, Xwayland's DISPLAY and the session bus.
# wlroots refuses to run as root, so under root the desktop and the command run as the user
# marune-wayland, made here when missing (the portal serves only processes of the desktop's own
# user). Exits 77 (skipped), saying why, only when the compositor itself cannot run here.
set -u
here=$(cd "$(dirname "$0")" && pwd)
user=marune-wayland
portal_file=/tmp/out.png # where the wlroots backend leaves its screenshots

for program in sway swaymsg Xwayland dbus-run-session pipewire gdbus grim \
  /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr; do
  if ! command -v "$program" >/dev/null; then
    echo "with-wayland: $program is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

dir=$(mktemp -d)
chmod 755 "$dir"
mkdir -m 700 "$dir/runtime" "$dir/home" "$dir/desktop"
install -m 755 "$here/wayland-desktop.sh" "$dir/desktop.sh"
# Floating windows place and size themselves, as under a desktop's window manager.
cat >"$dir/sway.conf" <<CONF
xwayland enable
default_border none
default_floating_border none
for_window [class=".*"] floating enable
for_window [app_id=".*"] floating enable
exec "$dir/desktop.sh" "$dir/desktop/env"
CONF
chmod 644 "$dir/sway.conf"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
      --shell /usr/sbin/nologin "$user" || exit 1
  fi
  chown "$user:" "$dir/runtime" "$dir/home" "$dir/desktop"
  as_user=(runuser -u "$user" --)
  [ "$(stat -c %U "$portal_file" 2>/dev/null)" = "$user" ] && rm -f "$portal_file"
fi

"${as_user[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$dir/home" \
  XDG_RUNTIME_DIR="$dir/runtime" XDG_CURRENT_DESKTOP=wlroots \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  dbus-run-session -- sway --config "$dir/sway.conf" >"$dir/desktop.log" 2>&1 &
desktop=$!

for _ in $(seq 1 600); do
  [ -s "$dir/desktop/env" ] && break
  kill -0 "$desktop" 2>/dev/null || break
  sleep 0.05
done

# Stops the desktop through its session script, then whatever of it is left, by pid.
stop_desktop() {
  local session
  session=$(sed -n 's/^DESKTOP_SESSION_PID=//p' "$dir/desktop/env" 2>/dev/null)
  [ -n "$session" ] && kill "$session" 2>/dev/null
  for _ in $(seq 1 200); do
    kill -0 "$desktop" 2>/dev/null || break
    sleep 0.05
  done
  kill "$desktop" 2>/dev/null
  wait "$desktop" 2>/dev/null
  # The bus's activated services belong to the desktop's user alone.
  if [ ${#as_user[@]} -gt 0 ]; then
    for pid in $(pgrep -u "$user"); do kill "$pid" 2>/dev/null; done
    [ "$(stat -c %U "$portal_file" 2>/dev/null)" = "$user" ] && rm -f "$portal_file"
  fi
  rm -rf "$dir"
}
trap 'stop_desktop; exit 143' TERM INT

if [ ! -s "$dir/desktop/env" ]; then
  rc=1
  if [ -e "$dir/desktop/env.started" ]; then
    echo "with-wayland: the desktop started, but its screenshot portal did not come up:" >&2
  elif kill -0 "$desktop" 2>/dev/null; then
    echo "with-wayland: the compositor did not start its session in time:" >&2
  else
    echo "with-wayland: SKIPPED: the headless compositor (sway) cannot run here:" >&2
    rc=77
  fi
  tail -n 40 "$dir/desktop.log" >&2
  stop_desktop
  exit $rc
fi

if [ -e "$1" ] && ! "${as_user[@]}" test -x "$1"; then
  echo "with-wayland: the user $user cannot run $1: the build and source trees must be" \
    "readable by other users" >&2
  stop_desktop
  exit 1
fi
# In the background, so that a signal to this script stops the command and the desktop at once.
"${as_user[@]}" env HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" \
  $(grep -v '^DESKTOP_SESSION_PID=' "$dir/desktop/env") "$@" &
command=$!
trap 'kill "$command" 2>/dev/null; wait "$command"; stop_desktop; exit 143' TERM INT
wait "$command"
rc=$?
if [ $rc -ne 0 ]; then
  echo "with-wayland: the desktop's log:" >&2
  tail -n 40 "$dir/desktop.log" >&2
fi
stop_desktop
exit $rc
