#!/bin/bash
# The banners the window draws over the picture under Xvfb: PAUSE in the
# middle while paused, gone with the key that goes on; a note near the foot
# for two seconds (a new volume). The game's own picture stays as it was.
#   bash window_banner_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1" import python3

# Pixels of colour R,G,B in a band of the window (rows FROM to TO).
count() {  # count R G B FROM TO
  import -window "$window" -depth 8 "$work/shot.rgb" 2> /dev/null || { echo -1; return; }
  python3 - "$work/shot.rgb" "$(geometry "$window")" "$@" << 'PY'
import sys
data = open(sys.argv[1], "rb").read()
w, h = map(int, sys.argv[2].split("x"))
r, g, b, top, bottom = map(int, sys.argv[3:8])
want = bytes((r, g, b))
print(sum(data[(y * w + x) * 3:(y * w + x) * 3 + 3] == want
          for y in range(top, bottom) for x in range(0, w, 2)))
PY
}
blue() { count 0 0 170 300 468; }  # the middle of a 1008 x 768 window

start_game -- --speed 100
wait_log waiting 20 || exit 1  # the title, still
xdotool windowfocus --sync "$window"
before=$(blue)
xdotool key Pause
check "the Pause key pauses" wait_log "pause key" 3
check "and the banner is drawn" wait_log "banners 1" 3
during=$(blue)
check "PAUSE stands in the middle of the picture ($before blue pixels before, $during paused)" \
  test "$during" -gt $((before + 5000))
xdotool key x
check "a key goes on" wait_log "resume key" 3
check "and the banner is drawn away" wait_log "banners 0" 3
after=$(blue)
check "the picture is the game's own again ($after blue pixels)" test "$after" = "$before"

white() { count 255 255 255 600 744; }  # near the foot
quiet=$(white)
xdotool key ctrl+F11
check "a sound key says the new level" wait_log "sound volume 60" 3
note=$(white)
check "over the picture near its foot ($quiet white pixels before, $note with the note)" \
  test "$note" -gt $((quiet + 200))
check "for two seconds" wait_lines "$log" "banners 0" 2 4
check "and then the picture is the game's own again" test "$(white)" = "$quiet"
stop_game
finish
