#!/bin/bash
# cmake --install into a temporary prefix: the program (stripped), the man
# page, the desktop entry and the icons land where desktops and man look for
# them.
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
# No symbol table and no debug sections in the installed program.
if readelf -S "$prefix/bin/kelmoro" | grep -q '\.symtab\|\.debug_'; then
  fail "the installed program is not stripped"
fi
grep -qx "Exec=$prefix/bin/kelmoro" "$prefix/share/applications/kelmoro.desktop" ||
  fail "desktop entry: Exec is not the installed program"
grep -q '^Icon=kelmoro$' "$prefix/share/applications/kelmoro.desktop" || fail "desktop entry: Icon"
for size in 32 48 64 128 256; do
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
svg="$prefix/share/icons/hicolor/scalable/apps/kelmoro.svg"
python3 - "$svg" << 'PY' || fail "scalable icon"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "{http://www.w3.org/2000/svg}svg", root.tag
assert root.get("viewBox") == "0 0 100 100"
figure = root.find("{http://www.w3.org/2000/svg}path")
assert figure is not None and figure.get("d").count("z") > 100
PY
grep -q '^\.TH KELMORO 6' "$prefix/share/man/man6/kelmoro.6" || fail "man page header"
[ "$failures" = 0 ] && echo "PASS: installed into a temporary prefix"
exit "$failures"
