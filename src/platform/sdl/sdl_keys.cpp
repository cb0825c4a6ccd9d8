/*
 * Turns SDL key presses and typed text into the game's Key values and the window's Control values.
 * A press can be read two ways: ControlOf names the key and looks it up with its modifiers, while
 * KeyFromKeysym yields keys that carry no text. When KeyFromKeysym returns false, a printable key
 * is left to the text events, which KeysFromText splits into characters. No state is kept between
 * calls.
 */
#include "platform/sdl/sdl_keys.h"

#include <algorithm>
#include <optional>
#include <string>

#include "frame/key_names.h"

namespace kel {
namespace {

// One shift at most goes with a function key, so Alt wins over Ctrl and Ctrl over Shift:
// Ctrl+Shift+F1 counts as Ctrl+F1.
KeyShift ShiftOf(Uint16 mod) {
  return (mod & KMOD_ALT)     ? KeyShift::Alt
         : (mod & KMOD_CTRL)  ? KeyShift::Ctrl
         : (mod & KMOD_SHIFT) ? KeyShift::Shift
                              : KeyShift::None;
}

// Cursor and editing keys, on their own block or on the keypad with Num
// Lock off.
bool NavigationKey(SDL_Scancode sc, bool keypad, Key* key) {
  struct Entry {
    SDL_Scancode main, pad;
    EditKey key;
  };
  static constexpr Entry kKeys[] = {
      {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, EditKey::Home},
      {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, EditKey::Up},
      {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, EditKey::PageUp},
      {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, EditKey::Left},
      {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, EditKey::Right},
      {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, EditKey::End},
      {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, EditKey::Down},
      {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, EditKey::PageDown},
      {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, EditKey::Insert},
      {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, EditKey::Delete},
  };
  for (const Entry& e : kKeys) {
    // The keypad column counts only with Num Lock off. With it on, keypad 7 matches nothing here
    // and comes as the text "7" instead of Home.
    if (sc == e.main || (keypad && sc == e.pad)) {
      *key = KeyOf(e.key);
      return true;
    }
  }
  return false;
}

}  // namespace

bool KeyFromKeysym(const SDL_Keysym& keysym, Key* key) {
  const Uint16 mod = keysym.mod;
  switch (keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      *key = kEnterKey;
      return true;
    case SDLK_BACKSPACE:
      *key = kBackspaceKey;
      return true;
    case SDLK_ESCAPE:
      *key = kEscKey;
      return true;
    case SDLK_TAB:
      *key = (mod & KMOD_SHIFT) ? kShiftTabKey : kTabKey;
      return true;
    default:
      break;
  }
  // From here the position on the keyboard decides, whatever the layout. The scancodes F1 to F12
  // are consecutive, so F10 gives 9 + 1 = 10.
  const SDL_Scancode sc = keysym.scancode;
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
    *key = FunctionKey(sc - SDL_SCANCODE_F1 + 1, ShiftOf(mod));
    return true;
  }
  // Shift, Ctrl and Alt are not looked at for these keys: Ctrl+Left gives the same key as Left.
  if (NavigationKey(sc, !(mod & KMOD_NUM), key)) return true;
  // Ctrl with a letter gives its control code, as on the PC. (AltGr is
  // reported as Ctrl+Alt on some systems; its characters come as text.)
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    *key = CtrlLetterKey(static_cast<char>('a' + (keysym.sym - SDLK_a)));
    return true;
  }
  return false;
}

// Unlike ShiftOf this keeps all the modifiers held, as a sum of bits; left and right keys count
// alike.
int ModifiersOf(Uint16 mod) {
  return ((mod & KMOD_SHIFT) ? kModShift : 0) | ((mod & KMOD_CTRL) ? kModCtrl : 0) |
         ((mod & KMOD_ALT) ? kModAlt : 0) | ((mod & KMOD_GUI) ? kModMeta : 0);
}

std::string ControlKeyName(const SDL_Keysym& keysym) {
  const SDL_Scancode sc = keysym.scancode;
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
    return "F" + std::to_string(sc - SDL_SCANCODE_F1 + 1);
  }
  switch (keysym.sym) {
    case SDLK_TAB:
      return "Tab";
    case SDLK_PAUSE:
      return "Pause";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "Enter";
    default:
      break;
  }
  // The keysym of a letter is the same with and without Shift, so the name is in lower case and
  // Shift shows only in ModifiersOf.
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    return std::string(1, static_cast<char>('a' + (keysym.sym - SDLK_a)));
  }
  return {};
}

Control ControlOf(const SDL_Keysym& keysym) {
  return ControlFor(ControlKeyName(keysym), ModifiersOf(keysym.mod), true);
}

void KeysFromText(std::string_view utf8, std::vector<Key>* keys) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    // The first byte tells the length of the character. At least one byte is taken so that the
    // loop moves on whatever the byte is, and substr stops at the end of the text if the last
    // character is cut short.
    const std::size_t n = std::max<std::size_t>(1, Utf8Length(static_cast<unsigned char>(utf8[i])));
    // Characters the code page lacks are dropped.
    if (const std::optional<Key> k = CharacterKey(utf8.substr(i, n))) keys->push_back(*k);
    i += n;
  }
}

}  // namespace kel
