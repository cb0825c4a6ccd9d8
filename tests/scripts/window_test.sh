#!/bin/bash
# The real window under Xvfb: the title picture, keys from xdotool, even
# pixels at a size that is no whole scale, pause, screenshots, remembered
# settings, the icon, closing the window, Ctrl+C in the terminal, and the
# message when there is no display.
#   bash window_test.sh path/to/kelmoro
set -u
kelmoro=$(realpath "$1")

if ! command -v Xvfb > /dev/null; then
  echo "skipped: Xvfb is not installed (scripts/test.sh installs it)"
  exit 0
fi
for tool in xdotool xprop import convert compare identify python3; do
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

# The player's files stay in here.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"
settings=$XDG_CONFIG_HOME/kelmoro/settings.ini
shots=$HOME/Pictures/kelmoro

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

# The weights of the 200 rows of the row pattern (red, green, blue, ...)
# in a picture of the window: how many screen rows each covers, in all.
row_weights() {  # image, crop
  convert "$1" -crop "$2" +repage ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
magic, w, h, depth, px = data.split(maxsplit=4)
w, h = int(w), int(h)
x = w // 2
per = h / 200
weights = []
for row in range(200):
    lo, hi = max(0, int(row * per) - 2), min(h, int((row + 1) * per) + 3)
    weights.append(sum(px[(y * w + x) * 3 + row % 3] for y in range(lo, hi)) / 0xAA)
print("%.3f %.3f" % (min(weights), max(weights)))'
}

