#!/usr/bin/env bash
# The real window, driven under a virtual X server of its own:
#   window_test.sh VELVIS SOURCE_DIR CASE
# CASE is one of: picture, showcase, keys, script-then-keyboard, close-button,
# signals, signal-in-pass, resize-and-cover, screen-1280x700, screen-fit,
# screen-fit-default-size, no-display. SOURCE_DIR is the source tree.
# Exit 0 passes, 77 skips (a tool is missing), anything else fails. Every wait
# has a deadline, and every process started here is ended here.
set -uo pipefail

velvis=$1
source_dir=$2
case_name=$3

work=$(mktemp -d /tmp/velvis-window-XXXXXX)
started=()    # processes to end at exit, last started first
xvfb_pid=""

cleanup() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null
  done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null; done
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.out "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# Waits up to $2 seconds for file $1 to have something in it.
await_file() {
  local tries=$(($2 * 10))
  while [ ! -s "$1" ] && [ $tries -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  [ -s "$1" ]
}

# A virtual screen on a display number that the server picks itself, so tests
# running side by side never meet. No backing store: a covered window loses
# its pixels and has to paint them again.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -bs 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  await_file "$work/display" 10 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

start_window_manager() {
  openbox >"$work/openbox.log" 2>&1 &
  started+=($!)
  local tries=100
  until wmctrl -m >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || fail "openbox did not start"
    sleep 0.1
  done
}

write_circuit() {
  cat >"$1" <<'EOF'
<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<project source="2.7.1" version="1.0">
  <circuit name="main">
    <wire from="(20,30)" to="(300,30)"/>
    <wire from="(100,30)" to="(100,200)"/>
    <wire from="(100,200)" to="(500,200)"/>
    <wire from="(630,10)" to="(630,340)"/>
    <comp lib="1" loc="(250,120)" name="AND Gate"/>
    <comp lib="1" loc="(400,300)" name="NOT Gate"/>
    <comp lib="0" loc="(600,100)" name="Pin">
      <a name="label" val="In"/>
    </comp>
  </circuit>
  <circuit name="other">
    <wire from="(20,30)" to="(300,30)"/>
  </circuit>
</project>
EOF
}

# The picture the headless run leaves after the keys $2, with the options
# after them: what the window must show.
snapshot() {
  local name=$1 keys=$2
  shift 2
  "$velvis" --snapshot "$work/$name.png" ${keys:+--keys "$keys"} "$@" "$circuit" main \
    >"$work/snapshot.out" 2>&1 || fail "snapshot $name failed"
}

# A background job of a script starts with SIGINT ignored, and SDL leaves an
# ignored signal alone: give it back its default first, as a terminal has it.
start_velvis() {
  env --default-signal=INT "$velvis" "$@" >"$work/velvis.out" 2>"$work/velvis.err" &
  velvis_pid=$!
  started+=("$velvis_pid")
  window=$(timeout 15 xdotool search --sync --name '^velvis - ' | head -n 1)
  [ -n "$window" ] || fail "no velvis window appeared"
}

# Waits up to $1 seconds for velvis to end; its exit status in `status`.
await_exit() {
  local tries=$(($1 * 10))
  while kill -0 "$velvis_pid" 2>/dev/null && [ $tries -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  kill -0 "$velvis_pid" 2>/dev/null && fail "velvis still runs after $1 s"
  wait "$velvis_pid"
  status=$?
}

# What a window of the screenshot's size must show for the snapshot $1: the
# picture in the largest centred area of its shape (4:3 for the 640 x 350
# screen unless square_pixels is set, its own for any other), sampled at
# pixel centres (ImageMagick's -sample), black around it.
expected_picture() {
  local width height area_w area_h shown_w shown_h
  read -r width height < <(identify -format '%w %h' "$work/shot.png")
  read -r shown_w shown_h < <(identify -format '%w %h' "$work/$1.png")
  if [ "$shown_w" -eq 640 ] && [ "$shown_h" -eq 350 ] && [ -z "${square_pixels:-}" ]; then shown_h=480; fi
  if [ $((width * shown_h)) -le $((height * shown_w)) ]; then
    area_w=$width
    area_h=$((width * shown_h / shown_w))
  else
    area_h=$height
    area_w=$((height * shown_w / shown_h))
  fi
  convert -size "${width}x${height}" xc:black \
    \( "$work/$1.png" -sample "${area_w}x${area_h}!" \) \
    -geometry "+$(((width - area_w) / 2))+$(((height - area_h) / 2))" -composite \
    "$work/expected.png"
  shot_size="${width}x${height}"
}

# Differing pixels between the window now and the snapshot $1, in `differing`.
compare_window() {
  differing=unknown
  timeout 10 import -window "$window" "$work/shot.png" 2>/dev/null || return 1
  expected_picture "$1"
  differing=$(compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1)
  return 0
}

# Waits up to 10 s for the window to show exactly the snapshot $1.
await_picture() {
  local tries=50
  while [ $tries -gt 0 ]; do
    compare_window "$1"
    if [ "$differing" = 0 ]; then
      echo "window $shot_size shows $1: $differing differing pixels"
      return 0
    fi
    tries=$((tries - 1))
    sleep 0.2
  done
  fail "window $shot_size does not show $1: $differing differing pixels"
}

send_keys() {
  timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
  timeout 10 xdotool key --delay 50 "$@" || fail "xdotool key $*"
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# The open window shows the snapshot "first", then after Right, Down and a
# the snapshot "moved"; Esc then ends the run with 0.
expect_first_then_moved() {
  await_picture first
  send_keys Right Down a
  await_picture moved
  send_keys Escape
  await_exit 10
  expect_status 0
}

circuit="$work/window.circ"
write_circuit "$circuit"

# The window shows the first pass, then the pass after the keys, pixel for
# pixel as the headless run draws them; Esc ends the run with 0.
case_picture() {
  snapshot first ""
  snapshot moved "right,down,a"
  compare -metric AE "$work/first.png" "$work/moved.png" null: 2>/dev/null &&
    fail "the keys should change the picture"
  start_velvis "$circuit" main
  title=$(xdotool getwindowname "$window")
  [ "$title" = "velvis - window.circ - main" ] || fail "title is '$title'"
  expect_first_then_moved
  grep -q 'Found: "main"' "$work/velvis.out" || fail "no Found line"
}

# The same for the example circuit, which has every kind of figure on screen.
case_showcase() {
  circuit="$source_dir/examples/showcase.circ"
  [ -f "$circuit" ] || { echo "SKIP: no $circuit"; exit 77; }
  snapshot first ""
  snapshot moved "right,down,a"
  start_velvis "$circuit" main
  expect_first_then_moved
}

# Serves the circuit through the pipe $1, once for every pass, and counts the
# passes in the file $2. Blank filler follows the circuit until velvis has
# closed the pipe at the end tag (the write fails), so that the next opening
# is the next pass; velvis reads in 64 KiB blocks, hence the size.
serve_every_pass() {
  trap '' PIPE
  local text filler
  text=$(<"$circuit")
  filler=$(printf '%65536s' '')
  while :; do
    {
      echo pass >>"$2"
      printf '%s\n' "$text"
      while printf '%s' "$filler"; do :; done
    } >"$1" 2>/dev/null
  done
}

# One redraw for every key but Esc, none for a modifier alone, and no key
# other than an arrow scrolls: the keypad arrows (Num Lock off) do, Ctrl+C,
# function, editing and printable keys only redraw, and no key leaves a stray
# 0 that would make the next key a scan code ('M' is the scan code of Right).
case_keys() {
  snapshot moved "right,down,right,down"
  local pipe="$work/pipe.circ"
  mkfifo "$pipe"
  serve_every_pass "$pipe" "$work/passes" &
  started+=($!)
  start_velvis "$pipe" main
  local keys=() count=0
  for key in ctrl+c ctrl+z F1 F5 F10 F11 F12 Home End Prior Next Insert Delete Tab \
    BackSpace Return KP_Enter space a shift+a 1 exclam bracketleft KP_Home KP_Delete \
    KP_Add KP_Divide; do
    keys+=("$key" M)
    count=$((count + 2))
  done
  send_keys KP_Right KP_Down Shift_L Control_L Alt_L Super_L Caps_Lock Caps_Lock \
    "${keys[@]}" Right Down
  count=$((count + 4))
  await_picture moved
  kill -0 "$velvis_pid" 2>/dev/null || fail "a key other than Esc ended the run"
  send_keys Escape
  await_exit 10
  expect_status 0
  local passes
  passes=$(wc -l <"$work/passes")
  [ "$passes" -eq $((count + 1)) ] || fail "$passes passes for $count keys; expected $((count + 1))"
  echo "$count keys, $passes passes"
}

# A screen of another size is shown with square pixels, scaled to fit: the
# window shows the 1280 x 700 picture, before and after the keys.
case_screen_1280x700() {
  snapshot first "" --screen 1280x700
  snapshot moved "right,down,a" --screen 1280x700
  start_velvis --screen 1280x700 "$circuit" main
  expect_first_then_moved
}

# The window opens with the fitted screen, and the arrows scroll on from its origin.
case_screen_fit() {
  snapshot first "" --screen fit
  snapshot moved "right,down,a" --screen fit
  start_velvis --screen fit "$circuit" main
  expect_first_then_moved
}

# A fitted screen of the default size (a circuit that draws nothing) still
# has square pixels.
case_screen_fit_default_size() {
  circuit="$work/empty.circ"
  printf '<project>\n  <circuit name="main">\n  </circuit>\n</project>\n' >"$circuit"
  square_pixels=1
  snapshot first "" --screen fit
  snapshot moved "right,down,a" --screen fit
  start_velvis --screen fit "$circuit" main
  expect_first_then_moved
}

# Keys of --keys come first, then the keyboard's.
case_script_then_keyboard() {
  snapshot scripted "right,down"
  snapshot typed "right,down,down"
  start_velvis --keys right,down "$circuit" main
  await_picture scripted
  send_keys Down
  await_picture typed
  send_keys Escape
  await_exit 10
  expect_status 0
}

# The close button asks the program to close (WM_DELETE_WINDOW, sent by the
# window manager): the run ends as with Esc. The window manager starts after
# the window is up and takes it over, so no window can slip past it while it
# is still starting.
case_close_button() {
  need openbox wmctrl
  start_velvis "$circuit" main
  start_window_manager
  local tries=100
  until wmctrl -l | grep -q 'velvis - window.circ - main'; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || fail "openbox does not manage the window: $(wmctrl -l; xwininfo -root -tree | grep -i velvis; cat "$work/openbox.log"; ps -o stat,wchan:20,cmd -p $velvis_pid)"
    sleep 0.1
  done
  wmctrl -c 'velvis - window.circ - main' || fail "wmctrl -c"
  await_exit 10
  expect_status 0
}

# SIGTERM and SIGINT at the key wait end the run as Esc does.
case_signals() {
  for signal in TERM INT; do
    start_velvis "$circuit" main
    snapshot first ""
    await_picture first
    kill -s "$signal" "$velvis_pid"
    await_exit 10
    expect_status 0
    echo "SIG$signal: exit status $status"
  done
}

# Writes the circuit into the pipe $1 in two halves, with a pause between them
# until the file $2 appears: a pass that lasts as long as the test wants.
feed_with_pause() {
  exec 5>"$1"
  head -n 5 "$circuit" >&5
  echo half >"$work/half-fed"
  await_file "$2" 20
  tail -n +6 "$circuit" >&5
  exec 5>&-
}

# A signal that comes in the middle of a pass ends the run at the next key wait.
case_signal_in_pass() {
  local pipe="$work/pipe.circ"
  mkfifo "$pipe"
  cat "$circuit" >"$pipe" &
  started+=($!)
  snapshot first ""
  start_velvis "$pipe" main
  await_picture first
  feed_with_pause "$pipe" "$work/go" &
  started+=($!)
  send_keys a
  await_file "$work/half-fed" 10 || fail "the second pass did not start"
  kill -s TERM "$velvis_pid"
  sleep 0.3
  kill -0 "$velvis_pid" 2>/dev/null || fail "velvis ended in the middle of a pass"
  echo go >"$work/go"
  await_exit 10
  expect_status 0
}

# A resized window shows the whole picture in its 4:3 area; a window that was
# covered by another, or unmapped, paints the picture again.
case_resize_and_cover() {
  snapshot first ""
  start_velvis "$circuit" main
  await_picture first
  local width height
  for size in 900x500 500x700 1000x750; do
    IFS=x read -r width height <<<"$size"
    timeout 10 xdotool windowsize --sync "$window" "$width" "$height" || fail "windowsize $size"
    await_picture first
  done
  convert -size 1280x1024 xc:red "$work/red.png"
  display -geometry +0+0 "$work/red.png" >"$work/display.log" 2>&1 &
  local cover=$!
  started+=("$cover")
  timeout 15 xdotool search --sync --name '^ImageMagick: ' >/dev/null || fail "no cover window"
  local tries=50
  until compare_window first && [ "$differing" != 0 ]; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || fail "the cover window does not cover velvis"
    sleep 0.2
  done
  echo "covered: $differing differing pixels"
  kill "$cover"
  await_picture first
  timeout 10 xdotool windowunmap --sync "$window" || fail "windowunmap"
  timeout 10 xdotool windowmap --sync "$window" || fail "windowmap"
  await_picture first
  send_keys Escape
  await_exit 10
  expect_status 0
}

# Without a display the window cannot be shown: exit 253 at once with a hint
# to --snapshot, unless a video driver was asked for by name. Listing needs no
# display at all.
case_no_display() {
  unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
  timeout 10 "$velvis" "$circuit" main >"$work/none.out" 2>"$work/none.err"
  status=$?
  expect_status 253
  grep -q -- '--snapshot' "$work/none.err" || fail "the message does not name --snapshot"
  [ -s "$work/none.out" ] && fail "output before the run: $(cat "$work/none.out")"
  timeout 10 "$velvis" "$circuit" >"$work/list.out" 2>"$work/list.err"
  status=$?
  expect_status 0
  [ "$(grep -c '<circuit name=' "$work/list.out")" -eq 2 ] || fail "listing: $(cat "$work/list.out")"
  DISPLAY=":$((RANDOM + 40000))" timeout 10 "$velvis" "$circuit" main >/dev/null 2>"$work/bad.err"
  status=$?
  expect_status 253
  grep -q -- '--snapshot' "$work/bad.err" || fail "a display that is not there: no --snapshot hint"
  SDL_VIDEODRIVER=dummy timeout 10 "$velvis" --keys right,a,esc "$circuit" main \
    >"$work/dummy.out" 2>"$work/dummy.err"
  status=$?
  expect_status 0
}

case "$case_name" in
  no-display) case_no_display ;;
  picture | showcase | keys | script-then-keyboard | close-button | signals | signal-in-pass | resize-and-cover | \
    screen-1280x700 | screen-fit | screen-fit-default-size)
    need Xvfb xdotool import convert compare identify
    [ "$case_name" = resize-and-cover ] && need display
    start_xvfb
    "case_${case_name//-/_}"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
