/*
 * Turns a browser key name and its modifier bits into the game's key, or into nothing. KeyFromDom
 * tries function keys, then Tab, the named keys and last a single character; the first match
 * decides. ControlFromDom is a separate lookup that passes the same name and bits to ControlFor.
 */
#include "platform/web/web_keys.h"

#include "frame/key_names.h"

namespace kel {
namespace {

// F1 to F12 with at most one modifier.
std::optional<Key> FunctionKeyOf(std::string_view key, int mods) {
  // A lone capital F is too short here and goes on to be read as a character.
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
  int n = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 12) return std::nullopt;
  // Alt wins over Ctrl, and Ctrl over Shift: Ctrl+Alt+F3 counts as Alt+F3.
  const KeyShift shift = (mods & kDomAlt)     ? KeyShift::Alt
                         : (mods & kDomCtrl)  ? KeyShift::Ctrl
                         : (mods & kDomShift) ? KeyShift::Shift
                                              : KeyShift::None;
  return FunctionKey(n, shift);
}

struct Named {
  std::string_view name;
  Key key;
};

// The keypad with Num Lock off reports the same names.
constexpr Named kNamed[] = {
    {"Enter", kEnterKey},
    {"Backspace", kBackspaceKey},
    {"Escape", kEscKey},
    {"Esc", kEscKey},
    {"Home", KeyOf(EditKey::Home)},
    {"ArrowUp", KeyOf(EditKey::Up)},
    {"PageUp", KeyOf(EditKey::PageUp)},
    {"ArrowLeft", KeyOf(EditKey::Left)},
    {"ArrowRight", KeyOf(EditKey::Right)},
    {"End", KeyOf(EditKey::End)},
    {"ArrowDown", KeyOf(EditKey::Down)},
    {"PageDown", KeyOf(EditKey::PageDown)},
    {"Insert", KeyOf(EditKey::Insert)},
    {"Delete", KeyOf(EditKey::Delete)},
};

}  // namespace

Control ControlFromDom(std::string_view key, int mods) { return ControlFor(key, mods, false); }

std::optional<Key> KeyFromDom(std::string_view key, int mods) {
  // Comes before the shortcut test, which would drop Ctrl+F5 and Alt+F5.
  if (auto f = FunctionKeyOf(key, mods)) return f;
  // AltGr arrives as Ctrl+Alt on some systems; its characters are text.
  const bool altGraph = (mods & kDomAltGraph) || ((mods & kDomCtrl) && (mods & kDomAlt));
  const bool shortcut = !altGraph && (mods & (kDomCtrl | kDomAlt | kDomMeta));
  // Kept out of the table because Shift changes the key; the table's entries ignore Shift.
  if (key == "Tab") {
    if (shortcut) return std::nullopt;
    return (mods & kDomShift) ? kShiftTabKey : kTabKey;
  }
  for (const Named& n : kNamed) {
    if (key == n.name) return shortcut ? std::nullopt : std::optional<Key>(n.key);
  }
  if (shortcut) return std::nullopt;
  // One character: named keys are longer words.
  return CharacterKey(key);
}

}  // namespace kel
