#!/usr/bin/env python3
"""Types a key script into a window with xdotool (XTEST), as a player would.

    send_keys.py WINDOW_ID SCRIPT_FILE [--trace FILE]

With --trace (the game's own trace, which it flushes whenever it waits or
polls) keys are sent only while fewer than a few are waiting unread, as a
player would type: the keyboard holds no more than 15.

Characters are typed as text, {name} and {name*N} are pressed as keys,
{wait S} sleeps S seconds, {{ is a brace, # lines are comments.
"""
import re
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


class Reader:
    """Counts the keys the game has read, from its trace."""

    def __init__(self, path):
        self.path, self.offset, self.keys, self.rest = path, 0, 0, b""
        self.update()
        self.base = self.keys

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
        self.keys += sum(1 for line in lines if b"\tkey\t" in line)

    def read(self):
        self.update()
        return self.keys - self.base


def main():
    args = sys.argv[1:]
    window, path = args[0], args[1]
    trace = args[args.index("--trace") + 1] if "--trace" in args else None
    reader = Reader(trace) if trace else None
    sent = 0

    def room_for_one():
        nonlocal sent
        if reader:
            deadline = time.time() + 120
            while sent - reader.read() >= 6 and time.time() < deadline:
                time.sleep(0.02)
        sent += 1

    with open(path, encoding="utf-8") as f:
        script = f.read()
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    for kind, value in actions(script):
        if kind == "wait":
            time.sleep(value)
            continue
        for one in ([value] if kind == "key" else list(value)):
            room_for_one()
            if kind == "key":
                subprocess.run(["xdotool", "key", one], check=True)
            else:
                subprocess.run(["xdotool", "type", one], check=True)


if __name__ == "__main__":
    main()
