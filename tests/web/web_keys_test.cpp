// Browser keydown values as the DOS keys the game reads.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

// Feeds tables of browser key names and modifier bits to KeyFromDom, which gives the game's key or
// nothing, and to ControlFromDom, which gives the page's control or None. The two are asked
// separately and may both answer: plain Tab is key 9 for one and Hurry for the other.
constexpr int kShift = kDomShift, kCtrl = kDomCtrl, kAlt = kDomAlt, kMeta = kDomMeta;

struct Case {
  const char* key;
  int mods;
  // A key that types something has its code and scan 0; one that does not has code 0 and its scan,
  // as ArrowUp has {0, 72}. Empty means the game gets no key.
  std::optional<Key> want;
};

TEST(WebKeys, DomKeysAsDosKeys) {
  // Function keys count up from a base that depends on the modifier: F1 is 59, so F5 is 59 + 4 =
  // 63, while Ctrl+F1 is 94. Ctrl and Alt together still type a character, though either alone
  // with a letter gives nothing, so the pair has to be told apart from its single bits.
  const Case cases[] = {
      {"a", 0, Key{'a', 0}},
      {"A", kShift, Key{'A', 0}},
      {" ", 0, Key{' ', 0}},
      {"7", 0, Key{'7', 0}},  // the keypad with Num Lock on types digits
      {"ä", 0, Key{0x84, 0}},
      {"Ö", kShift, Key{0x99, 0}},
      {"ß", 0, Key{0xE1, 0}},
      {"@", kCtrl | kAlt, Key{'@', 0}},   // AltGr as Ctrl+Alt
      {"€", kDomAltGraph, std::nullopt},  // not in the code page
      {"Enter", 0, Key{13, 0}},
      {"Backspace", 0, Key{8, 0}},
      {"Escape", 0, Key{27, 0}},
      {"Tab", 0, Key{9, 0}},
      {"Tab", kShift, Key{0, 15}},
      {"ArrowUp", 0, Key{0, 72}},
      {"PageDown", 0, Key{0, 81}},
      {"Delete", 0, Key{0, 83}},
      {"F1", 0, Key{0, 59}},
      {"F5", 0, Key{0, 63}},
      {"F10", kShift, Key{0, 93}},
      {"F1", kCtrl, Key{0, 94}},
      {"F2", kAlt, Key{0, 105}},
      {"F11", 0, Key{0, 133}},
      {"F12", kAlt, Key{0, 140}},
      {"F13", 0, std::nullopt},
      {"r", kCtrl, std::nullopt},  // the browser's shortcuts stay its own
      {"Tab", kCtrl, std::nullopt},
      {"d", kAlt, std::nullopt},
      {"c", kMeta, std::nullopt},
      {"Shift", kShift, std::nullopt},
      {"Dead", 0, std::nullopt},
      {"Unidentified", 0, std::nullopt},
      {"", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Key> got = KeyFromDom(c.key, c.mods);
    EXPECT_EQ(got.has_value(), c.want.has_value()) << c.key << " " << c.mods;
    // Reading an empty optional is undefined, and the check above does not stop the test on a
    // mismatch.
    if (got && c.want) {
      EXPECT_EQ(got->code, c.want->code) << c.key << " " << c.mods;
      EXPECT_EQ(got->scan, c.want->scan) << c.key << " " << c.mods;
    }
  }
}

// Modifiers matter key by key: Shift changes nothing for Tab or F8, but turns Ctrl+F12 from Louder
// into None.
TEST(WebKeys, ControlsAreThePagesOwn) {
  struct Case {
    const char* key;
    int mods;
    // No optional is needed here, since None already says that the page leaves the press alone.
    Control want;
  } cases[] = {
      {"Tab", 0, Control::Hurry},
      {"Tab", kShift, Control::Hurry},
      {"Tab", kCtrl, Control::None},
      {"Pause", 0, Control::Pause},
      {"F10", kCtrl, Control::Mute},
      {"F11", kCtrl, Control::Quieter},
      {"F12", kCtrl, Control::Louder},
      {"F12", kCtrl | kShift, Control::None},
      {"F10", 0, Control::None},
      {"m", kCtrl, Control::None},
      {"F8", 0, Control::ReadAloud},
      {"F8", kShift, Control::ReadAloud},
      {"F8", kCtrl, Control::None},
      {"F8", kAlt, Control::None},
      {"F1", 0, Control::Menu},
      {"F1", kCtrl, Control::None},
      // The browser's own: copy, its fullscreen and its screenshots.
      {"c", kCtrl, Control::None},
      {"Enter", kAlt, Control::None},
      {"F5", kCtrl, Control::None},
  };
  for (const Case& c : cases) EXPECT_EQ(ControlFromDom(c.key, c.mods), c.want) << c.key << c.mods;
}

}  // namespace
}  // namespace kel
