#!/usr/bin/env bash
# The real window, driven under a virtual X server of its own:
#   window_test.sh VELVIS SOURCE_DIR CASE
# CASE is one of: picture, showcase, keys, script-then-keyboard, close-button,
# signals, signal-in-pass, resize-and-cover, screen-1280x700, screen-fit,
# screen-fit-default-size, numlock-and-ctrl-bracket, window-refused,
# first-size, close-during-keys, watch, watch-circuit, watch-fit, watch-idle, diff,
# diff-watch, editor-diff-watch, difftool, no-display, missing-circuit, editor-picture, editor-screen,
# editor-watch, editor-explore, editor-watch-path, classic-explore. SOURCE_DIR is the source tree.
# Exit 0 passes, 77 skips (a tool is missing), anything else fails. Every wait
# is for an event (a picture shown, a title, a file, an exit) with a deadline
# that only a hang reaches, also on a machine whose every core is busy; how
# fast the window follows a change is not tested here. Every process started
# here is ended here.
set -uo pipefail

velvis=$1
source_dir=$2
case_name=$3

work=$(mktemp -d /tmp/velvis-window-XXXXXX)
# Seconds after which a wait is taken for a hang.
hang_seconds=${VELVIS_TEST_HANG_SECONDS:-60}
started=()    # processes to end at exit, last started first
xvfb_pid=""

cleanup() {
  local i tries
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null
  done
  # One that is stuck (say in a pass that waits on a pipe) is killed outright.
  for pid in "${started[@]}"; do
    tries=50
    while kill -0 "$pid" 2>/dev/null && [ $tries -gt 0 ]; do
      sleep 0.1
      tries=$((tries - 1))
    done
    kill -s KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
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

# Runs the command $2... until it succeeds, polling; fails saying $1 once
# hang_seconds have passed.
wait_until() {
  local what=$1 start=$SECONDS
  shift
  until "$@"; do
    [ $((SECONDS - start)) -lt "$hang_seconds" ] || fail "$what (waited $hang_seconds s)"
    sleep 0.1
  done
}

has_content() { [ -s "$1" ]; }

# Waits for file $1 to have something in it; false after hang_seconds.
await_file() {
  local start=$SECONDS
  until [ -s "$1" ]; do
    [ $((SECONDS - start)) -lt "$hang_seconds" ] || return 1
    sleep 0.1
  done
}

# A virtual screen on a display number that the server picks itself, so tests
# running side by side never meet. No backing store: a covered window loses
# its pixels and has to paint them again.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -bs 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  await_file "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

window_manager_runs() { wmctrl -m >/dev/null 2>&1; }

start_window_manager() {
  openbox >"$work/openbox.log" 2>&1 &
  started+=($!)
  wait_until "openbox did not start" window_manager_runs
}

# Whether the window manager manages the window named $1.
is_managed() { wmctrl -l | grep -q -- "$1"; }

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
  window=$(timeout "$hang_seconds" xdotool search --sync --name '^velvis - ' | head -n 1)
  [ -n "$window" ] || fail "no velvis window appeared"
}

# Waits for velvis to end; its exit status in `status`.
await_exit() {
  local start=$SECONDS
  while kill -0 "$velvis_pid" 2>/dev/null; do
    [ $((SECONDS - start)) -lt "$hang_seconds" ] || fail "velvis still runs after $hang_seconds s"
    sleep 0.1
  done
  wait "$velvis_pid"
  status=$?
}

# Differing pixels between the window now and what it must show for the
# snapshot $1, in `differing` (the rule is in scaled_difference.py; with
# square_pixels set, the 640 x 350 screen too is shown with square pixels).
compare_window() {
  differing=unknown
  timeout "$hang_seconds" import -window "$window" "$work/shot.png" 2>/dev/null || return 1
  local width height screen_w screen_h
  read -r width height < <(identify -format '%w %h' "$work/shot.png")
  read -r screen_w screen_h < <(identify -format '%w %h' "$work/$1.png")
  convert "$work/shot.png" -depth 8 "rgb:$work/shot.rgb"
  convert "$work/$1.png" -depth 8 "rgb:$work/$1.rgb"
  differing=$(SQUARE_PIXELS="${square_pixels:-}" "$python" "$source_dir/tests/window/scaled_difference.py" \
    "$work/$1.rgb" "$screen_w" "$screen_h" \
    "$work/shot.rgb" "$width" "$height")
  shot_size="${width}x${height}"
  return 0
}

# Waits for the window to show exactly the snapshot $1.
await_picture() {
  local start=$SECONDS
  shot_size=unknown
  until compare_window "$1" && [ "$differing" = 0 ]; do
    [ $((SECONDS - start)) -lt "$hang_seconds" ] ||
      fail "window $shot_size does not show $1 after $hang_seconds s: $differing differing pixels"
    sleep 0.2
  done
  echo "window $shot_size shows $1: $differing differing pixels"
}

