#!/usr/bin/env bash
# How fast --watch follows a saved change: the time from the save (the file
# written anew and renamed over it, as many editors save) to the line that
# says the new picture is written, for CHANGES saves one after another.
#   bench/watch_follow.sh VELVIS [CHANGES] [CIRCUIT_FILE]     (default 20; examples/showcase.circ)
# The window follows by the same watch and pass and then shows the screen;
# the tests only wait for it to follow at all. A measure, not a test: it
# asserts nothing, and its figures depend on the machine and its load. It
# includes the quiet period (50 ms) that a burst of changes must settle for.
set -euo pipefail
velvis=$1
changes=${2:-20}
root="$(cd "$(dirname "$0")/.." && pwd)"
source_file=${3:-$root/examples/showcase.circ}
work=$(mktemp -d "${TMPDIR:-/tmp}/velvis-watch-follow.XXXXXX")
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

circuit=$(sed -n 's/.*<circuit name="\([^"]*\)".*/\1/p' "$source_file" | head -n 1)
cp "$source_file" "$work/watched.circ"
: >"$work/out"
"$velvis" --watch --snapshot "$work/shot.png" "$work/watched.circ" "$circuit" >"$work/out" 2>"$work/err" &
pid=$!

lines() { wc -l <"$work/out"; }
# Waits for standard output to have $1 lines, polling without a pause for
# the finest reading; gives up after a minute.
await_lines() {
  local start=$SECONDS
  until [ "$(lines)" -ge "$1" ]; do
    [ $((SECONDS - start)) -lt 60 ] || { echo "watch_follow: no picture after 60 s" >&2; exit 1; }
  done
}

await_lines 3  # Load, Found, the first picture
times=()
for ((i = 1; i <= changes; i++)); do
  sed "/<circuit name=\"$circuit\">/a <wire from=\"(20,$((20 + 10 * i)))\" to=\"(300,$((20 + 10 * i)))\"/>" \
    "$source_file" >"$work/next.circ"
  before=$(date +%s%N)
  mv "$work/next.circ" "$work/watched.circ"
  await_lines $((3 + i))
  times+=($((($(date +%s%N) - before) / 1000)))
done

sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(sed -n "$(((changes + 1) / 2))p" <<<"$sorted")
printf 'watch follows a save in %d.%03d ms (median of %d), %d.%03d ms to %d.%03d ms, on %s (%s bytes)\n' \
  $((median / 1000)) $((median % 1000)) "$changes" \
  $(($(head -n 1 <<<"$sorted") / 1000)) $(($(head -n 1 <<<"$sorted") % 1000)) \
  $(($(tail -n 1 <<<"$sorted") / 1000)) $(($(tail -n 1 <<<"$sorted") % 1000)) \
  "$(basename "$source_file")" "$(stat -c %s "$source_file")"
