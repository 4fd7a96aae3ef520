#!/usr/bin/env bash
# The files the package carries besides the program: the Debian changelog made
# from NEWS, the licence texts of the copyright file against their sources,
# and the files that the installed README links and names.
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

# The installed README: every file it links or names is in the installation
# (a link to a picture of the source tree, or a script, that the package lacks).
# Installed into a folder of its own, as the package is made from.
work=$(mktemp -d /tmp/velvis-package-files-XXXXXX)
trap 'rm -rf "$work"' EXIT
if cmake --install "$binary_dir" --prefix "$work/usr" >"$work/install.log" 2>&1; then
  doc="$work/usr/share/doc/velvis"
  readme="$doc/README.md"
  if [ -f "$readme" ]; then
    while IFS= read -r target; do
      case "$target" in http://* | https://* | mailto:*) continue ;; esac
      [ -e "$doc/$target" ] || fail "the installed README links '$target', which the package lacks"
    done < <(grep -o '](\([^)]*\))' "$readme" | sed 's/^](\(.*\))$/\1/')
    # Paths in `code`: absolute ones in the installation, relative ones beside the README.
    while IFS= read -r named; do
      case "$named" in
        *velvis-window.so) [ -f "$binary_dir/velvis-window.so" ] || continue ;;  # a build without the window
      esac
      case "$named" in
        /usr/*) [ -e "$work$named" ] || fail "the installed README names '$named', which the package lacks" ;;
        /* | ~* | -* | *%*) ;;
        */*) [ -e "$doc/$named" ] || fail "the installed README names '$named', which the package lacks" ;;
      esac
    done < <(grep -o '`[^` ]*`' "$readme" | tr -d '`')
  else
    fail "no README installed in /usr/share/doc/velvis"
  fi
else
  cat "$work/install.log"
  fail "cmake --install failed"
fi

[ "$failures" -eq 0 ] || { echo "$failures package file checks failed"; exit 1; }
echo "package files: the changelog, the licence texts and the README's files agree with their sources"
