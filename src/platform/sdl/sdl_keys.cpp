#include "platform/sdl/sdl_keys.h"

#include <string>

#include "frame/text.h"

namespace kel {
namespace {

constexpr Key Scan(int scan) { return Key{0, static_cast<std::uint8_t>(scan)}; }

// F1-F10 are 59-68 plain, 84-93 with Shift, 94-103 with Ctrl, 104-113 with
// Alt; F11 and F12 are 133/134, 135/136, 137/138, 139/140.
Key FunctionKey(int n, Uint16 mod) {
  const int shift = (mod & KMOD_ALT) ? 3 : (mod & KMOD_CTRL) ? 2 : (mod & KMOD_SHIFT) ? 1 : 0;
  if (n <= 10) {
    static constexpr int kBase[] = {59, 84, 94, 104};
    return Scan(kBase[shift] + n - 1);
  }
  return Scan(133 + 2 * shift + (n - 11));
}

// Cursor and editing keys, on their own block or on the keypad with Num
// Lock off.
bool NavigationKey(SDL_Scancode sc, bool keypad, Key* key) {
  struct Entry {
    SDL_Scancode main, pad;
    int scan;
  };
  static constexpr Entry kKeys[] = {
      {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 71},
      {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 72},
      {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 73},
      {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 75},
      {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 77},
      {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 79},
      {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 80},
      {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 81},
      {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 82},
      {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 83},
  };
  for (const Entry& e : kKeys) {
    if (sc == e.main || (keypad && sc == e.pad)) {
      *key = Scan(e.scan);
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
      *key = Key{13, 0};
      return true;
    case SDLK_BACKSPACE:
      *key = Key{8, 0};
      return true;
    case SDLK_ESCAPE:
      *key = Key{27, 0};
      return true;
    case SDLK_TAB:
      *key = (mod & KMOD_SHIFT) ? Scan(15) : Key{9, 0};
      return true;
    default:
      break;
  }
  const SDL_Scancode sc = keysym.scancode;
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
    *key = FunctionKey(sc - SDL_SCANCODE_F1 + 1, mod);
    return true;
  }
  if (NavigationKey(sc, !(mod & KMOD_NUM), key)) return true;
  // Ctrl with a letter gives its control code, as on the PC. (AltGr is
  // reported as Ctrl+Alt on some systems; its characters come as text.)
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    *key = Key{static_cast<std::uint8_t>(keysym.sym - SDLK_a + 1), 0};
    return true;
  }
  return false;
}

void KeysFromText(std::string_view utf8, std::vector<Key>* keys) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    n = std::min(n, utf8.size() - i);
    const std::string_view one = utf8.substr(i, n);
    i += n;
    if (lead < 0x20 || lead == 0x7F) continue;
    const std::string cp = Cp437(one);
    // Cp437 turns what it cannot map into '?'.
    if (cp == "?" && one != "?") continue;
    for (char c : cp) keys->push_back(Key{static_cast<std::uint8_t>(c), 0});
  }
}

}  // namespace kel
