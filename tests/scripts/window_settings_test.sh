#!/bin/bash
# Remembered settings in the window under Xvfb: the remembered size, options
# that win for one run without being remembered, Alt+Enter's fullscreen kept
# for the next run (and twice, the windowed size kept, not the desktop's),
# --windowed over the file, and a broken settings file named (on standard
# error and in the window's title) and left alone.
#   bash window_settings_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1"
settings=$XDG_CONFIG_HOME/kelmoro/settings.ini
mkdir -p "${settings%/*}"
printf 'window = 1200x600\n' > "$settings"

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
xdotool key alt+Return
check "Alt+Enter again leaves fullscreen" wait_lines "$log" "settings saved" 2 3
size_is() { test "$(geometry "$window")" = "$1"; }
check "at the windowed size (got $(geometry "$window"))" wait_until 3 size_is 1200x600
sleep 1  # a new size is kept once it has settled for half a second
check "the file keeps the windowed size, not the desktop's ($(grep window "$settings"))" \
  test -n "$(grep "^window = 1200x600$" "$settings" && grep "^fullscreen = no$" "$settings")"
stop_game
printf 'fullscreen = yes\nwindow = 1200x600\n' > "$settings"
start_game -- --mute
check "a run starts in fullscreen when the file says so" wait_log "window fullscreen" 5
stop_game
start_game -- --mute --windowed
check "--windowed wins over the file" wait_log "window windowed" 5
check "at the remembered size" test "$(geometry "$window")" = 1200x600
stop_game

printf 'volume = loud\n' > "$settings"
start_game -- --mute
wait_log first-frame 5 > /dev/null
check "a broken settings file still opens the window" test -n "$window"
check "a broken settings file gives one line naming it (got '$(cat "$work/out")')" \
  test "$(wc -l < "$work/out")" -eq 1 -a -n "$(grep "$settings: line 1" "$work/out")"
check "the window's title says so too (got '$(window_name "$window")')" \
  test "$(window_name "$window")" = \
  "Kelmoro in FLONKAR World - Die Einstellungen sind kaputt. Es gelten die Grundeinstellungen."
check "and the defaults: the largest whole scale, not fullscreen" \
  test "$(geometry "$window")" = 1008x768 -a -n "$(grep "window windowed" "$log")"
stop_game
check "a broken settings file is left as it is" test "$(cat "$settings")" = "volume = loud"
finish
