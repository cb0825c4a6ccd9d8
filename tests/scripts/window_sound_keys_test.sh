#!/bin/bash
# The sound keys in the window under Xvfb: Ctrl+F12 and Ctrl+F11 turn the
# sound up and down a step, Ctrl+F10 mutes and unmutes; the level is shown
# over the picture for a while and remembered in settings.ini, and the keys never
# reach the game. A volume given on the command line is not remembered until
# a key changes it.
#   bash window_sound_keys_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1"
settings=$XDG_CONFIG_HOME/kelmoro/settings.ini
mkdir -p "${settings%/*}"
printf 'volume = 50\n' > "$settings"
says() { grep -q "^$1$" "$settings"; }

start_game -- --speed 100 --volume 20
wait_log waiting 20 || exit 1
xdotool windowfocus --sync "$window"
check "a volume on the command line is not remembered" says "volume = 50"
xdotool key ctrl+F12
check "Ctrl+F12 turns it up from the run's own level" wait_log "sound volume 30 mute no" 3
check "over the picture" wait_log "banners 1" 3
check "and settings.ini remembers it" says "volume = 30"
xdotool key ctrl+F10
check "Ctrl+F10 mutes" wait_log "sound volume 30 mute yes" 3
check "remembered" says "mute = yes"
xdotool key ctrl+F11
check "Ctrl+F11 turns it down and the sound on" wait_log "sound volume 20 mute no" 3
check "remembered" test -n "$(says "volume = 20" && says "mute = no" && echo yes)"
check "no sound key reaches the game" test -z "$(grep typed "$log")"
stop_game

start_game -- --speed 100
check "the next run starts at the remembered level" wait_log "waiting" 20
xdotool windowfocus --sync "$window"
xdotool key ctrl+F12
check "and goes on from there" wait_log "sound volume 30 mute no" 3
stop_game
finish
