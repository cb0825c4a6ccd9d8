// The PC's keys as the window and the key scripts make them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/key_names.h"
#include "frame/services.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/key_script.h"
#include "platform/sdl/sdl_keys.h"

namespace kel {
namespace {

// Checks how keys come in from SDL and from key scripts, and how they are written down again. A
// Key has a character or control code or, with code 0, a scan number for keys such as arrows and
// function keys. SDL input is tested by its separate ways: KeyFromKeysym for presses, KeysFromText
// for typed text, ControlOf for what the window takes itself. The later tests make a round trip:
// Record runs a reader on a headless backend and returns the recording, Replayed parses a script
// back into keys, and both lists must agree.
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
    // A difference ends the test here, so *c.code below is read only when both sides have a value.
    ASSERT_EQ(k.has_value(), c.code.has_value()) << c.utf8;
    if (k) {
      EXPECT_EQ(k->code, *c.code) << c.utf8;
      // Characters carry no scan number, even those with a code below 32. ☺ is therefore the same
      // Key{1, 0} that Ctrl+A makes in the next test.
      EXPECT_EQ(k->scan, 0) << c.utf8;
    }
  }
}

// The struct is zeroed first, so the fields not set here have a known value.
SDL_Keysym Keysym(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
  SDL_Keysym k{};
  k.scancode = scancode;
  k.sym = sym;
  k.mod = mod;
  return k;
}

TEST(Keys, SdlKeyPressesAsDosKeys) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    std::optional<Key> want;
  };
  // Modifiers change the scan number: F1 is 59 alone and 94 with Ctrl. Ctrl with a letter gives
  // its place in the alphabet, A as 1 and Z as 26, and Shift makes no difference to that. nullopt
  // means that the press itself makes no key; what it types, if anything, is left to the text
  // input.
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
    Key k;
    const bool got = KeyFromKeysym(Keysym(c.scancode, c.sym, c.mod), &k);
    ASSERT_EQ(got, c.want.has_value()) << SDL_GetScancodeName(c.scancode) << " " << c.mod;
    if (got) {
      EXPECT_EQ(k, *c.want) << SDL_GetScancodeName(c.scancode) << " " << c.mod;
    }
  }
}

// The keys the window keeps for itself: they never reach the game.
TEST(Keys, SdlControlsAreTheWindowsOwn) {
  // Some of these presses also make a key in the test above: Tab is Key{9, 0} there and Hurry
  // here. A caller has to ask ControlOf first if such a press is not to reach the game. The
  // modifiers must fit exactly in places: Ctrl+F12 is Louder, but None once Shift is added.
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    Control want;
  } cases[] = {
      {SDL_SCANCODE_TAB, SDLK_TAB, 0, Control::Hurry},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, Control::Hurry},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LALT, Control::None},  // the desktop's
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, Control::Pause},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, Control::Mute},
      {SDL_SCANCODE_F11, SDLK_F11, KMOD_RCTRL, Control::Quieter},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL, Control::Louder},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL | KMOD_LSHIFT, Control::None},
      {SDL_SCANCODE_F10, SDLK_F10, 0, Control::None},
      // Ctrl with a letter is the game's control code.
      {SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL, Control::None},
      {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, Control::Quit},
      {SDL_SCANCODE_F1, SDLK_F1, 0, Control::Menu},
      {SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, Control::None},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, Control::Fullscreen},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, Control::Fullscreen},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, Control::None},
      {SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL, Control::Screenshot},
      {SDL_SCANCODE_F8, SDLK_F8, 0, Control::ReadAloud},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ControlOf(Keysym(c.scancode, c.sym, c.mod)), c.want)
        << SDL_GetScancodeName(c.scancode) << " " << c.mod;
  }
}

TEST(Keys, SdlTextAsOneKeyACharacterDroppingWhatTheCodePageLacks) {
  std::vector<Key> keys;
  // Ä becomes 0x8E and ß 0xE1, while € is left out without stopping the characters after it. The
  // control byte \x01 is dropped too, although the character ☺ would give code 1.
  KeysFromText("aÄ€ß\x01 ", &keys);
  EXPECT_EQ(keys, (std::vector<Key>{{'a', 0}, {0x8E, 0}, {0xE1, 0}, {' ', 0}}));
}

// Every key there is: character codes 1-255, and code 0 with each scan
// code 0-255.
std::vector<Key> AllKeys() {
  std::vector<Key> keys;
  // Starts at 1 because code 0 belongs to the scan keys, whose loop includes scan 0. That makes
  // 255 + 256 = 511 keys, no two alike.
  for (int c = 1; c <= 255; ++c) keys.push_back(Key{static_cast<std::uint8_t>(c), 0});
  for (int s = 0; s <= 255; ++s) keys.push_back(ScanKey(s));
  return keys;
}

