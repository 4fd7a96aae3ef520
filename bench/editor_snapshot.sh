#!/usr/bin/env bash
# The editor style's snapshot against the classic one: for every file of a
# folder of circuit files (its main circuit, else its first), the time of
#   velvis --style editor --screen fit --snapshot OUT.png FILE CIRCUIT
# over the time of the classic snapshot of the same circuit, and the median
# of those ratios; then the same for one large file, with the peak memory.
#   editor_snapshot.sh VELVIS CORPUS_DIR [LARGE.circ]
set -uo pipefail
velvis=$1 corpus=$2 large=${3:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The circuit drawn: <main name=...>, else the first <circuit name=...>.
circuit_of() {
  local name
  name=$(grep -o -m1 '<main name="[^"]*"' "$1" | sed 's/.*name="//; s/"$//')
  [ -n "$name" ] || name=$(grep -o -m1 '<circuit name="[^"]*"' "$1" | sed 's/.*name="//; s/"$//')
  printf '%s' "$name"
}

# Seconds (from the shell's clock, to the microsecond) and peak kilobytes of
# the best of three runs.
measure() {
  local best="" run start end
  for _ in 1 2 3; do
    start=$EPOCHREALTIME
    /usr/bin/time -o "$out/time" -f '%M' "$velvis" "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    run="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }') $(tail -1 "$out/time")"
    if [ -z "$best" ] || awk -v a="${run% *}" -v b="${best% *}" 'BEGIN { exit !(a < b) }'; then best=$run; fi
  done
  printf '%s' "$best"
}

ratios=()
for file in "$corpus"/*.circ; do
  name=$(circuit_of "$file")
  classic=$(measure --screen fit --snapshot "$out/c.png" "$file" "$name")
  editor=$(measure --style editor --screen fit --snapshot "$out/e.png" "$file" "$name")
  ratio=$(awk -v e="${editor% *}" -v c="${classic% *}" 'BEGIN { printf "%.2f", e / c }')
  ratios+=("$ratio")
  printf '%s\t%s\tclassic %ss %sKB\teditor %ss %sKB\tratio %s\n' "$(basename "$file")" "$name" \
    "${classic% *}" "${classic#* }" "${editor% *}" "${editor#* }" "$ratio"
done
printf 'median ratio over %d files: %s\n' "${#ratios[@]}" \
  "$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')"

if [ -n "$large" ]; then
  name=$(circuit_of "$large")
  classic=$(measure --screen fit --snapshot "$out/c.png" "$large" "$name")
  editor=$(measure --style editor --screen fit --snapshot "$out/e.png" "$large" "$name")
  printf '%s\t%s\tclassic %ss %sKB\teditor %ss %sKB\n' "$(basename "$large")" "$name" \
    "${classic% *}" "${classic#* }" "${editor% *}" "${editor#* }"
fi
