#!/usr/bin/env bash
# The files the package carries besides the program: the Debian changelog made
# from NEWS, and the licence texts of the copyright file against their sources.
#   package_files_test.sh SOURCE_DIR BINARY_DIR VERSION FONT_HEADER
set -uo pipefail
source_dir=$1
binary_dir=$2
version=$3
font_header=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The changelog: one entry per release of NEWS, newest first, that dpkg reads.
changelog=$binary_dir/changelog
if command -v dpkg-parsechangelog >/dev/null; then
  newest=$(dpkg-parsechangelog -l "$changelog" -S Version 2>&1)
  [ "$newest" = "$version" ] || fail "the changelog's newest version is '$newest', not $version"
  versions=$(dpkg-parsechangelog -l "$changelog" --format rfc822 --all -S Version 2>&1 | grep -v '^$' | tr '\n' ' ')
  expected=$(sed -n 's/^Version \([0-9.]*\) (.*$/\1/p' "$source_dir/NEWS" | tr '\n' ' ')
  [ "$versions" = "$expected" ] || fail "the changelog has versions '$versions', NEWS has '$expected'"
else
  echo "dpkg-parsechangelog is missing (dpkg-dev): the changelog is not checked"
fi
[ -f "$binary_dir/changelog.gz" ] && ! zcat "$binary_dir/changelog.gz" | cmp -s - "$changelog" &&
  fail "changelog.gz is not the changelog"

# The text of the stand-alone License paragraph of the copyright file, its
# leading spaces and the "." of empty lines taken away.
licenceText() {
  awk -v name="$1" 'BEGIN { RS = "" } $0 ~ "^License: " name "\n" { sub(/^[^\n]*\n/, ""); print }' \
    "$source_dir/packaging/copyright" | sed 's/^ //;s/^\.$//'
}
# MIT's permission notice, as LICENSE has it after its copyright line.
expat=$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE")
[ "$(licenceText Expat)" = "$expat" ] || fail "the copyright file's Expat text is not that of LICENSE"
# The font's licence as its header states it.
zlib=$(sed -n '/^This software is provided/,/^distribution\./p' "$font_header")
[ "$(licenceText Zlib)" = "$zlib" ] || fail "the copyright file's Zlib text is not that of $font_header"
grep -q "^Copyright: 2026 velvis maintainers" "$source_dir/packaging/copyright" ||
  fail "the copyright file does not name velvis's copyright"
grep -q "^Copyright (c) 2026 velvis maintainers$" "$source_dir/LICENSE" || fail "LICENSE names no copyright holder"

[ "$failures" -eq 0 ] || { echo "$failures package file checks failed"; exit 1; }
echo "package files: the changelog and the licence texts agree with their sources"
