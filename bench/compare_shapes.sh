#!/usr/bin/env bash
# Checks that two builds draw every benchmark shape alike: the snapshot bytes,
# console output and exit status of NEW and OLD over a generated file of each
# shape, with no keys and with scrolls.
#
#   bench/compare_shapes.sh NEW_VELVIS OLD_VELVIS GENERATOR [SIZE]   (SIZE default 100M)
#
# Prints a DIFF line for each difference and ends with 1 if there was one.
set -euo pipefail
new="$1" old="$2" generator="$3" size="${4:-100M}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/velvis-shapes.XXXXXX")"
trap 'rm -rf "$work"' EXIT
corpus="$root/../shared/corpus"
differences=0
for shape in mixed wire-dense component-dense wire-grid project crlf long-lines corpus; do
  circuit=main extra=()
  if [ "$shape" = corpus ]; then
    [ -d "$corpus" ] || continue
    circuit=corpus-last extra=("--corpus=$corpus")
  fi
  "$generator" "--shape=$shape" "${extra[@]}" "$size" "$work/file.circ"
  for keys in "" right,down,down,right,right,x down,down,down,down,down,down,down,down,down,down,x; do
    key_flags=()
    if [ -n "$keys" ]; then key_flags=(--keys "$keys"); fi
    status_old=0 status_new=0
    "$old" --snapshot "$work/old.png" "${key_flags[@]}" "$work/file.circ" "$circuit" >"$work/old.out" 2>&1 || status_old=$?
    "$new" --snapshot "$work/new.png" "${key_flags[@]}" "$work/file.circ" "$circuit" >"$work/new.out" 2>&1 || status_new=$?
    sed -i "s#$work/##" "$work/old.out" "$work/new.out"
    if [ "$status_old" != "$status_new" ] || ! cmp -s "$work/old.png" "$work/new.png" ||
      ! cmp -s "$work/old.out" "$work/new.out"; then
      echo "DIFF $shape keys '$keys': status $status_old and $status_new"
      differences=$((differences + 1))
    else
      echo "same $shape keys '$keys' ($(stat -c %s "$work/new.png") bytes of PNG)"
    fi
  done
done
[ "$differences" = 0 ]
