#!/usr/bin/env bash
# Checks that two builds draw every circuit of the corpus and examples/ alike
# in the editor style: `--all` pictures as PNG and SVG, on the default screen
# and with --screen fit, each byte for byte, with the console output and
# exit status of each run.
#
#   bench/compare_editor_pictures.sh NEW_VELVIS OLD_VELVIS
#
# Prints a DIFF line for each difference and ends with 1 if there was one.
set -uo pipefail
new="$1" old="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/velvis-editor-pictures.XXXXXX")"
trap 'rm -rf "$work"' EXIT
files=("$root"/examples/*.circ)
if [ -d "$root/../shared/corpus" ]; then files+=("$root"/../shared/corpus/*.circ); fi
differences=0 pictures=0
for file in "${files[@]}"; do
  for screen in "" fit; do
    for format in png svg; do
      screen_flags=()
      if [ -n "$screen" ]; then screen_flags=(--screen "$screen"); fi
      for side in old new; do
        rm -rf "$work/$side" && mkdir "$work/$side"
        status=0
        "${!side}" --all --style editor "${screen_flags[@]}" --snapshot "$work/$side/%n.$format" "$file" \
          >"$work/$side.out" 2>&1 || status=$?
        sed -i "s#$work/$side/##g" "$work/$side.out"
        echo "status $status" >>"$work/$side.out"
      done
      if ! diff -r -q "$work/old" "$work/new" >/dev/null || ! cmp -s "$work/old.out" "$work/new.out"; then
        echo "DIFF $(basename "$file") screen '${screen:-default}' $format"
        differences=$((differences + 1))
      fi
      pictures=$((pictures + $(find "$work/new" -type f | wc -l)))
    done
  done
done
echo "$pictures pictures compared, $differences runs differ"
[ "$differences" = 0 ]
