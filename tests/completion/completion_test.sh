#!/usr/bin/env bash
# The bash completion of velvis, in a non-interactive shell: what it offers
# for each kind of word, the circuit names read by velvis itself.
#   completion_test.sh VELVIS_BINARY SOURCE_DIR
set -uo pipefail
velvis=$1
script=$2/completion/velvis
keys_source=$2/src/platform/keys.cpp
failures=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub "my dir"
touch shot.png notes.txt rules.json sub/inner.circ sub/LOUD.CIRC
printf '<circuit name="dashed">\n</circuit>\n' >-odd.circ
printf '<circuit name="Bus:8 wide">\n</circuit>\n<circuit name="x=y">\n</circuit>\n<circuit name="a$b">\n</circuit>\n' >odd.circ
cat >f.circ <<'CIRC'
<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<project source="2.7.1" version="1.0">
  <circuit name="main">
  </circuit>
  <circuit name="4 Bit Kaydedici">
  </circuit>
  <circuit name="Bob's adder">
  </circuit>
  <circuit name="say &quot;hi&quot;">
  </circuit>
</project>
CIRC
# CRLF line ends, and a name that f.circ has too.
printf '<project>\r\n<circuit name="main">\r\n</circuit>\r\n<circuit name="only new">\r\n</circuit>\r\n' >"my dir/g.circ"

# shellcheck source=/dev/null
source "$script"

# What the completion offers at the end of a command line typed as it
# stands (quotes and all): the text readline would put after what it keeps
# of the last word, one candidate per line, sorted.
offered() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    COMP_WORDS=()
    COMP_CWORD=0
    COMPREPLY=()
    _velvis velvis "" "" 2>/dev/null
    ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

# expect "what it shows" "expected lines" "command line"
expect() {
    local got
    got=$(offered "$3")
    if [ "$got" != "$2" ]; then
        echo "FAIL: $1: for [$3] expected:"
        printf '%s\n' "$2" | sed 's/^/    /'
        echo "  got:"
        printf '%s\n' "$got" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}

nl=$'\n'
registered=$(complete -p velvis)
[ "$registered" = "complete -F _velvis velvis" ] ||
    { echo "FAIL: complete -p velvis says: $registered"; failures=$((failures + 1)); }

