#!/bin/bash
# Reading aloud in the window under Xvfb: F8 turns it on, the picture says
# so for a moment and settings.ini remembers it; the next run reads aloud
# from the start, the voice is heard soon after its box, and F8 turns it off.
#   bash window_read_aloud_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1" import convert python3
settings=$XDG_CONFIG_HOME/kelmoro/settings.ini
if ! "$kelmoro" --help | grep -q -- --read-aloud; then
  echo "FAIL: no --read-aloud"
  exit 1
fi

# White pixels on the picture's bottom text row (rows 192 to 199 of 200,
# inside the border) in a screenshot.
bottom_lit() {
  import -window "$window" "$work/shot.png"
  python3 - "$work/shot.png" << 'PY'
import subprocess, sys
w, h = map(int, subprocess.run(["identify", "-format", "%w %h", sys.argv[1]],
                               capture_output=True, text=True, check=True).stdout.split())
rgb = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgb:-"], capture_output=True,
                     check=True).stdout
lit = 0
for y in range(int(h * 0.935), int(h * 0.965)):
    for x in range(w):
        i = 3 * (y * w + x)
        lit += rgb[i] > 200 and rgb[i + 1] > 200 and rgb[i + 2] > 200
print(lit)
PY
}

start_game -- --skip-intro --speed 0.01 --no-pause-on-focus-loss
check "the first visit waits for a key" wait_log waiting 20
before=$(bottom_lit)
xdotool key F8
check "F8 turns reading aloud on" wait_log "read-aloud on" 5
check "F8 saves the setting" wait_log "settings saved" 3
check "settings.ini says read-aloud = yes" grep -q "^read-aloud = yes$" "$settings"
sleep 0.3
shown=$(bottom_lit)
check "the picture says so ($before, then $shown white pixels on the bottom row)" \
  test "$shown" -gt $((before + 100))
sleep 2.5
check "for a moment" test "$(bottom_lit)" -le $((before + 20))
stop_game

start_game -- --skip-intro --speed 0.01 --no-pause-on-focus-loss
check "the first visit waits for a key" wait_log waiting 20
xdotool key space
# The editor's song; his menu is said when it comes up (on SDL's dummy
# driver, which has one device, only once the speaker's has gone idle).
wait_lines "$log" waiting 2 60 > /dev/null
wait_log "audio idle" 10 > /dev/null
xdotool key w
check "the next run reads the editor's first box" wait_log "speak hero" 10
check "its voice is heard" wait_log "voice first sound" 5
first=$(sed -n 's/.*voice first sound \([0-9.]*\) ms.*/\1/p' "$log" | head -1)
echo "first sound of a box: ${first:-?} ms after its picture"
check "within 100 ms (got ${first:-none})" awk "BEGIN{exit !(${first:-1e9} < 100)}"
xdotool key F8
check "F8 turns it off again" wait_log "read-aloud off" 5
check "settings.ini says read-aloud = no" wait_until 3 grep -q "^read-aloud = no$" "$settings"
stop_game
finish