send_keys() {
  timeout "$hang_seconds" xdotool windowfocus --sync "$window" || fail "cannot focus the window"
  timeout "$hang_seconds" xdotool key --delay 50 "$@" || fail "xdotool key $*"
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# The open window shows the snapshot "first", then after Right, Down and a
# the snapshot "moved"; Esc then ends the run with 0.
expect_first_then_moved() {
  expect_first_then_moved_with 0
}

# As expect_first_then_moved, ending with the status $1.
expect_first_then_moved_with() {
  await_picture first
  send_keys Right Down a
  await_picture moved
  send_keys Escape
  await_exit
  expect_status "$1"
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
  await_picture first
  # Standard output is a file here, so only a flush before the wait puts it there.
  [ "$(cat "$work/velvis.out")" = "$(printf 'Load "%s"\nFound: "main"' "$circuit")" ] ||
    fail "not Load and Found on standard output while the window waits: $(cat "$work/velvis.out")"
  expect_first_then_moved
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

# --diff: the window names both files and shows the overlay as the snapshot
# has it, before and after the keys; Esc ends with 1, the pictures differ.
case_diff() {
  local older="$source_dir/examples/showcase.circ" newer="$source_dir/docs/showcase-edited.circ"
  [ -f "$older" ] && [ -f "$newer" ] || { echo "SKIP: no $older or $newer"; exit 77; }
  "$velvis" --diff --snapshot "$work/first.png" "$older" "$newer" main >"$work/snapshot.out" 2>&1
  [ $? -eq 1 ] || fail "snapshot first failed"
  "$velvis" --diff --keys right,down,a --snapshot "$work/moved.png" "$older" "$newer" main >"$work/snapshot.out" 2>&1
  [ $? -eq 1 ] || fail "snapshot moved failed"
  start_velvis --diff "$older" "$newer" main
  title=$(xdotool getwindowname "$window")
  [ "$title" = "velvis - showcase.circ vs showcase-edited.circ - main" ] || fail "title is '$title'"
  await_picture first
  send_keys Right Down a
  await_picture moved
  send_keys Escape
  await_exit
  expect_status 1
  grep -q '^main: 2 moved, wires -2 +2$' "$work/velvis.out" || fail "no summary line"
}

# --diff --screen fit: the window opens with the union of both fits, with
# square pixels, and the arrows scroll from its origin.
case_diff_fit() {
  local older="$work/near.circ" newer="$work/far.circ" name
  printf '<project>\n  <circuit name="main">\n    <comp lib="1" loc="(%s)" name="AND Gate">\n  </circuit>\n</project>\n' \
    "200,100" >"$older"
  printf '<project>\n  <circuit name="main">\n    <comp lib="1" loc="(%s)" name="AND Gate">\n  </circuit>\n</project>\n' \
    "900,500" >"$newer"
  for name in first moved; do
    local keys=()
    [ "$name" = moved ] && keys=(--keys right,down,a)
    "$velvis" --diff --screen fit "${keys[@]}" --snapshot "$work/$name.png" "$older" "$newer" main \
      >"$work/snapshot.out" 2>&1
    [ $? -eq 1 ] || fail "snapshot $name failed: $(cat "$work/snapshot.out")"
  done
  [ "$(identify -format '%w %h' "$work/first.png")" = "771 476" ] || fail "fitted size $(identify -format '%w %h' "$work/first.png")"
  square_pixels=1
  start_velvis --diff --screen fit "$older" "$newer" main
  expect_first_then_moved_with 1
}

# velvis-difftool opens one window per changed circuit, the next after Esc,
# and ends with 0 although the files differ.
case_difftool() {
  local older="$source_dir/examples/showcase.circ" newer="$work/edited.circ" tool
  tool="$(dirname "$velvis")/velvis-difftool"
  [ -f "$older" ] && [ -x "$tool" ] || { echo "SKIP: no $older or $tool"; exit 77; }
  sed -e 's|loc="(540,250)" name="OR Gate"|loc="(540,260)" name="OR Gate"|' \
      -e '/<circuit name="HalfAdder">/,$ s|</circuit>|<wire from="(10,10)" to="(90,10)"/>\n</circuit>|' \
      "$older" >"$newer"
  env --default-signal=INT "$tool" "$older" "$newer" >"$work/velvis.out" 2>"$work/velvis.err" &
  velvis_pid=$!
  started+=("$velvis_pid")
  for circuit in main HalfAdder; do
    window=$(timeout "$hang_seconds" xdotool search --sync --name "^velvis - showcase.circ vs edited.circ - $circuit\$" | head -n 1)
    [ -n "$window" ] || fail "no window for $circuit"
    send_keys Escape
  done
  await_exit
  expect_status 0
}

# Counts the passes over a copy of the circuit, the regular file $1, into $2,
# a line each: every pass opens the file once. (A pipe would be read once for
# all passes.)
count_passes() {
  cp "$circuit" "$1"
  rm -f "$work/counting"
  "$python" "$source_dir/tests/window/count_opens.py" "$1" "$2" "$work/counting" &
  started+=($!)
  await_file "$work/counting" 10 || fail "cannot count the passes"
}

# One redraw for every key but Esc, none for a modifier alone, and no key
# other than an arrow scrolls: the keypad arrows (Num Lock off) do, Ctrl+C,
# function, editing and printable keys only redraw, so do Ctrl or Alt with an
# arrow (the old keyboard's codes for them) and keys that had no code at all
# (keypad 5 with Num Lock off, Menu, Print, Pause, Scroll Lock, F13: the key
# that Xvfb's keymap names XF86Tools), and no
# key leaves a stray 0 that would make the next key a scan code ('M' is the
# scan code of Right).
case_keys() {
  snapshot moved "right,down,right,down"
  local counted="$work/counted.circ"
  count_passes "$counted" "$work/passes"
  start_velvis "$counted" main
  local keys=() count=0
  # End, Page Down, Home and Page Up move by a window: there and back again.
  for key in ctrl+c ctrl+z F1 F5 F10 F11 F12 End Next Home Prior Insert Delete Tab \
    BackSpace Return KP_Enter space a shift+a 1 exclam bracketleft KP_End KP_Home KP_Delete \
    KP_Add KP_Divide ctrl+Up ctrl+Down ctrl+Left ctrl+Right alt+Up alt+Down alt+Left alt+Right \
    ctrl+KP_Up KP_Begin ctrl+2 ctrl+6 ctrl+space ctrl+bracketright Menu Print Pause Scroll_Lock XF86Tools; do
    keys+=("$key" M)
    count=$((count + 2))
  done
  send_keys KP_Right KP_Down Shift_L Control_L Alt_L Super_L Caps_Lock Caps_Lock \
    "${keys[@]}" Right Down
  count=$((count + 4))
  await_picture moved
  kill -0 "$velvis_pid" 2>/dev/null || fail "a key other than Esc ended the run"
  send_keys Escape
  await_exit
  expect_status 0
  local passes
  passes=$(wc -l <"$work/passes")
  [ "$passes" -eq $((count + 1)) ] || fail "$passes passes for $count keys; expected $((count + 1))"
  echo "$count keys, $passes passes"
}

# A window that the window system refuses (here: a visual that is not there)
# ends the run with 253 and the reason, after what the run said before.
case_window_refused() {
  SDL_VIDEO_X11_WINDOW_VISUALID=0x7777 timeout "$hang_seconds" "$velvis" "$circuit" main >"$work/refused.out" \
    2>"$work/refused.err"
  status=$?
  expect_status 253
  grep -q 'velvis: cannot open the window: .*--snapshot' "$work/refused.err" || fail "no reason given"
  [ "$(tail -n 1 "$work/refused.out")" = 'Found: "main"' ] || fail "no Found line before the end"
}

passes_at_least() { [ "$(wc -l <"$work/passes")" -ge "$1" ]; }

# With Num Lock on, keypad 8 types an 8: one redraw, no scroll. Ctrl+[ is
# Esc and ends the run.
case_numlock_and_ctrl_bracket() {
  snapshot first ""
  local counted="$work/counted.circ"
  count_passes "$counted" "$work/passes"
  start_velvis "$counted" main
  send_keys Num_Lock KP_8 KP_2 Num_Lock
  await_picture first
  wait_until "no pass for each typed digit" passes_at_least 3
  send_keys ctrl+bracketleft
  await_exit
  expect_status 0
  local passes
  passes=$(wc -l <"$work/passes")
  [ "$passes" -eq 3 ] || fail "$passes passes for two typed digits; expected 3"
}

is_framed() { xprop -id "$window" _NET_FRAME_EXTENTS | grep -q '='; }

# The first size fits the work area that the window manager leaves (here with
# margins, as panels leave), with the frame it adds: the frame stays inside.
case_first_size() {
  need openbox wmctrl xprop xwininfo
  cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>30</top><bottom>70</bottom><left>0</left><right>0</right></margins>
</openbox_config>
EOF
  openbox --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
  started+=($!)
  wait_until "openbox did not start" window_manager_runs
  snapshot first ""
  start_velvis "$circuit" main
  wait_until "openbox does not frame the window" is_framed
  local left right top bottom x y width height
  IFS=', ' read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')
  x=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
  width=$(xwininfo -id "$window" | sed -n 's/.*Width: *//p')
  height=$(xwininfo -id "$window" | sed -n 's/.*Height: *//p')
  echo "window ${width}x${height} at $x,$y, frame $left $right $top $bottom, work area 0,30 1280x924"
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 30 ] && [ $((x + width + right)) -le 1280 ] &&
    [ $((y + height + bottom)) -le 954 ] || fail "the framed window is not inside the work area"
  await_picture first
  send_keys Escape
  await_exit
  expect_status 0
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
  await_exit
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
  wait_until "openbox does not manage the window" is_managed 'velvis - window.circ - main'
  wmctrl -c 'velvis - window.circ - main' || fail "wmctrl -c"
  await_exit
  expect_status 0
}

# SIGTERM and SIGINT at the key wait end the run as Esc does.
case_signals() {
  for signal in TERM INT; do
    start_velvis "$circuit" main
    snapshot first ""
    await_picture first
    kill -s "$signal" "$velvis_pid"
    await_exit
    expect_status 0
    echo "SIG$signal: exit status $status"
  done
}

# Writes the circuit into the pipe $1 in two halves, with a pause between them
# until the file $2 appears: a pass that lasts as long as the test wants. The
# first half, the header and more than a 64 KiB read block of blank lines,
# lets the pass open the window before it waits for the rest.
feed_with_pause() {
  exec 5>"$1"
  head -n 5 "$circuit" >&5
  for _ in $(seq 300); do printf '%255s\n' '' >&5; done
  echo half >"$work/half-fed"
  await_file "$2"
  tail -n +6 "$circuit" >&5
  exec 5>&-
}

# A signal that comes in the middle of a pass ends the run at the next key
# wait. The pass is the first one, over a pipe fed in two halves (a pipe is
# read once: later passes read what it gave), its window open from the header on.
case_signal_in_pass() {
  local pipe="$work/pipe.circ"
  mkfifo "$pipe"
  feed_with_pause "$pipe" "$work/go" &
  started+=($!)
  start_velvis "$pipe" main
  await_file "$work/half-fed" || fail "the first pass did not start"
  kill -s TERM "$velvis_pid"
  # A run that wrongly ends at the signal has the time of this pause to do
  # so; a busy machine can only hide that fault, never fail a good run.
  sleep 0.3
  kill -0 "$velvis_pid" 2>/dev/null || fail "velvis ended in the middle of a pass"
  echo go >"$work/go"
  await_exit
  expect_status 0
}

is_above() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }

