// SDL key and text events as a DOS program reads them.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/backend.h"
#include "platform/realtime/controls.h"

namespace kel {

// The key for a key press that gives no text: Enter 13, Backspace 8,
// Esc 27, Tab 9, Ctrl+letter 1-26, or code 0 and the PC scan code for
// cursor, editing and function keys. False for keys that come as text
// (letters, digits, the numeric keypad with Num Lock on) or mean nothing.
bool KeyFromKeysym(const SDL_Keysym& keysym, Key* key);

// A key as the controls table names it ("Tab", "F10", "Enter", "c"; empty
// for keys no control uses) and its modifiers.
std::string ControlKeyName(const SDL_Keysym& keysym);
int ModifiersOf(Uint16 mod);
// The control of a key press in the window (controls.h); Control::None for
// the game's keys.
Control ControlOf(const SDL_Keysym& keysym);

// Typed text (UTF-8) as code page 437 characters, one key each.
// Characters the code page lacks are dropped.
void KeysFromText(std::string_view utf8, std::vector<Key>* keys);

}  // namespace kel
