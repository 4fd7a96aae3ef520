#!/usr/bin/env bash
# scripts/test in a tree of its own, with every step stubbed: a step that
# fails does not stop the later ones, and the run ends with the status of
# the first failure, naming every step that failed.
#   test_script_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d /tmp/velvis-test-script-XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/tests/web" "$work/bin"
cp "$source_dir/scripts/test" "$tree/scripts/test"
# Each stub notes that it ran and ends with the status that STUB_<NAME> asks for.
stub() {
  local path=$1 name=$2
  printf '#!/bin/sh\necho %s >>"$STUB_LOG"\nexit "${STUB_%s:-0}"\n' "$name" "$name" >"$path"
  chmod +x "$path"
}
stub "$tree/scripts/bootstrap" BOOTSTRAP
stub "$tree/scripts/check-sanitizers" SANITIZERS
stub "$tree/scripts/check-fuzz" FUZZ
stub "$tree/scripts/check-package" PACKAGE
stub "$work/bin/npm" NPM
stub "$work/bin/ctest" CTEST
# cmake configures and builds: only the build's status is asked for.
printf '#!/bin/sh\ncase "$*" in *--build*) echo BUILD >>"$STUB_LOG"; exit "${STUB_BUILD:-0}" ;; esac\n' >"$work/bin/cmake"
chmod +x "$work/bin/cmake"
export PATH="$work/bin:$PATH" STUB_LOG="$work/log"

# Runs scripts/test with the stub statuses given as NAME=STATUS; its status in `status`.
run() {
  : >"$STUB_LOG"
  env "${@/#/STUB_}" "$tree/scripts/test" >"$work/out" 2>"$work/err"
  status=$?
  ran=$(tr '\n' ' ' <"$STUB_LOG")
}

all="BOOTSTRAP NPM BUILD CTEST SANITIZERS FUZZ PACKAGE "
run
[ "$status" -eq 0 ] || fail "every step passes: status $status"
[ "$ran" = "$all" ] || fail "every step passes: ran '$ran'"

# A failing ctest hides neither the sanitizers, the fuzzing nor the package.
run CTEST=8 FUZZ=1
[ "$status" -eq 8 ] || fail "ctest fails with 8, then fuzzing with 1: status $status, expected 8"
[ "$ran" = "$all" ] || fail "after a failing ctest: ran '$ran'"
grep -q 'ctest .*(status 8)' "$work/err" && grep -q 'scripts/check-fuzz (status 1)' "$work/err" ||
  fail "the failed steps are not named: $(cat "$work/err")"

# npm failing leaves the rest to run too (the web test then skips).
run NPM=1 PACKAGE=3
[ "$status" -eq 1 ] || fail "npm fails with 1, the package with 3: status $status, expected 1"
[ "$ran" = "$all" ] || fail "after a failing npm: ran '$ran'"

# Without bootstrap or a build nothing later can run.
run BUILD=2
[ "$status" -eq 2 ] || fail "the build fails with 2: status $status"
[ "$ran" = "BOOTSTRAP NPM BUILD " ] || fail "after a failing build: ran '$ran'"
run BOOTSTRAP=5
[ "$status" -eq 5 ] || fail "bootstrap fails with 5: status $status"
[ "$ran" = "BOOTSTRAP " ] || fail "after a failing bootstrap: ran '$ran'"
echo "PASS"