# A close request or a signal that comes before the keys of --keys have run
# wins over them: the run ends at the next key wait, with 0. The first pass
# reads a pipe fed in two halves and lasts until the test lets it end; the
# keys' passes read what the pipe gave, and then the window would wait.
case_close_during_keys() {
  need openbox wmctrl
  start_window_manager
  local pipe="$work/pipe.circ"
  mkfifo "$pipe"
  for how in signal close; do
    rm -f "$work/half-fed" "$work/go"
    feed_with_pause "$pipe" "$work/go" &
    started+=($!)
    start_velvis --keys a,a,a,a,a "$pipe" main
    await_file "$work/half-fed" || fail "the first pass did not start"
    # The signal is pending as soon as kill returns. The close request goes
    # through openbox, which takes requests in order: once it has done the
    # next one (keep the window above), it has sent the close on to velvis.
    if [ "$how" = signal ]; then
      kill -s TERM "$velvis_pid"
    else
      wait_until "openbox does not manage the window" is_managed 'velvis - pipe.circ - main'
      wmctrl -c 'velvis - pipe.circ - main' || fail "wmctrl -c"
      wmctrl -r 'velvis - pipe.circ - main' -b add,above || fail "wmctrl -b add,above"
      wait_until "openbox did not take the requests" is_above
    fi
    echo go >"$work/go"
    await_exit
    expect_status 0
    echo "$how during --keys: exit status $status"
  done
}

