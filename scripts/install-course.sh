#!/usr/bin/env bash
# Installs the built host, its Ruffle files and the course movie into a course folder:
# install-course.sh BUILD_FOLDER COURSE_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
course=$2
install -m 0755 "$here/$build/app/marune" "$course/marune"
if [ -f "$here/$build/sample-course/version.txt" ]; then
  install -m 0644 "$here/$build/sample-course/version.txt" "$course/version.txt"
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