# Waits up to $2 seconds for a line matching $1 in the game's log ($log).
log=$work/log
wait_log() {
  local i
  for i in $(seq $(($2 * 10))); do
    grep -q -- "$1" "$log" 2> /dev/null && return 0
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

# Starts the game in the background with its log; the window in $window.
start_game() {  # environment=value... -- options...
  local envs=()
  while [ "$1" != -- ]; do
    envs+=("$1")
    shift
  done
  shift
  rm -f "$log"
  env KELMORO_SDL_LOG="$log" SDL_AUDIODRIVER=dummy "${envs[@]}" "$kelmoro" --new-game "$@" \
    > "$work/out" 2>&1 &
  game_pid=$!
  window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
}

stop_game() {
  [ -n "$game_pid" ] && kill -TERM "$game_pid" 2> /dev/null && wait "$game_pid" 2> /dev/null
  game_pid=
}

geometry() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
title() { xdotool getwindowname "$1"; }

cd "$work"

# ---- the title, keys, screenshot, closing the window ----
start_game --
check "the window opens" test -n "$window"
check "the first size is the largest whole scale that fits (3 x 336 x 256)" \
  test "$(geometry "$window")" = 1008x768
check "the window has the hero as its 64 x 64 icon" \
  grep -q "Icon (64 x 64)" <<< "$(xprop -id "$window" _NET_WM_ICON 2>&1 | head -3)"

# The maker label and the title's tunes take about 17 s; the title then
# waits for a key.
check "the title waits for a key" wait_log waiting 40
import -window "$window" "$work/window.png"
colours=$(convert "$work/window.png" -format %c histogram:info:-)
for c in "#000000" "#AA0000" "#FFFF55" "#FFFFFF" "#00AAAA"; do
  check "the title shows $c" grep -q "$c" <<< "$colours"
done
# Sharp scaling blends the colours where a row of the picture is cut, so
# only the middles of the rows are counted.
convert "$work/window.png" -crop 960x720+24+24 +repage -sample '320x200!' "$work/crop.png"
check "the title shows only its five colours" \
  test "$(convert "$work/crop.png" -format %c histogram:info:- | wc -l)" -eq 5
xdotool windowfocus --sync "$window"
xdotool key ctrl+F5
check "the screenshot key saves a PNG in ~/Pictures/kelmoro" wait_log "screenshot $shots/kelmoro-" 5
shot=$(sed -n 's/^[0-9.]* screenshot //p' "$log" | head -1)
check "the screenshot is 1280 x 960" test "$(identify -format %wx%h "$shot" 2> /dev/null)" = 1280x960
check "the title names the screenshot (got '$(title "$window")')" \
  test "$(title "$window")" = "Kelmoro in FLONKAR World - Bild gespeichert: $shot"
convert "$shot" -sample '320x200!' "$work/shot.png"
check "the window shows the screenshot's picture at 4:3" \
  test "$(compare -metric AE "$work/shot.png" "$work/crop.png" null: 2>&1)" = 0
check "the border and letterbox are black" \
  test "$(convert "$work/window.png" -crop 1008x24+0+0 -format %c histogram:info:- | wc -l)" -eq 1
sleep 2.2
check "two seconds later the title is the game's own" \
  test "$(title "$window")" = "Kelmoro in FLONKAR World"

# A wide window: the picture keeps 4:3, centred between black bars.
xdotool windowsize --sync "$window" 1200 600
sleep 0.3
import -window "$window" "$work/wide.png"
check "a wide window letterboxes the picture" \
  test "$(convert "$work/wide.png" -crop 200x600+0+0 -format %c histogram:info:- | wc -l)" -eq 1
convert "$work/wide.png" -crop 750x563+225+19 +repage -sample '320x200!' "$work/crop.png"
check "a wide window shows the whole picture at 4:3" \
  test "$(compare -metric AE "$work/shot.png" "$work/crop.png" null: 2>&1)" = 0
check "the new size is remembered once it settles" wait_log "settings saved" 3
check "the settings file holds the size" grep -q "^window = 1200x600$" "$settings"

# Keys as a DOS program reads them, in the order typed.
xdotool key Up F1 F12 Return BackSpace Escape Tab Next Delete F11 KP_Enter
xdotool type 'aä ß'
expected='{up} {f1} {f12} {enter} {backspace} {esc} {tab} {pgdn} {del} {f11} {enter} a ä {space} ß'
check "every key arrives" wait_log "typed ß" 5
typed=$(sed -n 's/^[0-9.]* typed //p' "$log" | sed 's/^ $/{space}/' | tr '\n' ' ')
check "the keys arrive as '$expected' (got '$typed')" test "$typed" = "$expected "
check "the title takes the first key" wait_log "key {up}" 5

close_window "$window"
check "closing the window ends the game" wait_exit
check "closing the window exits with 0 (got $status)" test "$status" = 0
check "the game ends through its normal end" grep -q "end 0" "$log"
check "nothing is printed but the screenshot and sound notices" \
  test -z "$(grep -v 'kelmoro: saved\|audio' "$work/out")"

# ---- remembered settings ----
start_game -- --scale 2
check "--scale wins over the remembered size" test "$(geometry "$window")" = 672x512
stop_game
check "options on the command line are not remembered" grep -q "^window = 1200x600$" "$settings"
start_game --
check "the next run opens at the remembered size" test "$(geometry "$window")" = 1200x600
wait_log first-frame 5 > /dev/null
xdotool windowfocus --sync "$window"
xdotool key alt+Return
check "Alt+Enter is remembered" wait_log "settings saved" 3
check "the settings file says fullscreen" grep -q "^fullscreen = yes$" "$settings"
stop_game
start_game -- --mute
check "the next run starts in fullscreen" wait_log "window fullscreen" 5
stop_game
printf 'volume = loud\n' > "$settings"
start_game -- --mute
wait_log first-frame 5 > /dev/null
check "a broken settings file still opens the window" test -n "$window"
check "a broken settings file gives one line naming it (got '$(cat "$work/out")')" \
  test "$(wc -l < "$work/out")" -eq 1 -a -n "$(grep "$settings: line 1" "$work/out")"
check "and the defaults: the largest whole scale, not fullscreen" \
  test "$(geometry "$window")" = 1008x768 -a -n "$(grep "window windowed" "$log")"
stop_game
check "a broken settings file is left as it is" test "$(cat "$settings")" = "volume = loud"
rm -f "$settings"

# ---- even pixels at 1008 x 768: 720 screen rows for 200 picture rows ----
for mode in sharp nearest integer; do
  start_game KELMORO_SDL_PATTERN=rows -- --mute --scaling "$mode"
  wait_log first-frame 5 > /dev/null
  sleep 0.2
  import -window "$window" "$work/rows-$mode.png"
  stop_game
done
weights=$(row_weights "$work/rows-sharp.png" 960x720+24+24)
check "sharp: every picture row covers 3.6 screen rows (got $weights)" \
  test "$weights" = "3.600 3.600"
weights=$(row_weights "$work/rows-nearest.png" 960x720+24+24)
check "nearest: rows of 3 and 4 screen rows (got $weights)" test "$weights" = "3.000 4.000"
weights=$(row_weights "$work/rows-integer.png" 960x600+24+84)
check "integer: every row exactly 3 screen rows (got $weights)" test "$weights" = "3.000 3.000"
check "integer: black above and below the picture" \
  test "$(convert "$work/rows-integer.png" -crop 1008x84+0+0 -format %c histogram:info:- |
    wc -l)" -eq 1

