#!/bin/bash
# The window with a file of the run it cannot write: it says so once on
# stderr in English and in German in its title, and the game plays on to
# the title's key wait. One it cannot even start writing stops it before
# the window opens.
#   bash window_write_error_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1"

title="Kelmoro in FLONKAR World - "
mkdir -p "$work/full" "$work/taken/00001.png"
ln -s /dev/full "$work/full/00001.png"
# The option, what stderr says, the title's note.
cases=(
  "--trace /dev/full|cannot write /dev/full: No space left on device|Nicht geschrieben: /dev/full (kein Platz mehr frei)"
  "--frames $work/full|cannot write $work/full/00001.png: No space left on device|Nicht geschrieben: $work/full/00001.png (kein Platz mehr frei)"
  "--frames $work/taken|cannot write $work/taken/00001.png: Is a directory|Nicht geschrieben: $work/taken/00001.png (ist ein Ordner)"
)
for c in "${cases[@]}"; do
  IFS='|' read -r option says note <<< "$c"
  # shellcheck disable=SC2086 # the option and its value
  start_game -- --mute --speed 100 $option
  check "$option: the window opens" test -n "$window"
  # The files are first written when the game waits for a key.
  check "$option: the game plays on to a key wait" wait_log waiting 40
  check "$option: the game is still running" kill -0 "$game_pid"
  check "$option: stderr says it once ($(cat "$work/out"))" \
    test "$(grep -cFx "kelmoro: $says" "$work/out")" = 1
  check "$option: the title says it (got '$(window_name "$window")')" \
    test "$(window_name "$window")" = "$title$note"
  stop_game
done

# A recording written from the first key: the note for a game not kept,
# a while in the title.
start_game -- --mute --speed 100 --record /dev/full
check "--record: the game waits for a key" wait_log waiting 40
press space
check "--record: the title says it" wait_until 20 sh -c \
  "test \"\$(xdotool getwindowname $window)\" = '${title}Spielstand nicht gespeichert: /dev/full laesst sich nicht schreiben (kein Platz mehr frei)'"
check "--record: stderr says it ($(cat "$work/out"))" \
  grep -qFx "kelmoro: cannot write /dev/full: No space left on device; the game is not saved" \
  "$work/out"
stop_game

# A folder for the pictures that cannot be made: no window, status 2.
touch "$work/file"
timeout 30 env SDL_AUDIODRIVER=dummy "$kelmoro" --new-game --mute --frames "$work/file/frames" \
  > "$work/out" 2>&1
status=$?
check "a folder that cannot be made: status 2 (got $status)" test "$status" = 2
check "... said on stderr ($(cat "$work/out"))" \
  grep -qFx "kelmoro: cannot create $work/file/frames: Not a directory" "$work/out"
finish
