#!/bin/bash
# The help corner under Xvfb: a "?" in a box at the window's top right,
# beside the picture; the pointer over it is a hand and it is outlined; a
# click opens the F1 menu (the corner goes while it is open) and a click on
# Weiterspielen closes it, with no key for the game. Then the list of kept
# games (by the menu's Spielstände) answered by a click on a game's line.
# In fullscreen the pointer shows while the mouse is used.
#   bash window_help_corner_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1" import python3

# The window's pixels, and what lies where: `shot KIND ARGS` prints
#   corner X Y N   counts of blue, yellow and white pixels in that square
#                  and of those that are none of the three
#   picked         the middle row of the F1 menu's picked line (yellow on
#                  black), or -1
shot() {
  import -window "$window" -depth 8 "$work/shot.rgb" 2> /dev/null || { echo -1; return; }
  python3 - "$work/shot.rgb" "$(geometry "$window")" "$@" << 'PY'
import sys
data = open(sys.argv[1], "rb").read()
w, h = map(int, sys.argv[2].split("x"))
def px(x, y):
    i = (y * w + x) * 3
    return data[i], data[i + 1], data[i + 2]
def kind(p):
    r, g, b = p
    if r < 60 and g < 60 and b > 120: return "blue"
    if r > 200 and g > 200 and b < 150: return "yellow"
    if r > 200 and g > 200 and b > 200: return "white"
    if r < 40 and g < 40 and b < 40: return "black"
    return "other"
if sys.argv[3] == "corner":
    x0, y0, n = map(int, sys.argv[4:7])
    counts = {"blue": 0, "yellow": 0, "white": 0, "rest": 0}
    for y in range(y0, y0 + n):
        for x in range(x0, x0 + n):
            k = kind(px(x, y))
            counts[k if k in counts else "rest"] += 1
    print(counts["blue"], counts["yellow"], counts["white"], counts["rest"])
else:
    # Across the middle quarter, inside the menu's box: yellow ink and no
    # blue paper.
    rows = []
    for y in range(h):
        kinds = [kind(px(x, y)) for x in range(3 * w // 8, 5 * w // 8)]
        if "yellow" in kinds and "blue" not in kinds and kinds.count("yellow") < len(kinds) // 2:
            rows.append(y)
    print(rows[len(rows) // 2] if rows else -1)
PY
}

trace=$work/trace
start_game -- --skip-intro --speed 20 --trace "$trace"
xdotool windowfocus --sync "$window"
check "the corner is drawn" wait_log "help corner shown at" 5
read -r cx cy cn < <(sed -n 's/^[0-9.]* help corner shown at \([0-9]*\) \([0-9]*\) size \([0-9]*\)$/\1 \2 \3/p' "$log" | tail -1)
read -r ww wh < <(geometry "$window" | tr x ' ')
check "in the top right corner (${cx:-?},${cy:-?} size ${cn:-?} of ${ww}x${wh})" \
  test "${cn:-0}" -ge 16 -a "$((cx + cn))" = "$ww" -a "$cy" = 0
read -r px py pw ph iw ih < <(sed -n 's/^[0-9.]* picture at \([0-9]*\) \([0-9]*\) size \([0-9]*\) \([0-9]*\) of \([0-9]*\) \([0-9]*\)$/\1 \2 \3 \4 \5 \6/p' "$log" | tail -1)
check "beside the picture, not over it" test "$cy" -lt "$py" -o "$cx" -ge "$((px + pw))"
read -r blue yellow white rest < <(shot corner "$cx" "$cy" "$cn")
check "a box on blue paper with a yellow frame and a white '?' (got $blue $yellow $white)" \
  test "$blue" -gt 0 -a "$yellow" -gt 0 -a "$white" -gt 0

# The pointer over it: a hand, and an outline.
xdotool mousemove --window "$window" $((cx + cn / 2)) $((cy + cn / 2))
check "the pointer over it lights it" wait_log "help corner lit" 5
check "and is a hand" wait_log "pointer hand" 3
read -r _ _ lit _ < <(shot corner "$cx" "$cy" "$cn")
check "lit, it is outlined ($white white pixels, $lit lit)" test "$lit" -gt "$white"

typed=$(grep -c " typed " "$log")
xdotool click 1
check "a click on it opens the F1 menu" wait_log "pause menu" 5
check "the corner goes while the menu is open" wait_log "help corner hidden" 3
read -r blue yellow white rest < <(shot corner "$cx" "$cy" "$cn")
check "nothing of it is left there (got $blue $yellow $white)" \
  test "$blue" = 0 -a "$yellow" = 0 -a "$white" = 0
goon=$(shot picked)
check "the menu is drawn with Weiterspielen picked (at row $goon)" test "$goon" -gt 0
xdotool mousemove --window "$window" $((ww / 2)) "$goon" click 1
check "a click on Weiterspielen closes it" wait_log "resume menu" 5
check "and the corner is back" wait_lines "$log" "help corner shown" 2 3
check "the clicks reached the game as no key" test "$(grep -c " typed " "$log")" = "$typed"
check "the game is still in its first room" test "$(grep -c $'\troom\t' "$trace")" -eq 1

# The list of kept games, by the menu's Spielstände, once the game has a
# key to keep; a click on the game's line goes on with it.
press space
xdotool key F1
wait_lines "$log" "pause menu" 2 5 > /dev/null
xdotool key 7
check "Spielstände leaves the game for the list" wait_log "kept games" 5
rm -f "$trace"
check "the list waits in a new window" wait_until 10 \
  eval '[ "$(grep -c "^[0-9.]* waiting" "$log")" -ge 1 ] && ! grep -q "kept games" "$log"'
window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
read -r px py pw ph iw ih < <(sed -n 's/^[0-9.]* picture at \([0-9]*\) \([0-9]*\) size \([0-9]*\) \([0-9]*\) of \([0-9]*\) \([0-9]*\)$/\1 \2 \3 \4 \5 \6/p' "$log" | tail -1)
# Row 6, column 30 of the text screen: the first game's line, past its digit.
xdotool mousemove --window "$window" $((px + (29 * 8 + 4) * pw / iw)) $((py + (5 * 8 + 4) * ph / ih)) click 1
check "a click on the game's line presses its digit" wait_log "click 6 30 1" 5
check "and the game goes on" wait_lines "$trace" $'\troom\t' 1 20
stop_game

# In fullscreen the pointer, hidden there, shows while the mouse is used.
# (Xvfb has no window manager to make the window as large as the screen:
# where the corner goes there is for the unit tests.)
start_game -- --fullscreen --skip-intro --speed 20
check "fullscreen" wait_log "window fullscreen" 5
wait_log "waiting" 10 > /dev/null
hidden() { [ "$(grep -c "pointer hidden" "$log")" -ge "$(grep -c "pointer shown" "$log")" ]; }
check "the pointer is hidden" wait_until 5 hidden
shown=$(grep -c "pointer shown" "$log")
xdotool mousemove --window "$window" 100 100
check "the pointer shows when the mouse moves" wait_lines "$log" "pointer shown" $((shown + 1)) 5
check "and hides again when the mouse is still" wait_until 5 hidden
stop_game
finish
