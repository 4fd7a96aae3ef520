#!/usr/bin/env bash
# The time of `velvis --site`: the site of the corpus's largest file (110
# circuits) written anew and then again over itself (nothing changed), and
# three sheets of 200 files made in a temporary folder, anew and again:
# copies of the small corpus files of at most three circuits (a lab's
# submissions), of all those of at most three circuits, and of every corpus
# file in turn (whole designs, 48 files 4 times over). Each the best of five runs, in seconds, with the
# peak memory in kilobytes.
#   site_bench.sh VELVIS CORPUS_DIR [STYLE]
set -uo pipefail
velvis=$1 corpus=$2 style=${3:-editor}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds and peak kilobytes of the best of five runs; `fresh` removes the
# site before each run.
measure() {
  local fresh=$1 site=$2 best="" run start end
  shift 2
  "$velvis" --site "$site" --style "$style" "$@" >/dev/null 2>&1  # warm the page cache and the fonts
  for _ in 1 2 3 4 5; do
    [ "$fresh" = fresh ] && rm -rf "$site"
    start=$EPOCHREALTIME
    /usr/bin/time -o "$work/time" -f '%M' "$velvis" --site "$site" --style "$style" "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    run="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }') $(tail -1 "$work/time")"
    if [ -z "$best" ] || awk -v a="${run% *}" -v b="${best% *}" 'BEGIN { exit !(a < b) }'; then best=$run; fi
  done
  echo "$best"
}

large="$corpus/16bitcpu--addons.circ"
[ -f "$large" ] || { echo "no $large" >&2; exit 1; }
pages=$("$velvis" --site "$work/large" --style "$style" "$large" | tail -1)
echo "style $style"
echo "110-circuit file ($pages)"
echo "  anew:      $(measure fresh "$work/large" "$large") (s, KB)"
echo "  unchanged: $(measure again "$work/large" "$large") (s, KB)"

# A sheet of 200 files, copies of `sources` in turn.
sheet() {
  local name=$1 i
  shift
  local -a sources=("$@")
  mkdir "$work/$name"
  for i in $(seq 1 200); do
    cp "${sources[$(( (i - 1) % ${#sources[@]} ))]}" "$work/$name/submission-$i.circ"
  done
  echo "sheet of 200 files, $name ($(du -sh "$work/$name" | cut -f 1))"
  echo "  anew:      $(measure fresh "$work/$name-site" "$work/$name"/*.circ) (s, KB)"
  echo "  unchanged: $(measure again "$work/$name-site" "$work/$name"/*.circ) (s, KB)"
}

# Submissions of a lab: the corpus files of at most three circuits and 64 KB
# (a whole processor in one circuit is not a lab's answer); then with those
# of any size.
mapfile -t small < <(for f in "$corpus"/*.circ; do
  [ "$(grep -c '<circuit name=' "$f")" -le 3 ] && [ "$(stat -c %s "$f")" -le 65536 ] && echo "$f"
done | sort)
sheet "submissions" "${small[@]}"
mapfile -t single < <(for f in "$corpus"/*.circ; do
  [ "$(grep -c '<circuit name=' "$f")" -le 3 ] && echo "$f"
done | sort)
sheet "few-circuits" "${single[@]}"
mapfile -t every < <(find "$corpus" -maxdepth 1 -name '*.circ' | sort)
sheet "whole-corpus" "${every[@]}"
