#!/usr/bin/env bash
# The inventory and the check as whole processes, against drawing the same
# files, wall time, median of RUNS runs each (9 unless told):
#   bench/inventory_processes.sh VELVIS CORPUS_DIR [RUNS]
#   inventory/corpus   velvis --inventory over every file of CORPUS_DIR, one call
#   check/corpus       velvis --check docs/check-rules.example.json over them, one call
#   classic-all/corpus velvis --all --snapshot of each file (a process a file)
#   editor-all/corpus  velvis --style editor --all --snapshot of each file
#   inventory/class200 velvis --inventory over 200 copies of the corpus files
#                      (cycled, in a temporary folder removed at the end), one call
#   check/class200     velvis --check over those 200 copies, one call
set -uo pipefail
velvis=$1
corpus=$2
runs=${3:-9}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
rules=$source_dir/docs/check-rules.example.json

mapfile -t files < <(find "$corpus" -maxdepth 1 -name '*.circ' | LC_ALL=C sort)
((${#files[@]} > 0)) || { echo "no circuit files in $corpus" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/class" "$work/pictures"
for ((i = 0; i < 200; i++)); do
    cp "${files[i % ${#files[@]}]}" "$(printf '%s/class/student-%03d.circ' "$work" "$i")"
done
class=("$work"/class/*.circ)
cat "${files[@]}" "${class[@]}" >/dev/null  # the page cache warm

inventory_corpus() { "$velvis" --inventory "${files[@]}" >/dev/null; }
check_corpus() { "$velvis" --check "$rules" "${files[@]}" >/dev/null; }
classic_all() {
    local file
    for file in "${files[@]}"; do "$velvis" --all --snapshot "$work/pictures/%f-%n.png" "$file" >/dev/null 2>&1; done
}
editor_all() {
    local file
    for file in "${files[@]}"; do
        "$velvis" --style editor --all --snapshot "$work/pictures/%f-%n.png" "$file" >/dev/null 2>&1
    done
}
inventory_class() { "$velvis" --inventory "${class[@]}" >/dev/null; }
check_class() { "$velvis" --check "$rules" "${class[@]}" >/dev/null; }

# The median wall time of `runs` calls of $1, in milliseconds.
median_ms() {
    local times=() start end
    for ((r = 0; r < runs; r++)); do
        start=$EPOCHREALTIME
        "$1"
        end=$EPOCHREALTIME
        times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }')")
    done
    printf '%s\n' "${times[@]}" | LC_ALL=C sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

echo "files: ${#files[@]} of $corpus ($(cat "${files[@]}" | wc -c) bytes), 200 copies; median of $runs runs"
for case in inventory_corpus check_corpus classic_all editor_all inventory_class check_class; do
    printf '%-18s %10s ms\n' "$case" "$(median_ms "$case")"
done