is_covered() { compare_window first && [ "$differing" != 0 ]; }

# A resized window shows the whole picture in its 4:3 area; a window that was
# covered by another, or unmapped, paints the picture again.
case_resize_and_cover() {
  snapshot first ""
  start_velvis "$circuit" main
  await_picture first
  local width height
  for size in 900x500 500x700 1000x750; do
    IFS=x read -r width height <<<"$size"
    timeout "$hang_seconds" xdotool windowsize --sync "$window" "$width" "$height" || fail "windowsize $size"
    await_picture first
  done
  convert -size 1280x1024 xc:red "$work/red.png"
  display -geometry +0+0 "$work/red.png" >"$work/display.log" 2>&1 &
  local cover=$!
  started+=("$cover")
  timeout "$hang_seconds" xdotool search --sync --name '^ImageMagick: ' >/dev/null || fail "no cover window"
  wait_until "the cover window does not cover velvis" is_covered
  echo "covered: $differing differing pixels"
  kill "$cover"
  await_picture first
  timeout "$hang_seconds" xdotool windowunmap --sync "$window" || fail "windowunmap"
  timeout "$hang_seconds" xdotool windowmap --sync "$window" || fail "windowmap"
  await_picture first
  send_keys Escape
  await_exit
  expect_status 0
}

# Without a display the window cannot be shown: exit 253 with a hint to
# --snapshot once the circuit is found, unless a video driver was asked for by
# name. The file is read first: a file that cannot be read (254) and a circuit
# that is not in it (0) end as they do with a display. Listing needs no
# display at all.
case_no_display() {
  unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
  timeout "$hang_seconds" "$velvis" "$circuit" main >"$work/none.out" 2>"$work/none.err"
  status=$?
  expect_status 253
  grep -q -- '--snapshot' "$work/none.err" || fail "the message does not name --snapshot"
  [ "$(cat "$work/none.out")" = "$(printf 'Load "%s"\nFound: "main"' "$circuit")" ] ||
    fail "not Load and Found before the window: $(cat "$work/none.out")"
  timeout "$hang_seconds" "$velvis" "$work/nosuch.circ" main >"$work/nosuch.out" 2>"$work/nosuch.err"
  status=$?
  expect_status 254
  [ "$(cat "$work/nosuch.out")" = "Load \"$work/nosuch.circ\"" ] || fail "no file: $(cat "$work/nosuch.out")"
  timeout "$hang_seconds" "$velvis" "$circuit" nosuch >"$work/missing.out" 2>"$work/missing.err"
  status=$?
  expect_status 0
  grep -q 'no display' "$work/missing.err" && fail "a circuit not in the file asked for the display"
  timeout "$hang_seconds" "$velvis" "$circuit" >"$work/list.out" 2>"$work/list.err"
  status=$?
  expect_status 0
  [ "$(grep -c '<circuit name=' "$work/list.out")" -eq 2 ] || fail "listing: $(cat "$work/list.out")"
  timeout "$hang_seconds" "$velvis" --style editor "$circuit" main >"$work/editor.out" 2>"$work/editor.err"
  status=$?
  expect_status 253
  grep -q -- 'no display for the window.*--snapshot' "$work/editor.err" || fail "editor style: $(cat "$work/editor.err")"
  [ "$(cat "$work/editor.out")" = "$(printf 'Load "%s"\nFound: "main"' "$circuit")" ] ||
    fail "editor style: not Load and Found before the window: $(cat "$work/editor.out")"
  # The editor style's --diff: trouble (2), said after the summary, which is about the files.
  sed 's|<comp lib="1" loc="(250,120)"|<comp lib="1" loc="(250,140)"|' "$circuit" >"$work/moved.circ"
  timeout "$hang_seconds" "$velvis" --style editor --diff "$circuit" "$work/moved.circ" main \
    >"$work/editor-diff.out" 2>"$work/editor-diff.err"
  status=$?
  expect_status 2
  grep -q -- 'no display for the window.*--snapshot' "$work/editor-diff.err" ||
    fail "editor style --diff: $(cat "$work/editor-diff.err")"
  [ "$(cat "$work/editor-diff.out")" = "main: 1 moved, wires -0 +0" ] ||
    fail "editor style --diff: not the summary before the window: $(cat "$work/editor-diff.out")"
  DISPLAY=":$((RANDOM + 40000))" timeout "$hang_seconds" "$velvis" "$circuit" main >/dev/null 2>"$work/bad.err"
  status=$?
  expect_status 253
  grep -q -- '--snapshot' "$work/bad.err" || fail "a display that is not there: no --snapshot hint"
  SDL_VIDEODRIVER=dummy timeout "$hang_seconds" "$velvis" --keys right,a,esc "$circuit" main \
    >"$work/dummy.out" 2>"$work/dummy.err"
  status=$?
  expect_status 0
}

# With a window, a circuit that is not in the file ends the run with 0 and a
# word on standard error; a FIFO given as the file is read once for every
# redraw, while its name is pointed at another file. SDL's dummy driver stands
# in for a display.
case_missing_circuit() {
  export SDL_VIDEODRIVER=dummy
  timeout "$hang_seconds" "$velvis" "$circuit" nosuch >"$work/missing.out" 2>"$work/missing.err"
  status=$?
  expect_status 0
  [ "$(cat "$work/missing.err")" = "velvis: no circuit 'nosuch' in '$circuit'" ] ||
    fail "missing circuit: '$(cat "$work/missing.err")'"
  # A FIFO is one input, read once: the pass after the key draws it again,
  # not the file with the renamed circuit that its name points at by then.
  local link="$work/link.circ"
  mkfifo "$work/first.fifo"
  sed 's/name="main"/name="renamed"/' "$circuit" >"$work/renamed.circ"
  ln -s first.fifo "$link"
  {
    exec 5>"$work/first.fifo"
    cat "$circuit" >&5
    ln -sfn renamed.circ "$link"
    exec 5>&-
  } &
  started+=($!)
  timeout "$hang_seconds" "$velvis" --keys a,esc "$link" main >"$work/renamed.out" 2>"$work/renamed.err"
  status=$?
  expect_status 0
  [ ! -s "$work/renamed.err" ] || fail "FIFO read again: '$(cat "$work/renamed.err")'"
  grep -q 'Found: "main"' "$work/renamed.out" || fail "no Found line"
}

