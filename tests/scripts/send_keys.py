#!/usr/bin/env python3
"""Types a key script into a window with xdotool (XTEST), as a player would.

    send_keys.py WINDOW_ID SCRIPT_FILE [--delay MS]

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


def main():
    window, path = sys.argv[1], sys.argv[2]
    delay = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--delay" else "12"
    with open(path, encoding="utf-8") as f:
        script = f.read()
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    batch = []

    def flush():
        if batch:
            subprocess.run(["xdotool", "key", "--delay", delay, *batch], check=True)
            batch.clear()

    for kind, value in actions(script):
        if kind == "key":
            batch.append(value)
            continue
        flush()
        if kind == "wait":
            time.sleep(value)
        else:
            subprocess.run(["xdotool", "type", "--delay", delay, value], check=True)
    flush()


if __name__ == "__main__":
    main()
