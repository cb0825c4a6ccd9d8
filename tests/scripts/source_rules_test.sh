#!/bin/bash
# The rules of source_rules.pl (which layer includes which, SDL and the
# browser only in the platform and there only in sdl/ and web/, texts beyond
# ASCII written "..."_t): the source keeps them, and a small tree that
# breaks each one is caught.
#   bash source_rules_test.sh [path/to/kelmoro]   (the program is not used)
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
fail=0
if ! perl "$here/source_rules.pl" "$root"; then
  echo "FAIL: the source breaks the rules above"
  fail=1
fi
want='src/frame/services.h:5: frame includes game/run_game.h
src/frame/services.h:6: frame includes rooms/room_routines.h
src/game/table.cpp:2: game includes <SDL.h>
src/launch/page.cpp:3: launch includes <SDL.h>
src/platform/audio/mixer.cpp:2: platform/audio includes <SDL.h>
src/rooms/hall.cpp:2: rooms includes <SDL.h>
src/rooms/hall.cpp:7: rooms includes intro/intro.h
src/rooms/hall.cpp:8: rooms includes platform/png.h
src/rooms/hall.cpp:9: rooms includes ../game/run_game.h
src/rooms/hall.cpp:16: "Tschüs!" needs _t
src/rooms/hall.cpp:17: "C:\ und ä" needs _t'
got=$(perl "$here/source_rules.pl" "$root/tests/fixtures/source_rules")
status=$?
if [ "$status" -ne 1 ] || [ "$got" != "$want" ]; then
  echo "FAIL: the breaking tree gave (status $status):"
  echo "$got"
  echo "instead of:"
  echo "$want"
  fail=1
fi
exit $fail