# The circuit file with a wire at row $1 added to circuit main, into $2.
write_variant() {
  sed "/<circuit name=\"main\">/a <wire from=\"(20,$1)\" to=\"(300,$1)\"/>" "$work/original.circ" >"$2"
}

# The snapshot $1 of the file as it is now, which must differ from the snapshot $2.
snapshot_changed() {
  snapshot "$1" ""
  cmp -s "$work/$1.png" "$work/$2.png" && fail "the change to $1 does not change the picture"
  return 0
}

# Waits for the window's title to match the regular expression $1.
await_title() {
  local start=$SECONDS
  until title=$(xdotool getwindowname "$window") && [[ "$title" =~ $1 ]]; do
    [ $((SECONDS - start)) -lt "$hang_seconds" ] || fail "title is '$title', expected /$1/ (waited $hang_seconds s)"
    sleep 0.1
  done
}

# With --watch the window, on a copy of an example, draws the file anew after
# every way of saving it, without a key: written in place, in three pieces 20 ms apart, renamed over;
# deleted, it keeps the picture and says so in its title, and draws the file
# again once it is back.
case_watch() {
  [ -f "$source_dir/examples/showcase.circ" ] || { echo "SKIP: no examples/showcase.circ"; exit 77; }
  cp "$source_dir/examples/showcase.circ" "$work/original.circ"
  circuit="$work/showcase.circ"
  cp "$work/original.circ" "$circuit"
  snapshot first ""
  start_velvis --watch "$circuit" main
  await_picture first
  await_title '^velvis - showcase\.circ - main - drawn [0-9]{2}:[0-9]{2}:[0-9]{2}$'
  write_variant 40 "$work/in-place.circ"
  cat "$work/in-place.circ" >"$circuit"
  snapshot_changed in-place first
  await_picture in-place
  write_variant 50 "$work/pieces.circ"
  exec 6>"$circuit"
  head -n 6 "$work/pieces.circ" >&6
  sleep 0.02
  sed -n 7,10p "$work/pieces.circ" >&6
  sleep 0.02
  tail -n +11 "$work/pieces.circ" >&6
  exec 6>&-
  snapshot_changed pieces in-place
  await_picture pieces
  write_variant 60 "$work/renamed.circ"
  mv "$work/renamed.circ" "$circuit"
  snapshot_changed renamed pieces
  await_picture renamed
  mv "$circuit" "$work/away.circ"
  await_title ' - the file is gone, showing the last picture$'
  await_picture renamed
  mv "$work/away.circ" "$circuit"
  await_title ' - drawn [0-9:]{8}$'
  await_picture renamed
  write_variant 70 "$work/back.circ"
  cp "$work/back.circ" "$circuit"
  snapshot_changed back renamed
  await_picture back
  send_keys Escape
  await_exit
  expect_status 0
}

# A circuit that is no longer in the file keeps its picture, with a notice in
# the title; once it is back the view comes back, where it was scrolled to.
case_watch_circuit() {
  cp "$circuit" "$work/original.circ"
  snapshot first "right"
  start_velvis --watch --keys right "$circuit" main
  await_picture first
  sed 's/name="main"/name="renamed"/' "$work/original.circ" >"$circuit"
  await_title ' - the circuit is not in the file, showing the last picture$'
  await_picture first
  write_variant 40 "$circuit"
  snapshot back "right"
  await_picture back
  await_title ' - drawn [0-9:]{8}$'
  send_keys Escape
  await_exit
  expect_status 0
}

# The overlay a one-off --diff run writes for OLD and NEW as they are now,
# as $work/$1.png; it must differ from $work/$2.png when that is given.
diff_snapshot() {
  "$velvis" --diff --snapshot "$work/$1.png" "$work/old.circ" "$work/new.circ" main >"$work/snapshot.out" 2>&1
  [ $? -le 1 ] || fail "diff snapshot $1 failed"
  [ -z "${2:-}" ] || ! cmp -s "$work/$1.png" "$work/$2.png" || fail "the change to $1 does not change the picture"
}

# --diff --watch: a change of either file redraws the overlay without a key;
# the title names both files and the time; a file that is gone keeps the
# picture, the title says which file, and the view comes back with it. Esc
# ends with 1 while the pictures differ.
case_diff_watch() {
  [ -f "$source_dir/examples/showcase.circ" ] || { echo "SKIP: no examples/showcase.circ"; exit 77; }
  cp "$source_dir/examples/showcase.circ" "$work/original.circ"
  cp "$work/original.circ" "$work/old.circ"
  cp "$work/original.circ" "$work/new.circ"
  diff_snapshot first
  start_velvis --diff --watch "$work/old.circ" "$work/new.circ" main
  await_picture first
  await_title '^velvis - old\.circ vs new\.circ - main - drawn [0-9]{2}:[0-9]{2}:[0-9]{2}$'
  write_variant 40 "$work/renamed.circ"
  mv "$work/renamed.circ" "$work/new.circ"
  diff_snapshot new-changed first
  await_picture new-changed
  write_variant 50 "$work/in-place.circ"
  cat "$work/in-place.circ" >"$work/old.circ"
  diff_snapshot old-changed new-changed
  await_picture old-changed
  mv "$work/new.circ" "$work/away.circ"
  await_title ' - drawn [0-9:]{8} - new\.circ: the file is gone, showing the last picture$'
  await_picture old-changed
  mv "$work/away.circ" "$work/new.circ"
  await_title ' - drawn [0-9:]{8}$'
  await_picture old-changed
  send_keys Escape
  await_exit
  expect_status 1
  grep -q '^main: wires -1 +1$' "$work/velvis.out" || fail "no summary after the change"
}

