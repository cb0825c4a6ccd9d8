#!/bin/bash
# A game in the window put down hard and picked up again under Xvfb: killed
# in the music room, started again it lists the kept games, its digit shows
# the picture it was left at, and it plays on; a second window on the same
# game writes nothing into it, shows the list and names the game there. A
# game played to its end is not offered again; a recording without
# checkpoints that no longer plays as recorded gets the message and a new
# game; one with checkpoints goes on in the last room that matched and says
# so.
#   bash window_continue_test.sh path/to/kelmoro
# ctest labels: window
# ctest run serial: it waits on the window with timeouts while it plays
set -u
here=$(dirname "$(realpath "$0")")
fixtures=$(realpath "$here/../fixtures")
source "$here/xvfb.sh"
window_test "$1" python3
saves=$XDG_STATE_HOME/kelmoro
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
wait_file() { wait_until 10 test -e "$1"; }
# SIGTERM, and the window closes by itself.
term() {
  kill -TERM "$game_pid"
  wait_exit 10 || fail "the window did not close on SIGTERM"
}

# ---- killed in the music room, at the TV's talk ----
start_game -- --mute --no-pause-on-focus-loss --skip-intro --speed 100 --trace "$work/1.trace" \
  --frames "$work/1"
[ -n "$window" ] || { echo "FAIL: no window"; cat "$work/out"; exit 1; }
wait_for "$work/1.trace" $'\troom\tEditorsRoom'
send --trace "$work/1.trace" '{space*12}' 'w{space*30}' 'o'
wait_for "$work/1.trace" $'\troom\tMusicRoom'
waits=$(grep -c waiting "$log")
send --trace "$work/1.trace" 'f'
# The talk's first box, at its key wait.
wait_lines "$log" waiting $((waits + 1)) 60 || { echo "FAIL: no talk after F"; exit 1; }
kill -9 "$game_pid"
wait "$game_pid" 2> /dev/null
game_pid=
[ -s "$saves/game1.keys" ] || { echo "FAIL: no kept game in $saves"; exit 1; }
last=$(ls "$work/1" | tail -1)

start_asking -- --mute --no-pause-on-focus-loss --trace "$work/2.trace" --frames "$work/2"
wait_log waiting 20 || { echo "FAIL: no list"; cat "$work/out"; exit 1; }
[ -e "$work/2.trace" ] && fail "the game began without asking"
send '1'
# The picture it was left at is written before the game waits at it.
wait_lines "$log" waiting 2 60 || { echo "FAIL: no key wait after 1"; cat "$work/out"; exit 1; }
cmp -s "$work/1/$last" "$work/2/00001.png" ||
  fail "1 shows another picture than the one the game was left at ($last)"
keys=$(grep -c $'\tkey\t' "$work/2.trace")
[ "$keys" = "$(grep -c $'\tkey\t' "$work/1.trace")" ] || fail "the replay read $keys keys"
send --trace "$work/2.trace" '{space}'
wait_for "$work/2.trace" $'\tkey\t' $((keys + 1))

# ---- a second window on the same game: the list, nothing written ----
first_pid=$game_pid first_window=$window first_log=$log
cp "$saves/game1.keys" "$work/game1.before"
log=$work/log2
env KELMORO_SDL_LOG="$log" SDL_AUDIODRIVER=dummy "$kelmoro" --mute --no-pause-on-focus-loss \
  --continue 1 --trace "$work/8.trace" > "$work/8.out" 2>&1 &
game_pid=$!
games+=("$game_pid")
window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
wait_log waiting 20 || { echo "FAIL: no list in the second window"; cat "$work/8.out"; exit 1; }
# xdotool's wait for the focus does not see it arrive at a second window:
# the keys are typed once the window has it.
xdotool windowfocus "$window"
wait_until 10 sh -c "[ \"\$(xdotool getwindowfocus)\" = $window ]" || fail "no focus: $(xdotool getwindowfocus)"
xdotool type T1Lena
xdotool key Return
wait_file "$saves/game1.name" || fail "no name typed on the list"
[ "$(cat "$saves/game1.name" 2> /dev/null)" = Lena ] || fail "the name is $(cat "$saves/game1.name")"
xdotool type e
wait_exit 10 || fail "E on the list did not end the second window"
[ -e "$work/8.trace" ] && fail "the second window played the game held by the first"
cmp -s "$saves/game1.keys" "$work/game1.before" || fail "the second window wrote into the first one's game"
"$kelmoro" --games | grep -q "^1  Lena " || fail "--games does not list it: $("$kelmoro" --games)"
game_pid=$first_pid window=$first_window log=$first_log
term
# The continued autosave is the whole game: replayed, the same events.
events() { cut -f2- "$1" | grep -E $'^(room|flag|text|music|input|key)\t'; }
"$kelmoro" --headless --keys "$saves/game1.keys" --trace "$work/replay.trace" > /dev/null 2>&1
diff <(events "$work/2.trace") <(events "$work/replay.trace") > "$work/diff" ||
  { fail "the continued autosave replays otherwise:"; head "$work/diff"; }

