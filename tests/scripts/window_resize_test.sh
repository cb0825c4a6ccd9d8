#!/bin/bash
# A wide window under Xvfb keeps the picture at 4:3, centred between black
# bars, and its size is remembered once it settles.
#   bash window_resize_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1" import convert compare
settings=$XDG_CONFIG_HOME/kelmoro/settings.ini

# A still picture: the first room waiting for a key.
start_game -- --mute --skip-intro
wait_log waiting 10 || exit 1
import -window "$window" "$work/window.png"
convert "$work/window.png" -crop 960x720+24+24 +repage -sample '320x200!' "$work/before.png"

xdotool windowsize --sync "$window" 1200 600
# Until the window shows the picture at its new size.
wide_shows_picture() {
  import -window "$window" "$work/wide.png" &&
    convert "$work/wide.png" -crop 750x563+225+19 +repage -sample '320x200!' "$work/crop.png" &&
    test "$(compare -metric AE "$work/before.png" "$work/crop.png" null: 2>&1)" = 0
}
check "a wide window shows the whole picture at 4:3" wait_until 3 wide_shows_picture
check "a wide window letterboxes the picture" \
  test "$(convert "$work/wide.png" -crop 200x600+0+0 -format %c histogram:info:- | wc -l)" -eq 1
check "the new size is remembered once it settles" wait_log "settings saved" 3
check "the settings file holds the size" grep -q "^window = 1200x600$" "$settings"
stop_game
finish
