#!/usr/bin/env bash
# scripts/run in a tree of its own, with the bootstrap, cmake and velvis
# stubbed: which arguments reach velvis, and what it says while it builds.
#   run_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d /tmp/velvis-run-XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir -p "$work/tree/scripts" "$work/bin"
cp "$source_dir/scripts/run" "$work/tree/scripts/run"
printf '#!/bin/sh\n' >"$work/tree/scripts/bootstrap"
# The stub build leaves a velvis that prints its arguments, one a line.
cat >"$work/bin/cmake" <<'STUB'
#!/bin/sh
case "$*" in
  *--build*)
    mkdir -p "$STUB_ROOT/build"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@"\n' >"$STUB_ROOT/build/velvis"
    chmod +x "$STUB_ROOT/build/velvis"
    ;;
esac
STUB
chmod +x "$work/tree/scripts/bootstrap" "$work/tree/scripts/run" "$work/bin/cmake"
export STUB_ROOT="$work/tree" PATH="$work/bin:$PATH"
run() { "$work/tree/scripts/run" "$@" 2>"$work/err"; }
example="$work/tree/examples/showcase.circ"

# The first build is announced on standard error, later ones are not.
got=$(run) || fail "scripts/run failed"
[ "$(cat "$work/err")" = "building velvis..." ] || fail "first build: '$(cat "$work/err")'"
[ "$got" = "$example"$'\n'main ] || fail "no arguments: $got"
run >/dev/null
[ -s "$work/err" ] && fail "a later build says '$(cat "$work/err")'"

# Options without a file still open the bundled example; a file is passed on as it is.
check() {
  local expected=$1
  shift
  got=$(run "$@" | tr '\n' ' ')
  [ "$got" = "$expected " ] || fail "scripts/run $*: '$got', expected '$expected '"
}
check "--snapshot shot.png $example main" --snapshot shot.png
check "--snapshot - $example main" --snapshot -
check "--snapshot=shot.png --keys right $example main" --snapshot=shot.png --keys right
check "--snap shot.png --scr 800x600 $example main" --snap shot.png --scr 800x600
check "-V $example main" -V
check "--snapshot shot.png -- $example main" --snapshot shot.png --
check "--snapshot shot.png f.circ" --snapshot shot.png f.circ
check "f.circ main --keys a" f.circ main --keys a
check "--keys a -- -odd.circ" --keys a -- -odd.circ
check "-" -
check "--style editor --screen fit $example main" --style editor --screen fit
check "--sty editor --gates rectangular --buses thick --scale 2 $example main" \
  --sty editor --gates rectangular --buses thick --scale 2
check "--diff a.circ b.circ" --diff a.circ b.circ
check "--diff --diff-colours blue-orange a.circ b.circ" --diff --diff-colours blue-orange a.circ b.circ
check "--all --snapshot o/%c.png --watch f.circ" --all --snapshot o/%c.png --watch f.circ
check "--site out f.circ" --site out f.circ
# The script's lists of options are those of the program (an option that
# takes a value missing from them made its value count as the file).
listed() { grep -o "^$1=\"[^\"]*\"" "$source_dir/scripts/run" | sed 's/^[^"]*"//; s/"$//' | tr ' ' '\n' | sort; }
declared() { grep -o "{\"[a-z-]*\", $1" "$source_dir/src/commands/options.cpp" | sed 's/{"//; s/".*//' | sort; }
[ "$(listed valued_options)" = "$(declared required_argument)" ] ||
  fail "valued options: scripts/run has '$(listed valued_options | tr '\n' ' ')', the program '$(declared required_argument | tr '\n' ' ')'"
[ "$(listed flag_options)" = "$(declared no_argument)" ] ||
  fail "flag options: scripts/run has '$(listed flag_options | tr '\n' ' ')', the program '$(declared no_argument | tr '\n' ' ')'"
echo "PASS: scripts/run"
