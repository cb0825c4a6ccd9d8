#!/bin/bash
# A game played in the real window under Xvfb (keys from xdotool, a visit to
# the polling music room and a few bat-hunt passes) and recorded; the headless
# replay of the recording has the same rooms, flags, texts and tunes in the
# same order as the window's own trace, and the same picture at every key wait.
#   bash record_test.sh path/to/kelmoro
# ctest labels: window
# ctest run serial: the polling music room is typed into while its clock runs
set -u
here=$(dirname "$(realpath "$0")")
source "$here/xvfb.sh"
window_test "$1" python3

trace=$work/window.trace
# The game flushes its trace whenever it waits or polls for a key.

start_game -- --mute --no-pause-on-focus-loss --skip-intro --speed 100 \
  --record "$work/game.keys" --trace "$trace" --frames "$work/window-frames"
[ -n "$window" ] || { echo "FAIL: no window"; cat "$work/out"; exit 1; }

wait_for "$trace" $'\troom\tEditorsRoom'
send --trace "$trace" '{space*12}' 'w{space*30}' 'o'
wait_for "$trace" $'\troom\tMusicRoom'
# A look around first: the frame cycles while the room polls.
send --trace "$trace" '{wait 1.5}t{space*80}'
wait_for "$trace" 'Danke! Lurvik'
send --trace "$trace" '{space*6}' 'u r{space*20}3{space*20}'
wait_for "$trace" $'\troom\tComputerRoom'
send --trace "$trace" 'c'
wait_for "$trace" 'C:\\\\>'
# Ctrl+letters in a typed line: the line ignores them, the recording keeps them.
send --trace "$trace" 'cd fl{ctrl+a}atzo{ctrl+z}{enter}flatzosp{enter}'
wait_for "$trace" 'Wen möchtest du spielen'
send --trace "$trace" '1'
wait_for "$trace" 'Anzahl Leben'
send --trace "$trace" '5{enter}6656-.6'
wait_for "$trace" $'\tflag\treturnToShell 0'
send --trace "$trace" 'exit{enter}'
wait_for "$trace" $'\troom\tComputerRoom' 2
send --trace "$trace" 'e'
wait_exit 10 || { echo "FAIL: the game did not end"; tail -5 "$trace"; exit 1; }
[ "$status" = 0 ] || { echo "FAIL: the window ended with $status"; cat "$work/out"; exit 1; }

"$kelmoro" --headless --keys "$work/game.keys" --trace "$work/replay.trace" \
  --frames "$work/replay-frames" > "$work/replay.out" 2>&1 ||
  { echo "FAIL: the replay ended with $?"; cat "$work/replay.out"; exit 1; }

failures=0
events() { cut -f2- "$1" | grep -E $'^(room|flag|text|music|input|end)\t'; }
if ! diff <(events "$work/window.trace") <(events "$work/replay.trace") > "$work/diff"; then
  echo "FAIL: the replay's events differ from the window's:"
  head -20 "$work/diff"
  failures=$((failures + 1))
fi
if ! diff -rq "$work/window-frames" "$work/replay-frames" > "$work/framediff"; then
  echo "FAIL: pictures differ at key waits:"
  head "$work/framediff"
  failures=$((failures + 1))
fi
[ -n "${KEEP_RECORDING:-}" ] && cp "$work"/game.keys "$work"/*.trace "$KEEP_RECORDING"/
keys=$(grep -vc '^#' "$work/game.keys")
frames=$(ls "$work/window-frames" | wc -l)
polls=$(grep -c '{wait' "$work/game.keys")
echo "recorded $keys lines ($polls with waits), compared $frames pictures"
grep -q 'l{wait [0-9.]*}{ctrl+a}.*o{wait [0-9.]*}{ctrl+z}' "$work/game.keys" ||
  { echo "FAIL: the recording does not name the Ctrl keys"; failures=$((failures + 1)); }
grep -q 'BatHunt' "$work/window.trace" || { echo "FAIL: no bat hunt played"; failures=$((failures + 1)); }
[ "$failures" = 0 ] && echo "PASS"
exit "$failures"
