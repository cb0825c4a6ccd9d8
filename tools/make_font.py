#!/usr/bin/env python3
"""Writes src/frame/font8x8.cpp: the 8x8 code page 437 font.

The glyphs come from the Linux console fonts of Debian's console-setup
(console-setup-linux), which are public domain: see "All console fonts are
public domain by nature." in /usr/share/doc/console-setup-linux/copyright.

Each code 0-255 is mapped to its Unicode character and looked up through the
font's Unicode table. Uni2-VGA8 serves almost all of them. It draws the
double box lines as single lines and the triangles as arrows, so those come
from FullCyrSlav-VGA8, the same design with real double lines. What the font
lacks, and the slots where it shows some other character's glyph, are drawn
here by hand in the same style. The script prints which codes fell back.

Usage: tools/make_font.py [--fonts DIR] [--out FILE]
"""

import argparse
import gzip
import pathlib
import struct
import sys

REPO = pathlib.Path(__file__).resolve().parent.parent
FONT_DIR = pathlib.Path("/usr/share/consolefonts")
PRIMARY = "Uni2-VGA8.psf.gz"
SECONDARY = "FullCyrSlav-VGA8.psf.gz"

# Taken from SECONDARY: PRIMARY maps these onto the glyphs of ↑↓ and of the
# single-line box characters.
FROM_SECONDARY = "▲▼║╡╢╖╕╣╗╝╜╛╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪"

# Code page 437. Codes 1-31 and 127 are the graphic characters the PC shows
# there; 0 and 255 are blank.
CP437_LOW = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_char(code):
    if code < 32:
        return CP437_LOW[code]
    if code == 127:
        return "⌂"
    if code == 255:
        return " "
    return bytes([code]).decode("cp437")


# Drawn by hand: '#' is a pixel, 8 columns by 8 rows.
HAND_DRAWN = {
    16: ["#.......",  # ►
         "###.....",
         "#####...",
         "#######.",
         "#####...",
         "###.....",
         "#.......",
         "........"],
    17: ["......#.",  # ◄
         "....###.",
         "..#####.",
         "#######.",
         "..#####.",
         "....###.",
         "......#.",
         "........"],
    158: ["#####...",  # ₧
          "##..##..",
          "##..##..",
          "#####.#.",
          "##...##.",
          "##..####",
          "##...##.",
          "##...###"],
    169: ["........",  # ⌐
          "........",
          "........",
          "#######.",
          "##......",
          "##......",
          "........",
          "........"],
    224: ["........",  # α
          "........",
          ".###.##.",
          "##.###..",
          "##..#...",
          "##.###..",
          ".###.##.",
          "........"],
    226: ["#######.",  # Γ
          "##...##.",
          "##......",
          "##......",
          "##......",
          "##......",
          "##......",
          "........"],
    227: ["........",  # π
          "#######.",
          ".##.##..",
          ".##.##..",
          ".##.##..",
          ".##.##..",
          ".##.##..",
          "........"],
    228: ["#######.",  # Σ
          "##...##.",
          ".##.....",
          "..##....",
          ".##.....",
          "##...##.",
          "#######.",
          "........"],
    229: ["........",  # σ
          "........",
          ".######.",
          "##.##...",
          "##.##...",
          "##.##...",
          ".###....",
          "........"],
    231: ["........",  # τ
          ".###.##.",
          "##.###..",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "........"],
    232: ["######..",  # Φ
          "..##....",
          ".####...",
          "##..##..",
          "##..##..",
          ".####...",
          "..##....",
          "######.."],
    233: ["..###...",  # Θ
          ".##.##..",
          "##...##.",
          "#######.",
          "##...##.",
          ".##.##..",
          "..###...",
          "........"],
    234: ["..###...",  # Ω
          ".##.##..",
          "##...##.",
          "##...##.",
          ".##.##..",
          ".##.##..",
          "###.###.",
          "........"],
    235: ["...###..",  # δ
          "..##....",
          "...##...",
          ".#####..",
          "##..##..",
          "##..##..",
          ".####...",
          "........"],
    236: ["........",  # ∞
          "........",
          ".######.",
          "##.##.##",
          "##.##.##",
          ".######.",
          "........",
          "........"],
    237: [".....##.",  # φ
          "....##..",
          ".######.",
          "##.##.##",
          "##.##.##",
          ".######.",
          ".##.....",
          "##......"],
    238: ["...####.",  # ε
          "..##....",
          ".##.....",
          ".######.",
          ".##.....",
          "..##....",
          "...####.",
          "........"],
    239: [".#####..",  # ∩
          "##...##.",
          "##...##.",
          "##...##.",
          "##...##.",
          "##...##.",
          "##...##.",
          "........"],
    240: ["........",  # ≡
          "#######.",
          "........",
          "#######.",
          "........",
          "#######.",
          "........",
          "........"],
    244: ["....###.",  # ⌠
          "...##.##",
          "...##.##",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "...##..."],
    245: ["...##...",  # ⌡
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "##.##...",
          "##.##...",
          ".###...."],
    251: ["....####",  # √
          "....##..",
          "....##..",
          "....##..",
          "###.##..",
          ".##.##..",
          "..####..",
          "...###.."],
    252: [".####...",  # ⁿ
          ".##.##..",
          ".##.##..",
          ".##.##..",
          ".##.##..",
          "........",
          "........",
          "........"],
}

