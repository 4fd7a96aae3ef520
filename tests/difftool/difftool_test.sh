#!/usr/bin/env bash
# velvis-difftool in a real git repository: two commits of a circuit file,
# git difftool writing the pictures of the changed circuits, and git diff
# printing the summary through the script as its external diff.
#   difftool_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2
tool=$build/velvis-difftool

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v git >/dev/null || { echo "git is not installed: skipped"; exit 77; }
command -v convert >/dev/null || { echo "ImageMagick is not installed: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo=$work/repo
shots=$work/pictures
mkdir -p "$repo/boards"
cd "$repo" || fail "no repository folder"
export GIT_CONFIG_NOSYSTEM=1 HOME=$work
git init -q . && git config user.name test && git config user.email test@example.invalid || fail "git init"

# The first version: the bundled example. The second: its OR gate moved down
# by 10 with its wires, HalfAdder unchanged, a circuit "new one" added.
cp "$source/examples/showcase.circ" boards/adder.circ
git add boards/adder.circ && git commit -qm first || fail "first commit"
sed -e 's|(540,250)" to="(550,250)|(540,260)" to="(550,260)|' -e 's|to="(550,250)"|to="(550,260)"|' \
    -e 's|loc="(540,250)" name="OR Gate"|loc="(540,260)" name="OR Gate"|' \
    -e 's|</project>|  <circuit name="new one">\n    <wire from="(10,10)" to="(90,10)"/>\n  </circuit>\n</project>|' \
    "$source/examples/showcase.circ" > boards/adder.circ
git commit -qam second || fail "second commit"

git config difftool.velvis.cmd "'$tool' --snapshot '$shots' \"\$LOCAL\" \"\$REMOTE\" \"\$MERGED\""
git config difftool.velvis.trustExitCode true
git difftool --no-prompt --tool=velvis HEAD~1 HEAD -- boards/adder.circ > "$work/difftool.out" 2>&1 \
  || fail "git difftool: $(cat "$work/difftool.out")"

# A picture for each changed circuit, none for the unchanged one.
folder=$shots/boards/adder.circ
[ -f "$folder/main.png" ] || fail "no picture of main: $(find "$shots"; cat "$work/difftool.out")"
[ -f "$folder/new_one.png" ] || fail "no picture of the added circuit: $(find "$shots")"
[ ! -e "$folder/HalfAdder.png" ] || fail "a picture of the unchanged circuit"
[ "$(find "$shots" -type f | wc -l)" -eq 2 ] || fail "other files written: $(find "$shots")"

# Each picture is what velvis --diff draws for the two versions, each circuit whole.
git show HEAD~1:boards/adder.circ > "$work/old.circ"
git show HEAD:boards/adder.circ > "$work/new.circ"
for circuit in main "new one"; do
  "$build/velvis" --diff --screen fit --snapshot "$work/expected.png" "$work/old.circ" "$work/new.circ" "$circuit" >/dev/null
  [ $? -eq 1 ] || fail "velvis --diff does not see a difference in $circuit"
  cmp -s "$work/expected.png" "$folder/$(echo "$circuit" | tr ' ' _).png" || fail "the picture of $circuit differs"
done

# main shows red and green, and the amber mark of its moved gate; the added circuit green only.
colours() { convert "$1" -format %c histogram:info:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' '; }
[ "$(colours "$folder/main.png")" = "#000000 #00AA00 #AA0000 #AA5500 #FFFFFF " ] || fail "colours of main: $(colours "$folder/main.png")"
[ "$(colours "$folder/new_one.png")" = "#00AA00 #FFFFFF " ] || fail "colours of new one: $(colours "$folder/new_one.png")"

# git diff through the script as its external diff: the summary.
git -c diff.external="$tool" diff HEAD~1 HEAD -- boards/adder.circ > "$work/diff.out" 2>&1 || fail "git diff: $(cat "$work/diff.out")"
expected=$(printf '%s\n' "diff --velvis a/boards/adder.circ b/boards/adder.circ" "!	main" "+	new one" \
  "main: 1 moved, wires -2 +2" "new one: wires -0 +1")
[ "$(cat "$work/diff.out")" = "$expected" ] || fail "git diff printed: $(cat "$work/diff.out")"

# A commit that only reorders lines changes no picture: nothing is written or printed.
rm -rf "$shots"
{ head -n 13 boards/adder.circ; sed -n 15p boards/adder.circ; sed -n 14p boards/adder.circ; tail -n +16 boards/adder.circ; } \
  > "$work/reordered.circ"
cp "$work/reordered.circ" boards/adder.circ
git commit -qam reordered || fail "third commit"
git difftool --no-prompt --tool=velvis HEAD~1 HEAD -- boards/adder.circ >/dev/null 2>&1 || fail "git difftool, reordered"
[ ! -e "$shots/boards/adder.circ/main.png" ] || fail "a picture of a reordered file"
[ -z "$(git -c diff.external="$tool" diff HEAD~1 HEAD -- boards/adder.circ)" ] || fail "git diff, reordered"
# A folder whose name holds a '%' is a folder, not a pattern for velvis.
"$tool" --snapshot "$work/odd%c" "$work/old.circ" "$work/new.circ" boards/adder.circ > "$work/odd.out" \
  || fail "difftool into a folder with a '%': $(cat "$work/odd.out")"
[ -f "$work/odd%c/boards/adder.circ/main.png" ] || fail "no picture under the folder with a '%': $(find "$work" -name '*.png')"
[ "$(cut -f1 "$work/odd.out" | tr '\n' ,)" = "main,new one," ] || fail "difftool printed: $(cat "$work/odd.out")"
# A commit that changes two circuits, one of them only beyond the corner of
# the first 640 x 350 screen (a gate moved at x 900) and one by a label
# alone, which the classic picture does not show (~): both are reported,
# and each is pictured whole.
two_circuits() {
  printf '%s\n' '<?xml version="1.0" encoding="UTF-8" standalone="no"?>' '<project source="2.7.1" version="1.0">' \
    '  <lib desc="#Wiring" name="0"/>' '  <lib desc="#Gates" name="1"/>' '  <main name="near"/>' \
    '  <circuit name="near">' '    <wire from="(20,50)" to="(100,50)"/>' \
    "    <comp lib=\"1\" loc=\"(200,60)\" name=\"AND Gate\"><a name=\"label\" val=\"$1\"/></comp>" '  </circuit>' \
    '  <circuit name="far">' '    <wire from="(20,50)" to="(100,50)"/>' \
    "    <comp lib=\"1\" loc=\"($2,500)\" name=\"OR Gate\"/>" '  </circuit>' '</project>'
}
rm -rf "$shots"
two_circuits R 900 > boards/two.circ
git add boards/two.circ && git commit -qm "two circuits" || fail "commit of two circuits"
two_circuits R-type 960 > boards/two.circ
git commit -qam "both changed" || fail "commit of both changed"
git -c diff.external="$tool" diff HEAD~1 HEAD -- boards/two.circ > "$work/two.out" 2>&1 || fail "git diff: $(cat "$work/two.out")"
expected=$(printf '%s\n' "diff --velvis a/boards/two.circ b/boards/two.circ" "~	near" "!	far" \
  'near: 1 changed (label "R" -> "R-type"), wires -0 +0' "far: 1 moved, wires -0 +0")
[ "$(cat "$work/two.out")" = "$expected" ] || fail "git diff of two circuits printed: $(cat "$work/two.out")"
git difftool --no-prompt --tool=velvis HEAD~1 HEAD -- boards/two.circ > "$work/two-tool.out" 2>&1 \
  || fail "git difftool of two circuits: $(cat "$work/two-tool.out")"
git show HEAD~1:boards/two.circ > "$work/two-old.circ"
git show HEAD:boards/two.circ > "$work/two-new.circ"
for circuit in near far; do
  picture=$shots/boards/two.circ/$circuit.png
  [ -f "$picture" ] || fail "no picture of $circuit: $(find "$shots")"
  "$build/velvis" --diff --screen fit --snapshot "$work/two-expected.png" "$work/two-old.circ" "$work/two-new.circ" \
    "$circuit" >/dev/null
  cmp -s "$work/two-expected.png" "$picture" || fail "the picture of $circuit is not the whole circuit's"
done
width=$(identify -format %w "$shots/boards/two.circ/far.png")
[ "$width" -gt 640 ] || fail "the picture of far is $width pixels wide: not the whole circuit"

# The windows name each side by its file in the repository and the commit
# that gave it those bytes, not by git's temporary file: a velvis beside a
# copy of the tool lists with the real one and notes the names it is given.
fake=$work/fake
mkdir -p "$fake" && cp "$tool" "$fake/velvis-difftool" || fail "no copy of the tool"
cat >"$fake/velvis" <<FAKE
#!/bin/sh
[ \$# -eq 4 ] && exec "$build/velvis" "\$@"
printf '%s vs %s\n' "\$(basename -- "\$5")" "\$(basename -- "\$6")" >>"$work/titles"
FAKE
chmod +x "$fake/velvis"
git config difftool.fake.cmd "'$fake/velvis-difftool' \"\$LOCAL\" \"\$REMOTE\" \"\$MERGED\""
git difftool --no-prompt --tool=fake HEAD~1 HEAD -- boards/two.circ >/dev/null 2>&1 || fail "git difftool with names"
named="two.circ at $(git rev-parse --short HEAD~1) vs two.circ at $(git rev-parse --short HEAD)"
[ "$(cat "$work/titles")" = "$(printf '%s\n%s' "$named" "$named")" ] || fail "the sides were named: $(cat "$work/titles")"

echo "velvis-difftool works with git difftool and git diff"
