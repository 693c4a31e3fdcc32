#!/usr/bin/env bash
# Installs everything the host needs to build, run and test, on a Debian machine, as root.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake pkg-config git clang libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools
  zlib1g-dev libxml2-dev libjpeg62-turbo-dev libjpeg-turbo-progs libx11-dev libxrandr-dev
  libxext-dev
  libgtest-dev libgmock-dev googletest
  xdg-utils lame
  xvfb xauth x11-utils xdotool pulseaudio pulseaudio-utils
  openbox
  # The Wayland desktop of the tests: a headless compositor with Xwayland and the screenshot
  # portal (its frontend exports Screenshot only where a backend declares the access dialog).
  sway xwayland dbus-daemon libglib2.0-bin pipewire grim procps
  xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk
  # Chinese in the movie's device text and the host's boxes: simplified-Chinese forms in sans,
  # serif and mono faces, one for each of Flash's generic device fonts.
  fonts-noto-cjk
)

# Node.js and npm fetch Ruffle; a machine that already has them keeps its own.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]}; run this script as root" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Ruffle, pinned by the committed lock file.
if [ ! -f "$here/third_party/ruffle/node_modules/@ruffle-rs/ruffle/ruffle.js" ]; then
  (cd "$here/third_party/ruffle" && npm ci --no-audit --no-fund --loglevel=error)
fi
