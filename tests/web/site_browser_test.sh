#!/usr/bin/env bash
# The site of examples/processor.circ opened from disk in the installed
# Chromium, driven by playwright-core (npm ci in tests/web).
#   site_browser_test.sh VELVIS SOURCE_DIR
# Exits 77 (skipped) only when a tool it needs is not installed.
set -euo pipefail
velvis="$1"
root="$2"
here="$root/tests/web"

skip() { echo "SKIP: $*"; exit 77; }
CHROMIUM="${CHROMIUM:-$(command -v chromium || true)}"
[ -n "$CHROMIUM" ] || skip "no chromium (apt-get install chromium)"
command -v node >/dev/null || skip "no node (apt-get install nodejs)"
[ -d "$here/node_modules/playwright-core" ] || skip "no playwright-core: run (cd tests/web && npm ci)"
export CHROMIUM

work=$(mktemp -d /tmp/velvis-site-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$velvis" --site "$work/site" "$root/examples/processor.circ" >/dev/null
node "$here/site_browser_test.mjs" "$work/site"
