/*
 * Turns keys into the text of a key script and back. NamedKey tries the name table first, then a
 * control letter, then a character code or scan code in decimal; CharacterKey takes a single UTF-8
 * character instead. KeyName goes the other way through the same table, so the names it writes are
 * ones NamedKey can read. It puts them in braces, which NamedKey does not expect in its argument.
 */
#include "frame/key_names.h"

#include <charconv>
#include <string>

#include "frame/text.h"

namespace kel {
namespace {

// Names here must be lower case, as SameName folds only its first argument.
constexpr KeyNameEntry kKeyNames[] = {
    {"enter", kEnterKey},
    {"space", {32, 0}},
    {"backspace", kBackspaceKey},
    {"esc", kEscKey},
    {"tab", kTabKey},
    {"up", KeyOf(EditKey::Up)},
    {"down", KeyOf(EditKey::Down)},
    {"left", KeyOf(EditKey::Left)},
    {"right", KeyOf(EditKey::Right)},
    {"home", KeyOf(EditKey::Home)},
    {"end", KeyOf(EditKey::End)},
    {"pgup", KeyOf(EditKey::PageUp)},
    {"pgdn", KeyOf(EditKey::PageDown)},
    {"ins", KeyOf(EditKey::Insert)},
    {"del", KeyOf(EditKey::Delete)},
    {"f1", FunctionKey(1)},
    {"f2", FunctionKey(2)},
    {"f3", FunctionKey(3)},
    {"f4", FunctionKey(4)},
    {"f5", FunctionKey(5)},
    {"f6", FunctionKey(6)},
    {"f7", FunctionKey(7)},
    {"f8", FunctionKey(8)},
    {"f9", FunctionKey(9)},
    {"f10", FunctionKey(10)},
    {"f11", FunctionKey(11)},
    {"f12", FunctionKey(12)},
    // A script line starting with # is a comment: this is the key.
    {"hash", {'#', 0}},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view name, std::string_view lower) {
  if (name.size() != lower.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (Lower(name[i]) != lower[i]) return false;
  }
  return true;
}

// "prefix N" with N a plain decimal in [low, 255].
bool Numbered(std::string_view name, std::string_view prefix, int low, int* n) {
  // The name must be longer than the prefix, so digits[0] below exists.
  if (name.size() <= prefix.size() || !SameName(name.substr(0, prefix.size()), prefix)) {
    return false;
  }
  const std::string_view digits = name.substr(prefix.size());
  // from_chars would accept a minus sign; the first-character test refuses it. The end check then
  // refuses leftovers, so "12x" fails and "065" is 65.
  if (digits.size() > 3 || digits[0] < '0' || digits[0] > '9') return false;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *n);
  return ec == std::errc{} && end == digits.data() + digits.size() && *n >= low && *n <= 255;
}

}  // namespace

std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // The tests run from the top down, each taking what the earlier ones left: 0xC3 gives 2, and a
  // continuation byte such as 0x82 falls through to 0.
  if (lead >= 0xF8) return 0;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 0;
}

std::optional<Key> CharacterKey(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  // A bad lead byte has length 0, which no non-empty text matches, and trailing characters fail
  // the same test.
  if (utf8.size() != Utf8Length(lead) || lead < 0x20 || lead == 0x7F) return std::nullopt;
  const std::string cp = Cp437(utf8);
  // Cp437 turns what it cannot map into '?'.
  if (cp.size() != 1 || (cp == "?" && utf8 != "?")) return std::nullopt;
  return Key{static_cast<std::uint8_t>(cp[0]), 0};
}

std::span<const KeyNameEntry> KeyNames() { return kKeyNames; }

bool NamedKey(std::string_view name, Key* key) {
  for (const KeyNameEntry& n : kKeyNames) {
    if (SameName(name, n.name)) {
      *key = n.key;
      return true;
    }
  }
  if (name.size() == 6 && SameName(name.substr(0, 5), "ctrl+")) {
    const char letter = Lower(name[5]);
    if (letter < 'a' || letter > 'z') return false;
    *key = CtrlLetterKey(letter);
    return true;
  }
  int n = 0;
  // Code 0 marks a key without a character, so codes start at 1 while scan 0 is allowed.
  if (Numbered(name, "code ", 1, &n)) {
    *key = Key{static_cast<std::uint8_t>(n), 0};
    return true;
  }
  if (Numbered(name, "scan ", 0, &n)) {
    *key = ScanKey(n);
    return true;
  }
  return false;
}

std::string KeyName(const Key& key) {
  // Braces enclose names, so a plain { is written doubled.
  if (key.code == '{') return "{{";
  for (const KeyNameEntry& n : kKeyNames) {
    // A key with a character is named by its character alone.
    if (n.key.code == key.code && (key.code != 0 || n.key.scan == key.scan)) {
      return "{" + std::string(n.name) + "}";
    }
  }
  // Code 0 must leave here, before the letter arithmetic below, where 3 becomes {ctrl+c}.
  if (key.code == 0) return "{scan " + std::to_string(key.scan) + "}";
  // Control codes as the keys that type them; their glyphs would read as
  // characters no keyboard has.
  if (key.code <= 26) return std::string("{ctrl+") + char('a' + key.code - 1) + "}";
  if (key.code < 32) return "{code " + std::to_string(key.code) + "}";
  return Utf8Char(key.code);
}

}  // namespace kel
