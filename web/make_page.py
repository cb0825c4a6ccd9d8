#!/usr/bin/env python3
"""The web page's files beside the built kelmoro.js and kelmoro.wasm.

    make_page.py SOURCE_DIR OUT_DIR ICON_DIR

SOURCE_DIR holds index.html, sw.js and kelmoro.webmanifest; OUT_DIR the
built kelmoro.js and kelmoro.wasm; ICON_DIR the hero's icon as raw ARGB
(SIZE.argb, from icon_pixels). Writes into OUT_DIR: index.html, the icons
as kelmoro-SIZE.png, the manifest, sw.js with the files' checksum as its
version, and kelmoro.html, the whole game in one page that plays from disk.
"""
import base64
import hashlib
import pathlib
import struct
import sys
import zlib

ICON_SIZES = (32, 192, 512)


def png(argb, size):
    """An RGBA PNG of size x size pixels from little-endian ARGB words."""
    raw = bytearray()
    for y in range(size):
        row = argb[y * size * 4:(y + 1) * size * 4]
        rgba = bytearray(row)
        rgba[0::4], rgba[2::4] = row[2::4], row[0::4]
        raw += b'\0' + rgba

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body)))

    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def replace_once(text, old, new):
    if text.count(old) != 1:
        sys.exit(f'make_page.py: index.html should hold {old!r} once')
    return text.replace(old, new)


def single_page(page, js, wasm, favicon):
    """index.html with the game inside: no manifest and no service worker
    (neither works from disk), the icon and both files inline."""
    # Inside <script> only "</script" and "<!--" could end or confuse it.
    lowered = js.lower()
    if '</script' in lowered or '<!--' in lowered:
        sys.exit('make_page.py: kelmoro.js cannot go inside a <script> element')
    page = replace_once(page, '<link rel="manifest" href="kelmoro.webmanifest">\n', '')
    page = replace_once(page, '<link rel="apple-touch-icon" href="kelmoro-192.png">\n', '')
    page = replace_once(page, 'href="kelmoro-32.png"',
                        'href="data:image/png;base64,' +
                        base64.b64encode(favicon).decode() + '"')
    data = ('<script type="text/plain" id="kelmoro-js">' + js + '</script>\n' +
            '<script type="text/plain" id="kelmoro-wasm">' +
            base64.b64encode(wasm).decode() + '</script>\n')
    return replace_once(page, '<body>\n', '<body>\n' + data)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, out, icons = (pathlib.Path(a) for a in sys.argv[1:])
    page = (source / 'index.html').read_text(encoding='utf-8')
    js = (out / 'kelmoro.js').read_text(encoding='utf-8')
    wasm = (out / 'kelmoro.wasm').read_bytes()

    files = {'index.html': page.encode(),
             'kelmoro.webmanifest': (source / 'kelmoro.webmanifest').read_bytes()}
    for size in ICON_SIZES:
        argb = (icons / f'{size}.argb').read_bytes()
        if len(argb) != size * size * 4:
            sys.exit(f'make_page.py: {icons / f"{size}.argb"} is not {size}x{size} pixels')
        files[f'kelmoro-{size}.png'] = png(argb, size)

    version = hashlib.sha256(js.encode() + wasm)
    for name in sorted(files):
        version.update(name.encode() + b'\0' + files[name])
    sw = (source / 'sw.js').read_text(encoding='utf-8')
    if '@VERSION@' not in sw:
        sys.exit('make_page.py: sw.js has no @VERSION@')
    files['sw.js'] = sw.replace('@VERSION@', version.hexdigest()[:16]).encode()
    files['kelmoro.html'] = single_page(page, js, wasm, files['kelmoro-32.png']).encode()

    for name, body in files.items():
        (out / name).write_bytes(body)


if __name__ == '__main__':
    main()
