// What the game knows of the PC's keyboard: the keys without a character
// (their scan codes), the character a key types, and the names key scripts
// and traces give keys ({enter}, {up}, {f1}): one table for both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frame/backend.h"

namespace kel {

constexpr Key ScanKey(int scan) { return Key{0, static_cast<std::uint8_t>(scan)}; }

// Keys with a code of their own.
inline constexpr Key kEnterKey{13, 0};
inline constexpr Key kBackspaceKey{8, 0};
inline constexpr Key kEscKey{27, 0};
inline constexpr Key kTabKey{9, 0};
inline constexpr Key kShiftTabKey = ScanKey(15);

// The cursor and editing keys, by their scan codes.
enum class EditKey : std::uint8_t {
  Home = 71,
  Up = 72,
  PageUp = 73,
  Left = 75,
  Right = 77,
  End = 79,
  Down = 80,
  PageDown = 81,
  Insert = 82,
  Delete = 83,
};
constexpr Key KeyOf(EditKey k) { return ScanKey(static_cast<int>(k)); }

// F1-F12 (n 1-12) alone or with one modifier: F1-F10 are scan codes 59-68
// plain, 84-93 with Shift, 94-103 with Ctrl, 104-113 with Alt; F11 and F12
// are 133/134, 135/136, 137/138, 139/140.
enum class KeyShift { None, Shift, Ctrl, Alt };
constexpr Key FunctionKey(int n, KeyShift shift = KeyShift::None) {
  const int s = static_cast<int>(shift);
  if (n <= 10) {
    constexpr int kBase[] = {59, 84, 94, 104};
    return ScanKey(kBase[s] + n - 1);
  }
  return ScanKey(133 + 2 * s + (n - 11));
}

// Ctrl with a letter (a-z) types its control code 1-26.
constexpr Key CtrlLetterKey(char letter) {
  return Key{static_cast<std::uint8_t>(letter - 'a' + 1), 0};
}

// The bytes of the UTF-8 character that starts with `lead`: 1-4, 0 for a
// byte that starts none.
std::size_t Utf8Length(unsigned char lead);

// The key that types one UTF-8 character: its code page 437 code. Nothing
// for a character the code page lacks, for more or less than one
// character, and for the ASCII control bytes, which are no characters.
std::optional<Key> CharacterKey(std::string_view utf8);

struct KeyNameEntry {
  std::string_view name;
  Key key;
};

std::span<const KeyNameEntry> KeyNames();

// The key of a name, ignoring case ("Enter" = "enter"): a name of the
// table, "ctrl+a" to "ctrl+z" (codes 1-26), "code N" (a character code
// 1-255) or "scan N" (a key without a character, 0-255). False if unknown.
bool NamedKey(std::string_view name, Key* key);

// The key as a script writes it: a, ä, {enter}, {up}, {{, {ctrl+a},
// {code 28}, {scan 101}. Every key reads back as itself.
std::string KeyName(const Key& key);

}  // namespace kel
