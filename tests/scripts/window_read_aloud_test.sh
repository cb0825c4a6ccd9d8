#!/bin/bash
# Reading aloud in the window under Xvfb: F8 turns it on, the picture says
# so for a moment and settings.ini remembers it; the next run reads aloud
# from the start, the voice is heard soon after its box, and F8 turns it off.
#   bash window_read_aloud_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1"
settings=$XDG_CONFIG_HOME/kelmoro/settings.ini
if ! "$kelmoro" --help | grep -q -- --read-aloud; then
  echo "FAIL: no --read-aloud"
  exit 1
fi

start_game -- --skip-intro --speed 100 --no-pause-on-focus-loss
check "the first visit waits for a key" wait_log waiting 20
xdotool key F8
check "F8 turns reading aloud on" wait_log "read-aloud on" 5
check "F8 saves the setting" wait_log "settings saved" 3
check "settings.ini says read-aloud = yes" grep -q "^read-aloud = yes$" "$settings"
check "the picture says so" wait_log "banners 1" 3
check "for a moment" wait_log "banners 0" 5
stop_game

start_game -- --skip-intro --speed 100 --no-pause-on-focus-loss
check "the first visit waits for a key" wait_log waiting 20
xdotool key space
# The editor's song; his menu is said when it comes up. After a long look
# at it the sound device has been let go: the next box's voice opens it
# again (the voice goes out with the speaker's tunes, on one device).
wait_lines "$log" waiting 2 60 > /dev/null
check "the device is let go at the key wait" wait_log "audio idle" 10
xdotool key w
check "the next run reads the editor's first box" wait_log "speak hero" 10
check "its voice is heard" wait_log "voice first sound" 5
check "through the speaker's device, opened again" \
  awk '/audio idle/ {idle = 1} idle && / audio / && !/idle/ {found = 1} END {exit !found}' "$log"
first=$(sed -n 's/.*voice first sound \([0-9.]*\) ms.*/\1/p' "$log" | head -1)
echo "first sound of a box: ${first:-?} ms after its picture"
check "within 100 ms (got ${first:-none})" awk "BEGIN{exit !(${first:-1e9} < 100)}"
xdotool key F8
check "F8 turns it off again" wait_log "read-aloud off" 5
check "settings.ini says read-aloud = no" wait_until 3 grep -q "^read-aloud = no$" "$settings"
stop_game
finish