// The keys a recording of `reader` keeps when a backend delivers `keys`.
std::string Record(const std::vector<Key>& keys, const std::function<void()>& reader) {
  std::vector<ScriptItem> items;
  for (const Key& k : keys) items.push_back({k});
  HeadlessBackend backend(std::move(items), {});
  // Has to outlive the frame, since the options hold its address until EndFrame.
  std::ostringstream recording;
  FrameOptions options;
  options.record = &recording;
  BeginFrame(backend, options);
  // There is no fixed number of calls, as a line read can take many keys and a key wait takes one.
  // The loop ends when the backend has no keys left and ProgramEnd is thrown out of the reader.
  try {
    for (;;) reader();
  } catch (const ProgramEnd&) {
    // The keys are used up.
  }
  EndFrame();
  return recording.str();
}

std::vector<Key> Replayed(const std::string& script) {
  std::vector<ScriptItem> items;
  ScriptError error;
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(ParseKeyScript(script, &items, &error))
      << "line " << error.line << ": " << error.message << "\n"
      << script;
  std::vector<Key> keys;
  for (const ScriptItem& item : items) {
    // Waits are dropped, so the timing in a recording plays no part in the comparison.
    if (!item.IsWait()) keys.push_back(item.key);
  }
  return keys;
}

// A recording has to hold each key delivered, whatever the reader makes of it. Code and scan are
// both compared, so two keys written with the same spelling would show up as a mismatch.
TEST(Keys, EveryKeySurvivesRecordingAndReplay) {
  const std::vector<Key> all = AllKeys();
  ASSERT_EQ(all.size(), 511u);
  // Each key alone, read by a key wait or a poll, and all of them typed
  // into lines (Enter ends one).
  const struct {
    const char* reader;
    std::function<void()> read;
  } readers[] = {
      {"WaitKey", [] { WaitKey(); }},
      {"PollKey", [] { PollKey(); }},
      {"ReadLine", [] { ReadLine(); }},
  };
  for (const auto& r : readers) {
    const std::string script = Record(all, r.read);
    const std::vector<Key> back = Replayed(script);
    // Stops on a different count, since the loop below indexes both lists and could run past the
    // end of back.
    ASSERT_EQ(back.size(), all.size()) << r.reader;
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(back[i], all[i]) << r.reader << ": code " << int(all[i].code) << " scan "
                                 << int(all[i].scan) << " written " << KeyName(all[i]);
    }
  }
}

TEST(Keys, ControlCodesHaveNamesThatReadBack) {
  // Keys with a name of their own go by it: 8 is {backspace} and 13 {enter}, though Ctrl+H and
  // Ctrl+M have the same codes. # and { need special spellings because they begin a comment and a
  // name in a script. The key with code 0 and scan 0 is written by its scan, as {code 0} is
  // refused.
  const struct {
    Key key;
    const char* name;
  } cases[] = {
      {{1, 0}, "{ctrl+a}"},   {{7, 0}, "{ctrl+g}"},  {{8, 0}, "{backspace}"},
      {{9, 0}, "{tab}"},      {{10, 0}, "{ctrl+j}"}, {{13, 0}, "{enter}"},
      {{26, 0}, "{ctrl+z}"},  {{27, 0}, "{esc}"},    {{28, 0}, "{code 28}"},
      {{31, 0}, "{code 31}"}, {{127, 0}, "⌂"},       {{0, 0}, "{scan 0}"},
      {{'#', 0}, "{hash}"},   {{'{', 0}, "{{"},      {{0, 101}, "{scan 101}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyName(c.key), c.name);
    EXPECT_EQ(Replayed(c.name), std::vector<Key>{c.key}) << c.name;
  }
  // Other spellings of the same keys read as well.
  EXPECT_EQ(Replayed("{CTRL+H}{ctrl+M}{code 1}{code 255}§☺"),
            (std::vector<Key>{{8, 0}, {13, 0}, {1, 0}, {255, 0}, {0x15, 0}, {1, 0}}));
  // Numbers are plain decimal digits, from 1 to 255 for a code and 0 to 255 for a scan, so 256, a
  // sign or 0x1 is refused. After ctrl+ exactly one letter has to follow.
  for (const char* bad : {"{ctrl+}", "{ctrl+1}", "{ctrl+ab}", "{code 0}", "{code 256}", "{code +1}",
                          "{code 0x1}", "{scan 256}", "{scan -1}", "{code}"}) {
    std::vector<ScriptItem> items;
    ScriptError error;
    EXPECT_FALSE(ParseKeyScript(bad, &items, &error)) << bad;
  }
}

}  // namespace
}  // namespace kel
