#!/bin/bash
# The real window under Xvfb: the title picture, keys from xdotool, the
# screenshot key, closing the window, Ctrl+C in the terminal, and the
# message when there is no display.
#   bash window_test.sh path/to/kelmoro
set -u
kelmoro=$(realpath "$1")

if ! command -v Xvfb > /dev/null; then
  echo "skipped: Xvfb is not installed (scripts/test.sh installs it)"
  exit 0
fi
for tool in xdotool import convert compare identify python3; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

source "$(dirname "$0")/xvfb.sh"

failures=0
passes=0
check() {  # check "what" command...
  local what=$1
  shift
  if "$@"; then
    passes=$((passes + 1))
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}

start_xvfb "$work/xvfb.log" || exit 1

# Sends the window manager's close request (what the title bar's X does).
close_window() {
  python3 - "$1" << 'EOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

d = x.XOpenDisplay(None)
window = int(sys.argv[1])
ev = ClientMessage(type=33, window=window, format=32)
ev.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, window, 0, 0, ctypes.byref(ev))
x.XFlush(d)
x.XCloseDisplay(d)
EOF
}

# Waits up to $2 seconds for a line matching $1 in the game's log.
wait_log() {
  local i
  for i in $(seq $(($2 * 10))); do
    grep -q -- "$1" "$work/log" 2> /dev/null && return 0
    sleep 0.1
  done
  echo "  (waited $2 s for '$1' in the log)"
  return 1
}

# Waits up to 5 s for the game to end; its exit status in $status.
wait_exit() {
  local i
  status=timeout
  for i in $(seq 50); do
    if ! kill -0 "$game_pid" 2> /dev/null; then
      wait "$game_pid"
      status=$?
      game_pid=
      return 0
    fi
    sleep 0.1
  done
  return 1
}

cd "$work"

# ---- the title, keys, screenshot, closing the window ----
# The dummy sound device takes the queued tunes in real time.
KELMORO_SDL_LOG="$work/log" SDL_AUDIODRIVER=dummy "$kelmoro" > "$work/out" 2>&1 &
game_pid=$!
window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
check "the window opens" test -n "$window"
check "the first size is the largest whole scale that fits (3 x 336 x 256)" \
  test "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = 1008x768

# The maker label and the title's tunes take about 17 s; the title then
# waits for a key.
check "the title waits for a key" wait_log waiting 40
import -window "$window" "$work/window.png"
colours=$(convert "$work/window.png" -format %c histogram:info:-)
for c in "#000000" "#AA0000" "#FFFF55" "#FFFFFF" "#00AAAA"; do
  check "the title shows $c" grep -q "$c" <<< "$colours"
done
check "the title shows only its five colours" test "$(wc -l <<< "$colours")" -eq 5
# The 4:3 picture sits inside a border of 24 pixels: the screenshot key's
# native picture, scaled, is exactly what the window shows.
xdotool windowfocus --sync "$window"
xdotool key ctrl+F5
check "the screenshot key saves a PNG" wait_log "screenshot kelmoro-001.png" 5
check "the screenshot is the 320 x 200 picture" \
  test "$(identify -format %wx%h kelmoro-001.png 2> /dev/null)" = 320x200
convert "$work/window.png" -crop 960x720+24+24 +repage -sample '320x200!' "$work/crop.png"
check "the window shows the screenshot's picture at 4:3" \
  test "$(compare -metric AE kelmoro-001.png "$work/crop.png" null: 2>&1)" = 0
check "the border and letterbox are black" \
  test "$(convert "$work/window.png" -crop 1008x24+0+0 -format %c histogram:info:- | wc -l)" -eq 1

# A wide window: the picture keeps 4:3, centred between black bars.
xdotool windowsize --sync "$window" 1200 600
sleep 0.3
import -window "$window" "$work/wide.png"
check "a wide window letterboxes the picture" \
  test "$(convert "$work/wide.png" -crop 200x600+0+0 -format %c histogram:info:- | wc -l)" -eq 1
convert "$work/wide.png" -crop 750x563+225+19 +repage -sample '320x200!' "$work/crop.png"
check "a wide window shows the whole picture at 4:3" \
  test "$(compare -metric AE kelmoro-001.png "$work/crop.png" null: 2>&1)" = 0

# Keys as a DOS program reads them, in the order typed.
xdotool key Up F1 F12 Return BackSpace Escape Tab Next Delete F11 KP_Enter
xdotool type 'aä ß'
expected='{up} {f1} {f12} {enter} {backspace} {esc} {tab} {pgdn} {del} {f11} {enter} a ä {space} ß'
check "every key arrives" wait_log "typed ß" 5
typed=$(sed -n 's/^[0-9.]* typed //p' "$work/log" | sed 's/^ $/{space}/' | tr '\n' ' ')
check "the keys arrive as '$expected' (got '$typed')" test "$typed" = "$expected "
check "the title takes the first key" wait_log "key {up}" 5

close_window "$window"
check "closing the window ends the game" wait_exit
check "closing the window exits with 0 (got $status)" test "$status" = 0
check "the game ends through its normal end" grep -q "end 0" "$work/log"
check "nothing is printed but the sound notice" \
  test -z "$(grep -v 'kelmoro: saved\|audio' "$work/out")"

# ---- Ctrl+C in the terminal, during the first tune ----
# (Background jobs of a script ignore SIGINT unless told otherwise.)
rm -f "$work/log"
KELMORO_SDL_LOG="$work/log" env --default-signal=INT "$kelmoro" --mute --aspect off --scale 2 \
  > "$work/out" 2>&1 &
game_pid=$!
window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
check "square pixels at scale 2 give a 672 x 432 window" \
  test "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = 672x432
wait_log first-frame 5 > /dev/null
kill -INT "$game_pid"
check "Ctrl+C ends the game at once, inside a 2 s tune" wait_exit
check "Ctrl+C exits with 0 (got $status)" test "$status" = 0
ended=$(sed -n 's/^\([0-9]*\)\.[0-9]* end .*/\1/p' "$work/log")
check "Ctrl+C stops the tune early (ended at ${ended:-?} s)" test "${ended:-9}" -lt 1
check "--mute opens no sound device" test ! -s "$work/out"

# ---- no display ----
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$kelmoro" 2>&1)
status=$?
check "without a display the exit status is 1 (got $status)" test "$status" = 1
check "without a display one line names --headless and DISPLAY (got '$out')" \
  test "$(wc -l <<< "$out")" -eq 1 -a -n "$(grep -e '--headless' <<< "$out" | grep DISPLAY)"

nowhere=
for n in $(seq 141 180); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    nowhere=":$n"
    break
  fi
done
out=$(env -u WAYLAND_DISPLAY DISPLAY="$nowhere" "$kelmoro" 2>&1)
status=$?
check "with no X server at DISPLAY the exit status is 1 (got $status)" test "$status" = 1
check "with no X server at DISPLAY one line names --headless and DISPLAY (got '$out')" \
  test "$(wc -l <<< "$out")" -eq 1 -a -n "$(grep -e '--headless' <<< "$out" | grep DISPLAY)"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