# Why a glyph the font does have is replaced.
REPLACED_WHY = {
    224: "the font shows ß",
    226: "the font shows ├",
    227: "the font shows ≡",
    228: "the font shows ╙",
    229: "the font shows ≤",
    231: "the font shows ⌠",
    232: "the font shows ╓",
    233: "the font shows ╚",
    234: "the font shows ┘",
    235: "the font shows Σ",
    237: "the font shows ÷",
    238: "the font shows σ",
    244: "thin strokes",
    245: "thin strokes",
    251: "thin strokes",
    252: "thin strokes",
}


def read_psf(path):
    """Returns ({char: glyph rows}, height) for a PSF1 or PSF2 font of width 8."""
    data = gzip.decompress(path.read_bytes()) if path.suffix == ".gz" else path.read_bytes()
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        if not mode & 0x02:
            sys.exit(f"{path}: no Unicode table")
        start, size, width = 4, height, 8
        table = data[start + count * size:]
        entries = []
        pos = 0
        for _ in range(count):
            chars = []
            in_sequence = False
            while True:
                (value,) = struct.unpack_from("<H", table, pos)
                pos += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    in_sequence = True
                elif not in_sequence:
                    chars.append(chr(value))
            entries.append(chars)
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, start, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        if not flags & 0x01:
            sys.exit(f"{path}: no Unicode table")
        table = data[start + count * size:]
        entries = []
        pos = 0
        for _ in range(count):
            end = table.index(b"\xff", pos)
            single = table[pos:end].split(b"\xfe")[0]
            entries.append(list(single.decode("utf-8")))
            pos = end + 1
    else:
        sys.exit(f"{path}: not a PSF font")
    if width != 8 or size != height:
        sys.exit(f"{path}: glyphs are {width} wide, need 8")
    glyphs = {}
    for index, chars in enumerate(entries):
        rows = data[start + index * size:start + (index + 1) * size]
        for ch in chars:
            glyphs.setdefault(ch, rows)
    return glyphs, height


def parse_hand(rows):
    assert len(rows) == 8 and all(len(r) == 8 and set(r) <= {"#", "."} for r in rows), rows
    return bytes(int(r.replace("#", "1").replace(".", "0"), 2) for r in rows)


def build(font_dir):
    primary, height = read_psf(font_dir / PRIMARY)
    secondary, height2 = read_psf(font_dir / SECONDARY)
    if height != 8 or height2 != 8:
        sys.exit("need fonts with 8 pixel rows")
    font, missing, replaced, borrowed = [], [], [], []
    for code in range(256):
        ch = cp437_char(code)
        if code in HAND_DRAWN:
            glyph = parse_hand(HAND_DRAWN[code])
            if ch in primary:
                if code not in REPLACED_WHY:
                    sys.exit(f"code {code} {ch}: the font has it, say why it is redrawn")
                replaced.append(code)
            else:
                missing.append(code)
        elif ch in FROM_SECONDARY:
            glyph = secondary[ch]
            borrowed.append(code)
        elif ch in primary:
            glyph = primary[ch]
        else:
            sys.exit(f"code {code} {ch}: not in {PRIMARY}, draw it in HAND_DRAWN")
        font.append(glyph)

    # Stand-ins show up as glyphs shared by two codes.
    seen = {}
    for code in range(1, 255):
        if code == 32:
            continue
        if not any(font[code]):
            sys.exit(f"code {code} {cp437_char(code)}: empty glyph")
        if font[code] in seen:
            other = seen[font[code]]
            sys.exit(f"codes {other} {cp437_char(other)} and {code} {cp437_char(code)}: same glyph")
        seen[font[code]] = code
    for code in (0, 32, 255):
        if any(font[code]):
            sys.exit(f"code {code}: not blank")
    return font, missing, replaced, borrowed


def label(code):
    ch = cp437_char(code)
    return f"{code} {ch}" if code not in (0, 32, 255) else f"{code}"


def write_cpp(path, font, missing, replaced):
    drawn = ", ".join(cp437_char(c) for c in sorted(missing + replaced))
    lines = [
        "// The 8x8 code page 437 font. Generated by tools/make_font.py: do not edit.",
        "// Glyphs from the Linux console fonts of Debian's console-setup",
        f"// ({PRIMARY[:-7]}, double box lines and ▲▼ from {SECONDARY[:-7]}), public domain",
        "// (/usr/share/doc/console-setup-linux/copyright: \"All console fonts are",
        "// public domain by nature.\"); drawn by hand in the same style:",
        f"// {drawn}.",
        "",
        "#include <cstdint>",
        "",
        '#include "frame/screen.h"',
        "",
        "namespace kel {",
        "",
        "const std::uint8_t kFont8x8[256][8] = {",
    ]
    for code, glyph in enumerate(font):
        values = ", ".join(f"0x{b:02X}" for b in glyph)
        ch = cp437_char(code)
        note = f" '{ch}'" if code not in (0, 32, 255) else ""
        lines.append(f"    {{{values}}},  // {code:3d}{note}")
    lines += ["};", "", "}  // namespace kel", ""]
    path.write_text("\n".join(lines), encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", type=pathlib.Path, default=FONT_DIR)
    parser.add_argument("--out", type=pathlib.Path, default=REPO / "src/frame/font8x8.cpp")
    args = parser.parse_args()
    font, missing, replaced, borrowed = build(args.fonts)
    write_cpp(args.out, font, missing, replaced)
    print(f"not in {PRIMARY}, drawn by hand: " + ", ".join(label(c) for c in missing))
    print(f"wrong or thin in {PRIMARY}, drawn by hand: "
          + ", ".join(f"{label(c)} ({REPLACED_WHY[c]})" for c in replaced))
    print(f"from {SECONDARY}: " + ", ".join(label(c) for c in borrowed))


if __name__ == "__main__":
    main()