# Options, also those of the features to come.
expect "options beginning --s" "--scale$nl--screen$nl--site$nl--snapshot$nl--style" 'velvis --s'
expect "every option" "$(printf '%s\n' -- --all --antialias --buses --check --circuit --diff --diff-colours --format --gates --help --inventory --keys --output --report --scale --screen --site --snapshot --style --version --watch | LC_ALL=C sort)" 'velvis --'
# The values of the editor style's options, also after "=", and their words
# stepped over as values, not taken for the file.
expect "--style" "classic${nl}editor" 'velvis --style '
expect "--format" "csv${nl}json${nl}text" 'velvis --format '
expect "--diff-colours" "blue-orange${nl}red-green" 'velvis --diff-colours '
expect "--style=e" "editor" 'velvis --style=e'
expect "--gates" "rectangular" 'velvis --gates r'
expect "--buses" "thick${nl}thin" 'velvis --buses th'
expect "--scale" "4" 'velvis --scale 4'
# Option values: key names after the last comma, also after --keys=, where
# readline keeps the "--keys=".
expect "a second key" "right,right" 'velvis --keys right,ri'
expect "a key after --keys=" "up,down" 'velvis --keys=up,do'
expect "a key right after --keys=" "end${nl}enter${nl}esc" 'velvis --keys=e'
expect "the function keys" "$(printf 'f%s\n' 1 10 11 12 | LC_ALL=C sort)" 'velvis --keys f1'
# Every name of the key table, and no other.
expect "every key name" "$(grep -o '{"[a-z0-9]*", {' "$keys_source" | cut -d'"' -f2 | LC_ALL=C sort)" 'velvis --keys '
expect "--screen fit" "fit" 'velvis --screen f'
expect "--screen=fit" "fit" 'velvis --screen=f'
expect "a folder for --site" "sub" 'velvis --site s'
expect "a folder for --site=" "my dir" 'velvis --site=m'
expect "with --site, a file after files, not a circuit" "f.circ" 'velvis --site out odd.circ f'
expect "a file for --snapshot" "shot.png" 'velvis --snapshot sh'
expect "a file for --snapshot=" "shot.png" 'velvis --snapshot=sh'
# The circuit file: .circ files and folders only.
expect "the first argument" "-odd.circ${nl}f.circ${nl}my dir${nl}odd.circ${nl}sub" 'velvis '
expect ".circ files in a folder, in any case" "sub/LOUD.CIRC${nl}sub/inner.circ" 'velvis sub/'
expect "a file after an option's value" "f.circ" 'velvis --keys up f'
expect "a file name with a space, escaped" "my dir/g.circ" 'velvis my\ dir/'
expect "a file name in an open quote" "my dir/g.circ" 'velvis "my dir/'
# The circuit names of that file, as velvis lists them.
expect "every circuit name" "4 Bit Kaydedici${nl}Bob's adder${nl}main${nl}say &quot;hi&quot;" "$velvis f.circ "
expect "a name with a quote" "Bob's adder" "$velvis f.circ Bo"
expect "a name with spaces, its quote open" "4 Bit Kaydedici" "$velvis f.circ \"4 B"
expect "a name with spaces, escaped" "4 Bit Kaydedici" "$velvis f.circ 4\\ Bit"
expect "a name as the file holds its entities" "say &quot;hi&quot;" "$velvis f.circ sa"
expect "a quoted file name with CRLF lines" "only new" "$velvis 'my dir/g.circ' o"
expect "a file name with a backslash" "main" "$velvis my\\ dir/g.circ m"
expect "names after options and their values" "main" "$velvis --snapshot x.png --screen=640x350 f.circ m"
expect "names after --style and --scale values" "main" "$velvis --style editor --scale 2 f.circ m"
expect "names after --" "main" "$velvis -- f.circ m"
expect "names of a file that looks like an option, after --" "dashed" "$velvis -- -odd.circ "
HOME=$work expect "names of a file under ~/" "main" "$velvis ~/f.circ m"
PATH="$(dirname "$velvis"):$PATH" expect "velvis found on PATH" "main" 'velvis f.circ m'
# Characters of COMP_WORDBREAKS typed as they stand: readline keeps what comes
# before the last of them, so only the rest is offered.
expect "a name after its colon" "8 wide" "$velvis odd.circ Bus:"
expect "a name after its equals sign" "y" "$velvis odd.circ x="
expect "a whole name with a colon" "Bus:8 wide" "$velvis odd.circ Bu"
# Readline would leave a $ unquoted: quoted here.
expect "a name with a dollar sign" 'a\$b' "$velvis odd.circ a"
expect "a name with a dollar sign in single quotes" 'a$b' "$velvis odd.circ 'a"
expect "nothing after the circuit name" "" "$velvis f.circ main "
expect "no name with --all" "" "$velvis --all --snapshot 'out/%c.png' f.circ "
expect "no names from a missing file" "" "$velvis nosuch.circ "
# --inventory and --check: every argument a file, their options' values.
expect "a file after a file of --inventory" "f.circ" "$velvis --inventory odd.circ f"
expect "a file after the rules of --check" "f.circ" "$velvis --check rules.json odd.circ f"
expect "a rules file for --check" "rules.json" 'velvis --check r'
expect "JSON files and folders for --check=" "my dir${nl}rules.json${nl}sub" 'velvis --check='
expect "the formats of --inventory" "csv${nl}json" 'velvis --inventory --format '
expect "the formats of --check" "json${nl}text" 'velvis --check rules.json --format='
expect "a file for --output" "notes.txt" 'velvis --inventory --output n'
expect "a circuit of the files before for --circuit" "Bob's adder" "$velvis --inventory f.circ --circuit B"
# --diff: two files, then the names of both, each once.
expect "the second file of --diff" "-odd.circ${nl}f.circ${nl}my dir${nl}odd.circ${nl}sub" "$velvis --diff f.circ "
expect "a name of both files of --diff, once" "main" "$velvis --diff f.circ my\\ dir/g.circ m"
expect "the names of both files of --diff" "4 Bit Kaydedici${nl}Bob's adder${nl}main${nl}only new${nl}say &quot;hi&quot;" \
    "$velvis --diff f.circ my\\ dir/g.circ "

# The same through readline itself: an interactive bash in a terminal of
# `script` (util-linux), Tab pressed where the line has \t, then the words
# that the shell would run, printed. This shows readline's own quoting.
typedInBash() {
    printf 'source %q\n%s\001printf "[%%s]" \nexit\n' "$script" "$1" |
        env TERM=dumb INPUTRC=/dev/null HOME="$work" PATH="$(dirname "$velvis"):$PATH" \
            timeout 60 script -qc "bash --norc --noprofile -i" /dev/null 2>&1 |
        tr -d '\r' | grep -ao '\[velvis\]\(\[[^]]*\]\)*' | tail -n 1
}
expectInBash() {
    local got
    got=$(typedInBash "$2")
    [ "$got" = "$3" ] || { echo "FAIL: $1 in bash: typed [$2], the shell got $got, not $3"; failures=$((failures + 1)); }
}
if command -v script >/dev/null; then
    expectInBash "a name with a quote" $'velvis f.circ Bo\t' "[velvis][f.circ][Bob's adder]"
    expectInBash "a name with a quote, in an open quote" $'velvis f.circ \'Bo\t' "[velvis][f.circ][Bob's adder]"
    expectInBash "a name with spaces, in an open quote" $'velvis f.circ "4 B\t' "[velvis][f.circ][4 Bit Kaydedici]"
    expectInBash "a name with its entities" $'velvis f.circ sa\t' "[velvis][f.circ][say &quot;hi&quot;]"
    expectInBash "a name after its colon" $'velvis odd.circ Bus:\t' "[velvis][odd.circ][Bus:8 wide]"
    expectInBash "a name with a dollar sign" $'velvis odd.circ a\t' "[velvis][odd.circ][a\$b]"
    expectInBash "a folder, then a file in it" $'velvis my\tg\t' "[velvis][my dir/g.circ]"
    expectInBash "a second key after --keys=" $'velvis --keys=right,ri\t' "[velvis][--keys=right,right]"
else
    echo "script (util-linux) is missing: completion through readline is not checked"
fi

[ "$failures" -eq 0 ] || { echo "$failures completion cases failed"; exit 1; }
echo "completion: every case passed"
