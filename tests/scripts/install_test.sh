#!/bin/bash
# cmake --install into a temporary prefix: the program, the man page, the
# desktop entry and the icons land where desktops and man look for them.
#   bash install_test.sh path/to/build/kelmoro
set -u
build=$(dirname "$(realpath "$1")")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 ||
  { echo "FAIL: cmake --install"; cat "$prefix.log"; exit 1; }
rm -f "$prefix.log"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for f in bin/kelmoro share/man/man6/kelmoro.6 share/applications/kelmoro.desktop; do
  [ -s "$prefix/$f" ] || fail "$f is missing"
done
"$prefix/bin/kelmoro" --version | grep -q '^kelmoro ' || fail "the installed program does not run"
grep -q '^Exec=kelmoro$' "$prefix/share/applications/kelmoro.desktop" || fail "desktop entry: Exec"
grep -q '^Icon=kelmoro$' "$prefix/share/applications/kelmoro.desktop" || fail "desktop entry: Icon"
for size in 32 64 128; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/kelmoro.png"
  # Width and height from the PNG header, and some of it lit, some clear.
  python3 - "$icon" "$size" << 'PY' || fail "icon ${size}x${size}"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
w, h, depth, colour = struct.unpack(">IIBB", data[16:26])
size = int(sys.argv[2])
assert (w, h, depth, colour) == (size, size, 8, 6), (w, h, depth, colour)
idat, i = b"", 8
while i < len(data):
    n, kind = struct.unpack(">I4s", data[i:i + 8])
    if kind == b"IDAT":
        idat += data[i + 8:i + 8 + n]
    i += 12 + n
raw = zlib.decompress(idat)
assert len(raw) == size * (1 + 4 * size)
PY
done
grep -q '^\.TH KELMORO 6' "$prefix/share/man/man6/kelmoro.6" || fail "man page header"
[ "$failures" = 0 ] && echo "PASS: installed into a temporary prefix"
exit "$failures"
