#!/usr/bin/env bash
# The web page in the installed Chromium, driven by playwright-core (npm ci
# in tests/web): builds the page, serves it and compares it with the program.
#   web_test.sh VELVIS SOURCE_DIR [GENERATOR]
# Exits 77 (skipped) only when a tool it needs is not installed.
set -euo pipefail
velvis="$1"
root="$2"
generator="${3:-}"
here="$root/tests/web"

skip() { echo "SKIP: $*"; exit 77; }
command -v emcmake >/dev/null || skip "no emscripten (apt-get install emscripten)"
CHROMIUM="${CHROMIUM:-$(command -v chromium || true)}"
[ -n "$CHROMIUM" ] || skip "no chromium (apt-get install chromium)"
command -v node >/dev/null || skip "no node (apt-get install nodejs)"
command -v python3 >/dev/null || skip "no python3"
[ -d "$here/node_modules/playwright-core" ] || skip "no playwright-core: run (cd tests/web && npm ci)"
export CHROMIUM

work=$(mktemp -d /tmp/velvis-web-XXXXXX)
trap 'rm -rf "$work"' EXIT
VELVIS_FONT_METRICS="$(dirname "$velvis")/velvis_font_metrics" "$root/scripts/build-web" "$work/page" >/dev/null
node "$here/web_test.mjs" "$velvis" "$work/page" "$root" "$work" "$generator"
