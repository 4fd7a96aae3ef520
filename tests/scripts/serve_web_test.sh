#!/usr/bin/env bash
# scripts/serve-web on a free loopback port, over a page and a folder of its
# own: it serves their files, and refuses a link out of either folder, a
# folder listing, and every Host but its own loopback address and port.
#   serve_web_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
command -v curl >/dev/null || { echo "SKIP: curl is not installed"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
work=$(mktemp -d /tmp/velvis-serve-web-XXXXXX)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/server.err" ] && { echo "--- server log" >&2; cat "$work/server.err" >&2; }
  exit 1
}

mkdir -p "$work/page/sub" "$work/files/inner" "$work/outside"
echo '<title>page</title>' >"$work/page/index.html"
echo 'page script' >"$work/page/page.js"
echo 'secret' >"$work/outside/secret.circ"
echo 'circuit' >"$work/files/a.circ"
echo 'inner' >"$work/files/inner/b.circ"
ln -s ../outside/secret.circ "$work/files/out-file.circ"
ln -s ../outside "$work/files/out-folder"
ln -s "$work/outside/secret.circ" "$work/page/out.js"
ln -s inner/b.circ "$work/files/in-link.circ"

# The server says its address once it listens: that line is the event waited for.
mkfifo "$work/announce"
VELVIS_WEB_DIR="$work/page" bash "$source_dir/scripts/serve-web" --port 0 "$work/files" \
  >"$work/announce" 2>"$work/server.err" &
server_pid=$!
exec 3<"$work/announce"
line=""
IFS= read -r -t 60 line <&3 || fail "serve-web did not say where it listens"
[[ "$line" =~ ^Serving\ the\ page\ at\ http://127\.0\.0\.1:([0-9]+)/ ]] || fail "first line: '$line'"
port=${BASH_REMATCH[1]}
cat <&3 >/dev/null &  # the rest of what it prints, so that it never blocks on the pipe

# The status and body of a GET of $1 with the Host header $2 (default: the server's).
get() {
  local host=${2-127.0.0.1:$port}
  status=$(curl -sS --max-time 60 -o "$work/body" -w '%{http_code}' -H "Host: $host" \
    "http://127.0.0.1:$port$1") || fail "curl $1 failed"
}

expect() {
  local want=$1 path=$2
  shift 2
  get "$path" "$@"
  [ "$status" = "$want" ] || fail "GET $path${1+ (Host: '$1')}: status $status, expected $want"
}

# What is inside the folders is served, links that stay inside them included.
expect 200 /
grep -q '<title>page</title>' "$work/body" || fail "/ is not the page's index.html"
expect 200 /page.js
expect 200 /files/a.circ
[ "$(cat "$work/body")" = circuit ] || fail "/files/a.circ: '$(cat "$work/body")'"
expect 200 /files/inner/b.circ
expect 200 /files/in-link.circ
[ "$(cat "$work/body")" = inner ] || fail "/files/in-link.circ: '$(cat "$work/body")'"

# A link that leads out of its folder, to a file or through a folder, is not followed.
for path in /files/out-file.circ /files/out-folder/secret.circ /out.js /files/..%2foutside/secret.circ \
  /files/../../outside/secret.circ; do
  expect 404 "$path"
  grep -q secret "$work/body" && fail "GET $path shows the file outside"
done

# No folder is listed, with or without a slash at the end.
for path in /files/ /files /files/inner/ /files/out-folder/ /sub/; do
  expect 404 "$path"
  grep -q 'a.circ\|b.circ\|secret' "$work/body" && fail "GET $path lists a folder"
done

# Only the server's own loopback names with its port are answered (DNS rebinding).
for host in "localhost:$port" "LocalHost:$port" "[::1]:$port"; do
  expect 200 /files/a.circ "$host"
done
other_port=$((port == 65535 ? 1 : port + 1))
for host in "evil.example:$port" "127.0.0.1" "localhost" "127.0.0.1:$other_port" "localhost:$port.evil.example" \
  "127.0.0.2:$port" "[::1]" "127.0.0.1:$port:$port"; do
  expect 421 /files/a.circ "$host"
  grep -q circuit "$work/body" && fail "Host '$host' got the file"
done
# An empty Host header, as a request without one.
expect 421 /files/a.circ ""

echo "PASS"
