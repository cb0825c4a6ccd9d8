// The PC's keys as the window and the key scripts make them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/key_names.h"
#include "platform/sdl/sdl_keys.h"

namespace kel {
namespace {

TEST(Keys, CharactersAsTheKeysThatTypeThem) {
  struct Case {
    const char* utf8;
    std::optional<int> code;
  };
  const Case cases[] = {
      {"a", 'a'},
      {"?", '?'},
      {"ä", 0x84},
      {"ß", 0xE1},
      {"§", 0x15},  // on a German keyboard; the code page has it below 32
      {"☺", 0x01},
      {"⌂", 0x7F},
      {"\u00A0", 0xFF},
      {"€", std::nullopt},  // not in the code page
      {"\t", std::nullopt},
      {"\x7F", std::nullopt},
      {"ab", std::nullopt},
      {"", std::nullopt},
      {"\xC3", std::nullopt},              // cut short
      {"\x84", std::nullopt},              // no lead byte
      {"\xF8\x88\x80\x80", std::nullopt},  // no UTF-8 at all
  };
  for (const Case& c : cases) {
    const std::optional<Key> k = CharacterKey(c.utf8);
    ASSERT_EQ(k.has_value(), c.code.has_value()) << c.utf8;
    if (k) {
      EXPECT_EQ(k->code, *c.code) << c.utf8;
      EXPECT_EQ(k->scan, 0) << c.utf8;
    }
  }
}

TEST(Keys, SdlKeyPressesAsDosKeys) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    std::optional<Key> want;
  };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, Key{13, 0}},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, Key{13, 0}},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, Key{8, 0}},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, Key{27, 0}},
      {SDL_SCANCODE_TAB, SDLK_TAB, 0, Key{9, 0}},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, Key{0, 15}},
      {SDL_SCANCODE_F1, SDLK_F1, 0, Key{0, 59}},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_RSHIFT, Key{0, 93}},
      {SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL, Key{0, 94}},
      {SDL_SCANCODE_F2, SDLK_F2, KMOD_LALT, Key{0, 105}},
      {SDL_SCANCODE_F11, SDLK_F11, 0, Key{0, 133}},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_LALT, Key{0, 140}},
      {SDL_SCANCODE_UP, SDLK_UP, KMOD_NUM, Key{0, 72}},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, Key{0, 83}},
      // The keypad is cursor keys with Num Lock off, digits (text) with it on.
      {SDL_SCANCODE_KP_8, SDLK_KP_8, 0, Key{0, 72}},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, Key{0, 83}},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, std::nullopt},
      {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, Key{1, 0}},
      {SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, Key{26, 0}},
      {SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, std::nullopt},  // AltGr: text
      {SDL_SCANCODE_A, SDLK_a, 0, std::nullopt},                       // text
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
  };
  for (const Case& c : cases) {
    SDL_Keysym keysym{};
    keysym.scancode = c.scancode;
    keysym.sym = c.sym;
    keysym.mod = c.mod;
    Key k;
    const bool got = KeyFromKeysym(keysym, &k);
    ASSERT_EQ(got, c.want.has_value()) << SDL_GetScancodeName(c.scancode) << " " << c.mod;
    if (got) {
      EXPECT_EQ(k, *c.want) << SDL_GetScancodeName(c.scancode) << " " << c.mod;
    }
  }
}

TEST(Keys, SdlTextAsOneKeyACharacterDroppingWhatTheCodePageLacks) {
  std::vector<Key> keys;
  KeysFromText("aÄ€ß\x01 ", &keys);
  EXPECT_EQ(keys, (std::vector<Key>{{'a', 0}, {0x8E, 0}, {0xE1, 0}, {' ', 0}}));
}

}  // namespace
}  // namespace kel