# ---- played to its end: not offered again ----
# The playthrough without its last key, continued and finished in the window.
head -c -2 "$fixtures/playthrough_detours.keys" > "$work/almost.keys"
tail -c 2 "$fixtures/playthrough_detours.keys" | grep -q '^x$' || fail "the playthrough ends otherwise"
start_asking -- --mute --no-pause-on-focus-loss --continue "$work/almost.keys" --frames "$work/3"
wait_file "$work/3/00001.png" || { echo "FAIL: no finale"; cat "$work/out"; exit 1; }
send 'x'
wait_exit 10 || fail "the finale's key did not end the game"
[ -s "$saves/game1.keys" ] || fail "the game before was not kept"
[ -e "$saves/game2.finished" ] || fail "the finished game is not marked so"
"$kelmoro" --games | grep -q "^2 .*geschafft!" || fail "--games: $("$kelmoro" --games)"
"$kelmoro" --continue 2 > "$work/4.out" 2>&1
[ $? = 2 ] && grep -q "played to its end" "$work/4.out" || fail "a finished game goes on: $(cat "$work/4.out")"

# ---- a game without checkpoints that no longer plays as recorded (another
# version's, ending in its first menu): the message, a new game, the file as
# it was ----
{
  echo "# kelmoro 0.0.1: a recorded game. Replay: kelmoro --headless --keys FILE"
  echo "# kelmoro-options: --clock 12:00:00.000000"
  echo "{space*60}1{space*10}e{space}"
} > "$work/old.keys"
cp "$work/old.keys" "$work/old.copy"
start_asking -- --mute --no-pause-on-focus-loss --speed 100 --continue "$work/old.keys" \
  --trace "$work/5.trace"
wait_log waiting 20 || { echo "FAIL: no message"; cat "$work/out"; exit 1; }
grep -q "does not play as recorded" "$work/out" || fail "no word of it: $(cat "$work/out")"
grep -q $'\troom\t' "$work/5.trace" && fail "the unfit game's replay stayed in the trace"
send '{space}'
wait_for "$work/5.trace" $'\troom\tIntro'
term
cmp -s "$work/old.keys" "$work/old.copy" || fail "the unfit game's file was changed"

# ---- "ENDE" by mistake costs nothing ----
start_game -- --mute --no-pause-on-focus-loss --skip-intro --speed 100 --trace "$work/7.trace"
wait_for "$work/7.trace" $'\troom\tEditorsRoom'
send --trace "$work/7.trace" '{space*12}'
wait_for "$work/7.trace" '"NDE"'
send 'e'
wait_exit 10 || fail "ENDE did not end the game"
newest=$(ls -t "$saves"/game*.keys | head -1)
tail -1 "$newest" | grep -q 'e$' && fail "the kept game keeps the key that ended it"
"$kelmoro" --headless --keys "$newest" > "$work/7.replay" 2>&1
[ $? = 3 ] && grep -q "EditorsRoom waits for a key" "$work/7.replay" ||
  fail "the autosave does not stop at the menu: $(cat "$work/7.replay")"

# ---- a recording watched in the window: at its own pace ----
{
  echo "# kelmoro-options: --clock 12:00:00.000000 --speed 100 --skip-intro"
  echo "# kelmoro-speed: 2 is twice as fast"
  echo "{wait 2}{space}"
} > "$work/watch.keys"
begun=$(date +%s.%N)
start_asking -- --mute --no-pause-on-focus-loss --no-autosave --keys "$work/watch.keys" \
  --trace "$work/6.trace"
wait_for "$work/6.trace" $'\tkey\t{space}'
took=$(awk -v a="$begun" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}')
awk -v t="$took" 'BEGIN {exit !(t >= 2)}' ||
  fail "the watched recording did not wait its 2 s (its key after $took s)"
term

# ---- a kept game this version plays otherwise (a key changed after the
# editor's room was entered): on in that room, and the window says so ----
"$kelmoro" --headless --keys "$fixtures/playthrough_detours.keys" --record "$work/all.keys" \
  > /dev/null 2>&1
python3 -c '
import sys
text = open(sys.argv[1]).read()
at = text.index("# kelmoro-at: EditorsRoom", text.index("editorsRoomVisited 1"))
line = text.index("\n", at) + 1
assert text[line:line + 2] == "r\n"
open(sys.argv[2], "w").write(text[:line] + "l\n" + text[line + 2:line + 4000])
' "$work/all.keys" "$work/changed.keys" || fail "no recording to change"
start_asking -- --mute --no-pause-on-focus-loss --no-autosave --continue "$work/changed.keys" \
  --trace "$work/8.trace"
wait_for "$work/8.trace" $'\tchanged\tEditorsRoom'
grep -q "no longer plays as recorded" "$work/out" || fail "no word of the change: $(cat "$work/out")"
said="Kelmoro hat sich seit deinem letzten Spiel veraendert. Es geht in der Redaktion weiter."
title_says() { window_name "$window" | grep -qF "$said"; }
wait_until 5 title_says || fail "the title does not say it (got '$(window_name "$window")')"
term

[ "$failures" = 0 ] && echo "PASS: killed and continued at the same picture, a second window kept out, finished and bad games not offered, a recording watched, a changed game gone on where it last matched"
exit "$failures"