# The editor style's overlay a one-off --diff run writes for OLD and NEW as
# they are now, after the keys $3, as $work/$1.png; it must differ from
# $work/$2.png when that is given.
editor_diff_snapshot() {
  "$velvis" --style editor --diff ${3:+--keys "$3"} --snapshot "$work/$1.png" "$work/old.circ" "$work/new.circ" main \
    >"$work/snapshot.out" 2>&1
  [ $? -le 1 ] || fail "editor diff snapshot $1 failed: $(cat "$work/snapshot.out")"
  [ -z "${2:-}" ] || ! cmp -s "$work/$1.png" "$work/$2.png" || fail "the change to $1 does not change the picture"
}

# --diff --watch in the editor style: the window shows the snapshot's overlay,
# an arrow scrolls it as --keys does; a change of NEW, then of OLD, redraws it
# without a key, the scroll kept; a file that is gone keeps the picture with
# its name in the title until it is back. Esc ends with 1 while they differ.
case_editor_diff_watch() {
  cp "$circuit" "$work/original.circ"
  cp "$circuit" "$work/old.circ"
  cp "$circuit" "$work/new.circ"
  square_pixels=1
  editor_diff_snapshot first
  editor_diff_snapshot scrolled first right
  start_velvis --style editor --diff --watch "$work/old.circ" "$work/new.circ" main
  await_picture first
  await_title '^velvis - old\.circ vs new\.circ - main - drawn [0-9]{2}:[0-9]{2}:[0-9]{2}$'
  send_keys Right
  await_picture scrolled
  write_variant 40 "$work/renamed.circ"
  mv "$work/renamed.circ" "$work/new.circ"
  editor_diff_snapshot new-changed scrolled right
  await_picture new-changed
  write_variant 50 "$work/in-place.circ"
  cat "$work/in-place.circ" >"$work/old.circ"
  editor_diff_snapshot old-changed new-changed right
  await_picture old-changed
  mv "$work/new.circ" "$work/away.circ"
  await_title ' - drawn [0-9:]{8} - new\.circ: the file is gone, showing the last picture$'
  await_picture old-changed
  mv "$work/away.circ" "$work/new.circ"
  await_title ' - drawn [0-9:]{8}$'
  await_picture old-changed
  send_keys Escape
  await_exit
  expect_status 1
  grep -q '^main: wires -1 +1$' "$work/velvis.out" || fail "no summary after the change"
}

# With --watch and --screen fit, a change that makes the circuit larger fits
# the window's screen to it again, without a key.
case_watch_fit() {
  cp "$circuit" "$work/original.circ"
  snapshot first "" --screen fit
  start_velvis --watch --screen fit "$circuit" main
  await_picture first
  sed '/<circuit name="main">/a <wire from="(20,1500)" to="(1800,1500)"/>' "$work/original.circ" >"$work/grown.circ"
  mv "$work/grown.circ" "$circuit"
  snapshot grown "" --screen fit
  cmp -s "$work/grown.png" "$work/first.png" && fail "the change does not change the fitted picture"
  await_picture grown
  send_keys Escape
  await_exit
  expect_status 0
}

is_idle_for_half_a_second() {
  local before
  before=$(cut -d ' ' -f 1 "/proc/$velvis_pid/schedstat")
  sleep 0.5
  [ $(($(cut -d ' ' -f 1 "/proc/$velvis_pid/schedstat") - before)) -lt 1000000 ]
}

# A watched window left alone costs no processor time: no polling, no redraw.
case_watch_idle() {
  start_velvis --watch "$circuit" main
  snapshot first ""
  await_picture first
  # Settled: under 1 ms of processor time over half a second (what the
  # window does for the first picture may take a while on a busy machine).
  wait_until "the window never settles" is_idle_for_half_a_second
  local before after
  before=$(cut -d ' ' -f 1 "/proc/$velvis_pid/schedstat")
  sleep 10  # the time measured, not a wait for an event
  after=$(cut -d ' ' -f 1 "/proc/$velvis_pid/schedstat")
  local used=$(((after - before) / 1000))
  echo "idle for 10 s: $used microseconds of processor time"
  [ "$used" -lt 10000 ] || fail "idle window used $used microseconds in 10 s"
  send_keys Escape
  await_exit
  expect_status 0
}

# The editor style's snapshot $1 after the keys $2, with the options after
# them: what the window must show, at the size the options give.
editor_snapshot() {
  local name=$1 keys=$2
  shift 2
  "$velvis" --style editor --snapshot "$work/$name.png" ${keys:+--keys "$keys"} "$@" "$circuit" main \
    >"$work/snapshot.out" 2>&1 || fail "editor snapshot $name failed: $(cat "$work/snapshot.out")"
}

# Resizes the window to $1 (WxH) and waits until it shows exactly the snapshot $2.
resize_and_await() {
  local width height
  IFS=x read -r width height <<<"$1"
  timeout "$hang_seconds" xdotool windowsize --sync "$window" "$width" "$height" || fail "windowsize $1"
  await_picture "$2"
}

# The editor style in the window is drawn anew at the window's size, pixel
# for pixel the snapshot of the same view at that scale: at 1280 x 700 the
# 640 x 350 screen at --scale 2, at 640 x 350 at --scale 1, after the arrows
# scrolled; a key other than an arrow draws the file again, Esc ends with 0.
case_editor_picture() {
  circuit="$source_dir/examples/processor.circ"
  [ -f "$circuit" ] || { echo "SKIP: no $circuit"; exit 77; }
  square_pixels=1
  editor_snapshot first "" --scale 2
  editor_snapshot small ""
  editor_snapshot moved "right,down,a" --scale 2
  compare -metric AE "$work/first.png" "$work/moved.png" null: 2>/dev/null &&
    fail "the keys should change the picture"
  start_velvis --style editor "$circuit" main
  title=$(xdotool getwindowname "$window")
  [ "$title" = "velvis - processor.circ - main" ] || fail "title is '$title'"
  resize_and_await 1280x700 first
  resize_and_await 640x350 small
  resize_and_await 1280x700 first
  send_keys Right Down a
  await_picture moved
  send_keys Escape
  await_exit
  expect_status 0
  [ "$(cat "$work/velvis.out")" = "$(printf 'Load "%s"\nFound: "main"' "$circuit")" ] ||
    fail "not Load and Found on standard output: $(cat "$work/velvis.out")"
}

