#include "platform/web/web_keys.h"

#include <string>

#include "frame/text.h"

namespace kel {
namespace {

constexpr Key Scan(int scan) { return Key{0, static_cast<std::uint8_t>(scan)}; }

// F1-F10 are 59-68 plain, 84-93 with Shift, 94-103 with Ctrl, 104-113 with
// Alt; F11 and F12 are 133/134, 135/136, 137/138, 139/140.
std::optional<Key> FunctionKey(std::string_view key, int mods) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
  int n = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 12) return std::nullopt;
  const int shift = (mods & kDomAlt) ? 3 : (mods & kDomCtrl) ? 2 : (mods & kDomShift) ? 1 : 0;
  if (n <= 10) {
    static constexpr int kBase[] = {59, 84, 94, 104};
    return Scan(kBase[shift] + n - 1);
  }
  return Scan(133 + 2 * shift + (n - 11));
}

struct Named {
  std::string_view name;
  Key key;
};

// The keypad with Num Lock off reports the same names.
constexpr Named kNamed[] = {
    {"Enter", {13, 0}},   {"Backspace", {8, 0}},   {"Escape", {27, 0}},
    {"Esc", {27, 0}},     {"Home", Scan(71)},      {"ArrowUp", Scan(72)},
    {"PageUp", Scan(73)}, {"ArrowLeft", Scan(75)}, {"ArrowRight", Scan(77)},
    {"End", Scan(79)},    {"ArrowDown", Scan(80)}, {"PageDown", Scan(81)},
    {"Insert", Scan(82)}, {"Delete", Scan(83)},
};

}  // namespace

std::optional<Key> KeyFromDom(std::string_view key, int mods) {
  if (auto f = FunctionKey(key, mods)) return f;
  // AltGr arrives as Ctrl+Alt on some systems; its characters are text.
  const bool altGraph = (mods & kDomAltGraph) || ((mods & kDomCtrl) && (mods & kDomAlt));
  const bool shortcut = !altGraph && (mods & (kDomCtrl | kDomAlt | kDomMeta));
  if (key == "Tab") {
    if (shortcut) return std::nullopt;
    return (mods & kDomShift) ? Scan(15) : Key{9, 0};
  }
  for (const Named& n : kNamed) {
    if (key == n.name) return shortcut ? std::nullopt : std::optional<Key>(n.key);
  }
  if (shortcut || key.empty()) return std::nullopt;
  // One character: named keys are longer words.
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (key.size() != length || lead < 0x20 || lead == 0x7F) return std::nullopt;
  const std::string cp = Cp437(key);
  // Cp437 turns what it cannot map into '?'.
  if (cp.size() != 1 || (cp == "?" && key != "?")) return std::nullopt;
  return Key{static_cast<std::uint8_t>(cp[0]), 0};
}

}  // namespace kel
