#!/usr/bin/env bash
# Builds the host and puts it into a course folder of one's own: setup-course.sh COURSE_FOLDER
# The folder holds the course: its movie version.txt and conf/ (common.xml, language/).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: setup-course.sh COURSE_FOLDER (an existing folder holding the course)" >&2
  exit 1
fi
course=$(cd "$1" && pwd)
for file in version.txt conf/common.xml; do
  [ -f "$course/$file" ] || echo "setup-course: warning: $course/$file is missing" >&2
done

bash "$here/scripts/build.sh" build-run -DMARUNE_TESTS=OFF
bash "$here/scripts/install-course.sh" build-run "$course"
name=$(basename "$course")
echo "setup-course: start the course with $course/start-course"
echo "setup-course: for the desktop's menu: cp \"$course/$name.desktop\" ~/.local/share/applications/"