# --screen WxH and --screen fit: the window shows that view, at twice its size
# as the snapshot at --scale 2 draws it (the fitted one, wider than the
# virtual screen at twice its size, at its own).
case_editor_screen() {
  circuit="$source_dir/examples/processor.circ"
  [ -f "$circuit" ] || { echo "SKIP: no $circuit"; exit 77; }
  square_pixels=1
  local options size
  for options in "--screen 300x200 --scale 2" "--screen fit"; do
    # shellcheck disable=SC2086
    editor_snapshot first "" $options
    size=$(identify -format '%wx%h' "$work/first.png")
    # shellcheck disable=SC2086
    start_velvis --style editor ${options/--scale 2/} "$circuit" main
    resize_and_await "$size" first
    send_keys Escape
    await_exit
    expect_status 0
    echo "$options: $size"
  done
}

# --watch in the editor style: a change draws the file anew without a key,
# the scroll kept; the title shows the time, and a file or circuit that is
# gone keeps the last picture with a word in the title until it is back.
case_editor_watch() {
  cp "$circuit" "$work/original.circ"
  square_pixels=1
  editor_snapshot first "right" --scale 2
  start_velvis --style editor --watch --keys right "$circuit" main
  resize_and_await 1280x700 first
  await_title '^velvis - window\.circ - main - drawn [0-9]{2}:[0-9]{2}:[0-9]{2}$'
  write_variant 40 "$work/changed.circ"
  mv "$work/changed.circ" "$circuit"
  editor_snapshot changed "right" --scale 2
  cmp -s "$work/changed.png" "$work/first.png" && fail "the change does not change the picture"
  await_picture changed
  mv "$circuit" "$work/away.circ"
  await_title ' - the file is gone, showing the last picture$'
  await_picture changed
  sed 's/name="main"/name="renamed"/' "$work/away.circ" >"$circuit"
  await_title ' - the circuit is not in the file, showing the last picture$'
  await_picture changed
  cp "$work/original.circ" "$circuit"
  await_title ' - drawn [0-9:]{8}$'
  await_picture first
  send_keys Escape
  await_exit
  expect_status 0
}

# Moves the pointer to the window pixel ($1, $2).
point_at() {
  timeout "$hang_seconds" xdotool mousemove --sync --window "$window" "$1" "$2" || fail "mousemove $1 $2"
}

# Exploring in the editor style, the window at twice the picture's size
# (its pixel x, y is the picture's x/2, y/2): the wheel zooms about the
# pointer and back, Ctrl + and Ctrl 0 too, a drag moves the drawing, each as
# the snapshot of the same inputs draws it; a click on the ALU, or Enter over
# it, opens it (the title says the path), Backspace, a right click, Alt+Left
# and the back button go back to the view that was; the title names the part under the pointer. Home, End and Up
# move as the snapshot's keys do.
case_editor_explore() {
  circuit="$source_dir/examples/processor.circ"
  [ -f "$circuit" ] || { echo "SKIP: no $circuit"; exit 77; }
  square_pixels=1
  editor_snapshot first "" --scale 2
  editor_snapshot zoomed "wheelup@200,160" --scale 2
  editor_snapshot dragged "drag@200,160:-60,40" --scale 2
  # Down and back up again: held at the origin on the way down, so not where it started.
  editor_snapshot dragged-back "drag@200,160:-60,40,drag@140,200:60,-40" --scale 2
  editor_snapshot opened "click@760,400" --scale 2
  "$velvis" --style editor --snapshot "$work/alu.png" --scale 2 "$circuit" alu4 >/dev/null 2>&1 ||
    fail "snapshot of the ALU"
  cmp -s "$work/opened.png" "$work/alu.png" || fail "the click's snapshot is not the ALU's"
  start_velvis --style editor "$circuit" main
  resize_and_await 1280x700 first
  point_at 200 160
  timeout "$hang_seconds" xdotool click 4 || fail "wheel up"
  await_picture zoomed
  timeout "$hang_seconds" xdotool click 5 || fail "wheel down"
  await_picture first
  send_keys ctrl+plus
  await_picture zoomed
  send_keys ctrl+0
  await_picture first
  timeout "$hang_seconds" xdotool mousedown 1 mousemove --sync --window "$window" 140 200 mouseup 1 ||
    fail "drag"
  await_picture dragged
  timeout "$hang_seconds" xdotool mousedown 1 mousemove --sync --window "$window" 200 160 mouseup 1 ||
    fail "drag back"
  await_picture dragged-back
  send_keys Home
  editor_snapshot home "drag@200,160:-60,40,drag@140,200:60,-40,home" --scale 2
  await_picture home
  editor_snapshot home-end "drag@200,160:-60,40,drag@140,200:60,-40,home,end,up" --scale 2
  send_keys End Up
  await_picture home-end
  send_keys Escape
  await_exit
  expect_status 0
  start_velvis --style editor "$circuit" main
  resize_and_await 1280x700 first
  point_at 760 400
  await_title '^velvis - processor\.circ - main - alu4$'
  timeout "$hang_seconds" xdotool click 1 || fail "click"
  await_picture alu
  await_title '^velvis - processor\.circ - main > alu4( - .*)?$'
  send_keys BackSpace
  await_picture first
  await_title '^velvis - processor\.circ - main - alu4$'
  timeout "$hang_seconds" xdotool click 1 || fail "click"
  await_picture alu
  timeout "$hang_seconds" xdotool click 3 || fail "right click"
  await_picture first
  send_keys Return
  await_picture alu
  send_keys alt+Left
  await_picture first
  timeout "$hang_seconds" xdotool click 1 || fail "click"
  await_picture alu
  timeout "$hang_seconds" xdotool click 8 || fail "back button"
  await_picture first
  send_keys Escape
  await_exit
  expect_status 0
}

