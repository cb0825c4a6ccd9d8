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
  # Xvfb picks a free display number itself and tells it on a pipe, so
  # tests that start at the same time never share or fight for one.
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp > "$1" 2>&1 &
  xvfb_pid=$!
  local n=
  read -r -t 20 -u "$fd" n || { echo "FAIL: Xvfb did not start"; cat "$1"; return 1; }
  exec {fd}<&-
  export DISPLAY=":$n"
  for _ in $(seq 50); do
    xdotool getdisplaygeometry > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "FAIL: Xvfb did not start"
  return 1
}
