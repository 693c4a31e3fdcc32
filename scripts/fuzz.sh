#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time: fuzz.sh BUILD_DIR [SECONDS_EACH]
# Seeds come from tests/fuzz/corpus/<target>/ when present; new inputs go to a scratch folder,
# crashes to BUILD_DIR/fuzz-artifacts/<target>/. Fails when any target finds a crash.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${2:-${MARUNE_FUZZ_SECONDS:-60}}
case "$build" in /*) ;; *) build="$here/$build" ;; esac

targets=()
for binary in "$build"/tests/fuzz/*; do
  [ -f "$binary" ] && [ -x "$binary" ] && targets+=("$binary")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in $build/tests/fuzz (configure with -DMARUNE_FUZZ=ON)" >&2
  exit 1
fi

# The GUI libraries leak a little at start-up, outside the code under test.
if [ -f "$here/tests/fuzz/lsan.supp" ]; then
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tests/fuzz/lsan.supp}
fi

# Options of single targets. The course files need room for entity declarations with the
# references that blow them up.
target_options() {
  case "$1" in
    course_files_fuzz) echo "-max_len=262144" ;;
  esac
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The targets' own temporary folders go with the scratch folder, also after a crash.
export TMPDIR="$scratch/tmp"
mkdir -p "$TMPDIR"
failed=()
for binary in "${targets[@]}"; do
  name=$(basename "$binary")
  corpus="$scratch/$name"
  artifacts="$build/fuzz-artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  seeds="$here/tests/fuzz/corpus/$name"
  [ -d "$seeds" ] && cp -r "$seeds/." "$corpus/"
  read -ra options <<<"$(target_options "$name")"
  echo "== fuzz $name for ${seconds}s ${options[*]}"
  # Targets that open windows get a display of their own; the others do not mind one.
  if ! bash "$here/tests/support/with-display.sh" "$binary" "${options[@]}" \
      -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$corpus" >"$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log" >&2
    failed+=("$name")
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done )' "$scratch/$name.log"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes found by: ${failed[*]} (inputs in $build/fuzz-artifacts/)" >&2
  exit 1
fi
echo "fuzz: no crash in ${#targets[@]} target(s)"