# Exploring in the classic style, a 600 x 320 screen in a window of twice
# its size (the window's pixel x, y is the screen's x/2, y/2): the wheel
# zooms in about the pointer (a smaller screen, enlarged) and out (a larger
# one, shrunk), Ctrl 0 back to 1:1, Home and Page Up back to the origin, a
# drag moves the view, each as the
# snapshot of the same inputs draws it; a click on the ALU's circle, or
# Enter over it, opens it (the title says the path and names what is under
# the pointer first, with its label), Backspace and a right click go back to the view that was.
case_classic_explore() {
  circuit="$source_dir/examples/processor.circ"
  [ -f "$circuit" ] || { echo "SKIP: no $circuit"; exit 77; }
  snapshot first "" --screen 600x320
  snapshot zoomed "wheelup@100,80" --screen 600x320
  snapshot shrunk "wheeldown@100,80" --screen 600x320
  # Out and in again is not where it started: the view was held at the origin.
  snapshot reset "wheeldown@100,80,wheelup@100,80" --screen 600x320
  cmp -s "$work/reset.png" "$work/first.png" && fail "zoomed out and in again should have moved"
  snapshot dragged "drag@100,80:-30,20" --screen 600x320
  "$velvis" --screen 600x320 --snapshot "$work/alu.png" "$circuit" alu4 >/dev/null 2>&1 || fail "snapshot of the ALU"
  snapshot opened "click@400,200" --screen 600x320
  cmp -s "$work/opened.png" "$work/alu.png" || fail "the click's snapshot is not the ALU's"
  start_velvis --screen 600x320 "$circuit" main
  resize_and_await 1200x640 first
  point_at 200 160
  timeout "$hang_seconds" xdotool click 4 || fail "wheel up"
  await_picture zoomed
  timeout "$hang_seconds" xdotool click 5 || fail "wheel down"
  await_picture first
  timeout "$hang_seconds" xdotool click 5 || fail "wheel down"
  await_picture shrunk
  send_keys ctrl+0
  await_picture reset
  send_keys Home Prior
  await_picture first
  timeout "$hang_seconds" xdotool mousedown 1 mousemove --sync --window "$window" 140 200 mouseup 1 || fail "drag"
  await_picture dragged
  send_keys Escape
  await_exit
  expect_status 0
  start_velvis --screen 600x320 "$circuit" main
  resize_and_await 1200x640 first
  point_at 160 400
  await_title "^velvis - processor\\.circ - main - Pin 'instr'\$"
  point_at 800 400
  await_title '^velvis - processor\.circ - main - alu4$'
  timeout "$hang_seconds" xdotool click 1 || fail "click"
  await_picture alu
  await_title '^velvis - processor\.circ - main > alu4( - .*)?$'
  send_keys BackSpace
  await_picture first
  await_title '^velvis - processor\.circ - main - alu4$'
  send_keys Return
  await_picture alu
  timeout "$hang_seconds" xdotool click 3 || fail "right click"
  await_picture first
  send_keys Escape
  await_exit
  expect_status 0
}

# --watch keeps the path: a change of the file draws the opened subcircuit
# anew; once that circuit is gone, the view goes up to main with a notice.
case_editor_watch_path() {
  [ -f "$source_dir/examples/processor.circ" ] || { echo "SKIP: no examples/processor.circ"; exit 77; }
  circuit="$work/processor.circ"
  cp "$source_dir/examples/processor.circ" "$circuit"
  square_pixels=1
  editor_snapshot main "" --scale 2
  start_velvis --style editor --watch --keys click@380,200 "$circuit" main
  # The scripted click's place is where the pointer is, for the title too.
  await_title '^velvis - processor\.circ - main > alu4 - Multiplexer - drawn [0-9:]{8}$'
  sed '/<circuit name="alu4">/a <wire from="(20,300)" to="(300,300)"/>' "$source_dir/examples/processor.circ" \
    >"$work/changed.circ"
  cp "$work/changed.circ" "$circuit"
  "$velvis" --style editor --snapshot "$work/changed-alu.png" --scale 2 "$circuit" alu4 >/dev/null 2>&1 ||
    fail "snapshot of the changed ALU"
  resize_and_await 1280x700 changed-alu
  sed 's/name="alu4"/name="gone4"/' "$source_dir/examples/processor.circ" >"$work/renamed.circ"
  mv "$work/renamed.circ" "$circuit"
  await_title "^velvis - processor\\.circ - main - drawn [0-9:]{8} - 'alu4' is no longer in the file, showing 'main'\$"
  "$velvis" --style editor --snapshot "$work/main-now.png" --scale 2 "$circuit" main >/dev/null 2>&1 ||
    fail "snapshot of main"
  await_picture main-now
  send_keys Escape
  await_exit
  expect_status 0
}

case "$case_name" in
  no-display) case_no_display ;;
  missing-circuit) case_missing_circuit ;;
  picture | showcase | keys | script-then-keyboard | close-button | signals | signal-in-pass | resize-and-cover | \
    diff-fit | \
    screen-1280x700 | screen-fit | screen-fit-default-size | numlock-and-ctrl-bracket | window-refused | \
    first-size | close-during-keys | watch | watch-circuit | watch-fit | watch-idle | diff | diff-watch | difftool | \
    editor-diff-watch | \
    editor-picture | editor-screen | editor-watch | editor-explore | editor-watch-path | classic-explore)
    need Xvfb xdotool import convert compare identify
    python=/usr/bin/python3
    [ -x "$python" ] || python=python3
    "$python" -c 'import numpy' 2>/dev/null || { echo "SKIP: python3 with numpy is not installed"; exit 77; }
    [ "$case_name" = resize-and-cover ] && need display
    start_xvfb
    "case_${case_name//-/_}"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
