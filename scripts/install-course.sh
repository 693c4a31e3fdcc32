#!/usr/bin/env bash
# Installs the built host into a course folder: install-course.sh BUILD_FOLDER COURSE_FOLDER
# [--demo-movie]. The folder gets the host, Ruffle's files, the converter bin/wavToMp3.exe that
# hands its work to lame, a temp/ folder, the launcher start-course and a desktop entry for it;
# with --demo-movie also the sample course's movie. The course's own files stay as they are.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
course=$(cd "$2" && pwd)
demo=${3:-}
case "$build" in /*) ;; *) build="$here/$build" ;; esac

install -m 0755 "$build/app/marune" "$course/marune"
if [ "$demo" = "--demo-movie" ]; then
  install -m 0644 "$build/sample-course/version.txt" "$course/version.txt"
fi

# The player page loads ruffle.js, which loads one of its core scripts and wasm builds; the
# licences go with them.
ruffle="$here/third_party/ruffle/node_modules/@ruffle-rs/ruffle"
if [ ! -f "$ruffle/ruffle.js" ]; then
  echo "install-course: Ruffle is missing; run scripts/install-deps.sh" >&2
  exit 1
fi
rm -rf "$course/ruffle"
install -d "$course/ruffle"
for file in "$ruffle"/ruffle.js "$ruffle"/core.ruffle.*.js "$ruffle"/*.wasm "$ruffle"/LICENSE_*; do
  install -m 0644 "$file" "$course/ruffle/"
done

# A course made for Windows brings a converter that cannot run here: it is kept aside once.
converter="$course/bin/wavToMp3.exe"
bundled="$here/sample-course/bin/wavToMp3.exe"
if [ -f "$converter" ] && ! cmp -s "$converter" "$bundled" && [ ! -e "$converter.windows" ]; then
  mv "$converter" "$converter.windows"
fi
install -d "$course/bin" "$course/temp"
install -m 0755 "$bundled" "$converter"

# The launcher: the course's converter first on PATH, the host started from its own folder, as
# the host expects (it hands the converter paths relative to it).
cat >"$course/start-course" <<'LAUNCHER'
#!/bin/sh
course=$(cd "$(dirname "$0")" && pwd) || exit 1
cd "$course" || exit 1
PATH="$course/bin:$PATH" exec ./marune
LAUNCHER
chmod 0755 "$course/start-course"

name=$(basename "$course")
cat >"$course/$name.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=$name
Comment=MaRuNe language course
Exec="$course/start-course"
Path=$course
Terminal=false
Categories=Education;Languages;
ENTRY
chmod 0755 "$course/$name.desktop"
