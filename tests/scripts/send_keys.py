#!/usr/bin/env python3
"""Types a key script into a window with xdotool (XTEST), as a player would.

    send_keys.py WINDOW_ID SCRIPT_FILE [--trace FILE] [--log FILE]

With --trace (the game's own trace, which it flushes whenever it waits or
polls) keys are sent only while fewer than a few are waiting unread, as a
player would type: the keyboard holds no more than 15. With --log (the
window's log, KELMORO_SDL_LOG) each key is sent once the one before has
arrived ("typed" in the log), so every key of the script must be one the
game gets (not Tab, Pause or the sound keys).

Characters are typed as text, {name} and {name*N} are pressed as keys,
{wait S} sleeps S seconds, {{ is a brace, # lines are comments. A character
the keyboard has no key for (ä, ß, ...) is given a spare key of its own
before the first key is sent, for the rest of the display's life: xdotool
would otherwise lend it one for each key and take it back at once, and a
window that looks the key up late finds nothing there.
"""
import ctypes
import subprocess
import sys
import time

KEYSYMS = {
    "enter": "Return", "space": "space", "backspace": "BackSpace", "esc": "Escape",
    "tab": "Tab", "up": "Up", "down": "Down", "left": "Left", "right": "Right",
    "home": "Home", "end": "End", "pgup": "Prior", "pgdn": "Next", "ins": "Insert",
    "del": "Delete", "hash": "numbersign",
    **{f"f{n}": f"F{n}" for n in range(1, 13)},
    **{f"ctrl+{c}": f"ctrl+{c}" for c in "abcdefghijklmnopqrstuvwxyz"},
}
ARRIVAL_SECONDS = 60  # a key not seen in the window's log by then is lost


def actions(script):
    for line in script.splitlines():
        if line.startswith("#"):
            continue
        i = 0
        text = ""
        while i < len(line):
            if line.startswith("{{", i):
                text += "{"
                i += 2
                continue
            if line[i] == "{":
                if text:
                    yield ("type", text)
                    text = ""
                close = line.index("}", i)
                inner = line[i + 1:close].strip().lower()
                i = close + 1
                if inner.startswith("wait "):
                    yield ("wait", float(inner[5:]))
                    continue
                name, _, count = inner.partition("*")
                for _ in range(int(count or 1)):
                    yield ("key", KEYSYMS[name])
                continue
            text += line[i]
            i += 1
        if text:
            yield ("type", text)


class Counter:
    """Counts the lines of a growing file that hold a marker."""

    def __init__(self, path, marker):
        self.path, self.marker = path, marker
        self.offset, self.count, self.rest = 0, 0, b""
        self.update()
        self.base = self.count

    def update(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except FileNotFoundError:
            return
        self.offset += len(data)
        data = self.rest + data
        lines = data.split(b"\n")
        self.rest = lines.pop()
        self.count += sum(1 for line in lines if self.marker in line)

    def seen(self):
        self.update()
        return self.count - self.base


def keysym_of(char):
    code = ord(char)
    return code if 0x20 <= code <= 0xFF else 0x01000000 + code


def give_keys(chars):
    """Binds each character without a key to a spare keycode of its own."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_int)]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int)]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x.XConvertCase.argtypes = [ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(None)
    if not d:
        sys.exit("send_keys: cannot open the display")
    missing = sorted({keysym_of(c) for c in chars} - {0})
    missing = [k for k in missing if x.XKeysymToKeycode(d, k) == 0]
    if missing:
        low, high = ctypes.c_int(), ctypes.c_int()
        x.XDisplayKeycodes(d, ctypes.byref(low), ctypes.byref(high))
        per = ctypes.c_int()
        count = high.value - low.value + 1
        table = x.XGetKeyboardMapping(d, low.value, count, ctypes.byref(per))
        spare = [low.value + i for i in range(count)
                 if all(table[i * per.value + j] == 0 for j in range(per.value))]
        x.XFree(table)
        for keysym in missing:
            if not spare:
                sys.exit("send_keys: no spare key for keysym 0x%x" % keysym)
            lower, upper = ctypes.c_ulong(), ctypes.c_ulong()
            x.XConvertCase(keysym, ctypes.byref(lower), ctypes.byref(upper))
            syms = (ctypes.c_ulong * 2)(lower.value, upper.value)
            x.XChangeKeyboardMapping(d, spare.pop(), 2, syms, 1)
        x.XSync(d, 0)
    x.XCloseDisplay(d)


def main():
    args = sys.argv[1:]
    window, path = args[0], args[1]
    trace = args[args.index("--trace") + 1] if "--trace" in args else None
    log = args[args.index("--log") + 1] if "--log" in args else None
    read = Counter(trace, b"\tkey\t") if trace else None
    typed = Counter(log, b" typed ") if log else None
    sent = 0

    def room_for_one():
        if read:
            deadline = time.time() + 120
            while sent - read.seen() >= 6 and time.time() < deadline:
                time.sleep(0.02)

    def arrived(what):
        if not typed:
            return
        deadline = time.time() + ARRIVAL_SECONDS
        while typed.seen() < sent:
            if time.time() > deadline:
                sys.exit(f"send_keys: {what!r} did not arrive in the window ({log})")
            time.sleep(0.01)

    with open(path, encoding="utf-8") as f:
        script = f.read()
    steps = list(actions(script))
    give_keys("".join(value for kind, value in steps if kind == "type"))
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    for kind, value in steps:
        if kind == "wait":
            time.sleep(value)
            continue
        for one in ([value] if kind == "key" else list(value)):
            room_for_one()
            if kind == "key":
                subprocess.run(["xdotool", "key", one], check=True)
            else:
                subprocess.run(["xdotool", "type", one], check=True)
            sent += 1
            arrived(one)


if __name__ == "__main__":
    main()
