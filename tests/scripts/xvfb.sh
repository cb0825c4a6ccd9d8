# Sourced by the window test and benchmark: a private Xvfb on a free display
# number, and a cleanup that stops it, the game ($game_pid) and removes $work.
#   start_xvfb LOGFILE   sets DISPLAY and xvfb_pid; fails if Xvfb did not come up
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -TERM "$game_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  local n display=
  for n in $(seq 97 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      display=":$n"
      break
    fi
  done
  [ -n "$display" ] || { echo "FAIL: no free display number"; return 1; }
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$1" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 50); do
    xdotool getdisplaygeometry > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "FAIL: Xvfb did not start"
  return 1
}
