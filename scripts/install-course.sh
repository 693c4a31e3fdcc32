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
