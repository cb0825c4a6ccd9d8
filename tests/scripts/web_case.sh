#!/bin/bash
# One case of the browser test (tests/web/cases/NAME.mjs) in Chromium or
# Firefox against the headless runner. Needs the page in build-web/web
# (scripts/test.sh builds it), the browser and tests/web's node modules;
# without one of them the case is skipped (77) with a line saying which.
# Headless Firefox plays sound only through a sound server: it gets a
# PulseAudio of its own with a null sink.
#   bash web_case.sh chromium|firefox tests/web/cases/NAME.mjs path/to/kelmoro
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
page=${KELMORO_WEB_DIR:-$root/build-web/web}
[ -d "$root/tests/web/node_modules/puppeteer-core" ] ||
  { echo "SKIP: tests/web has no node modules (npm ci in tests/web; scripts/test.sh does it)"; exit 77; }
if [ "$1" = firefox ]; then
  command -v pulseaudio > /dev/null && command -v pactl > /dev/null ||
    { echo "SKIP: no pulseaudio and pactl to give Firefox a sound device"; exit 77; }
  work=$(mktemp -d)
  export XDG_RUNTIME_DIR=$work PULSE_RUNTIME_PATH=$work/pulse
  printf '%s\n' 'load-module module-native-protocol-unix' \
    'load-module module-null-sink sink_name=page rate=48000' 'set-default-sink page' > "$work/default.pa"
  pulseaudio -n -F "$work/default.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    > "$work/server.log" 2>&1 &
  server=$!
  trap 'kill $server 2> /dev/null; wait $server 2> /dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 200); do
    pactl info > /dev/null 2>&1 && break
    kill -0 $server 2> /dev/null || { echo "FAIL: PulseAudio did not start"; cat "$work/server.log"; exit 1; }
    sleep 0.05
  done
  pactl info > /dev/null 2>&1 || { echo "FAIL: PulseAudio did not answer in 10 s"; exit 1; }
fi
KELMORO_BROWSER=$1 node "$2" "$page" "$3"