# ---- --scale too large for the display ----
start_game -- --mute --scale 5
check "--scale 5 is brought down to what fits" test "$(geometry "$window")" = 1008x768
stop_game
check "with one line saying so (got '$(cat "$work/out")')" \
  test "$(cat "$work/out")" = "kelmoro: --scale 5 does not fit the display (1280x1024); using 3"

# ---- pause: the game clock, the music and the keys stand still ----
start_game --
xdotool windowfocus --sync "$window"
wait_log first-frame 5 > /dev/null
sleep 0.5  # inside the first tune, two seconds long
xdotool key Pause
check "the Pause key pauses" wait_log "pause key" 3
check "the title says so (got '$(title "$window")')" \
  test "$(title "$window")" = "Kelmoro in FLONKAR World - Pause (eine Taste: weiter)"
paused=$(sed -n 's/^[0-9.]* pause key //p' "$log")
sleep 1.5
xdotool key shift  # a modifier on its own goes on pausing
xdotool key x
check "a key goes on" wait_log "resume key" 3
check "where it stood: the same game time, the same sound still queued" \
  test "$(sed -n 's/^[0-9.]* resume key //p' "$log")" = "$paused"
check "the title is the game's own again" test "$(title "$window")" = "Kelmoro in FLONKAR World"
check "the key that ends the pause is no key for the game" test -z "$(grep typed "$log")"
check "the tune ends" wait_log "tune 2.000000" 3
# Its line: wall seconds, then the game's time and the pause-free clock.
lost=$(awk '/ tune 2.000000/ {printf "%.2f", $1 - $5}' "$log")
check "the tune took 2 s of game time and 1.5 s more of the wall clock (${lost} s)" \
  awk -v l="$lost" 'BEGIN {exit !(l > 1.4 && l < 1.8)}'

# Losing the focus pauses; getting it back goes on. A second window with
# --no-pause-on-focus-loss takes the focus and plays on.
count() { grep -c -- "$1" "$log"; }
wait_more() {  # pattern, count before, seconds
  local i
  for i in $(seq $(($3 * 10))); do
    [ "$(count "$1")" -gt "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
first=$window
first_pid=$game_pid
first_log=$log
log=$work/log2
start_game -- --mute --no-pause-on-focus-loss
second=$window
second_pid=$game_pid
log=$first_log
xdotool windowfocus --sync "$first"
sleep 0.3
n=$(count "pause focus")
xdotool windowfocus --sync "$second"
check "losing the focus pauses" wait_more "pause focus" "$n" 3
check "the title says how to go on (got '$(title "$first")')" \
  test "$(title "$first")" = "Kelmoro in FLONKAR World - Pause (ins Fenster klicken: weiter)"
n=$(count "resume focus")
xdotool windowfocus --sync "$first"
check "the focus back goes on" wait_more "resume focus" "$n" 3
check "--no-pause-on-focus-loss plays on" test -z "$(grep pause "$work/log2")"
kill -TERM "$second_pid" "$first_pid" 2> /dev/null
wait "$second_pid" "$first_pid" 2> /dev/null
game_pid=

# ---- Ctrl+C in the terminal, during the first tune ----
# (Background jobs of a script ignore SIGINT unless told otherwise.)
rm -f "$log"
KELMORO_SDL_LOG="$log" env --default-signal=INT "$kelmoro" --new-game --mute --aspect off --scale 2 \
  > "$work/out" 2>&1 &
game_pid=$!
window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
check "square pixels at scale 2 give a 672 x 432 window" test "$(geometry "$window")" = 672x432
wait_log first-frame 5 > /dev/null
kill -INT "$game_pid"
check "Ctrl+C ends the game at once, inside a 2 s tune" wait_exit
check "Ctrl+C exits with 0 (got $status)" test "$status" = 0
ended=$(sed -n 's/^\([0-9]*\)\.[0-9]* end .*/\1/p' "$log")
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
