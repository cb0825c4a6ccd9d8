/*
 * Keeps the table of control keys and answers from it which control a key press means. The lookup
 * walks the rows from the top and takes the first whose name and modifiers fit, and the terminal
 * help prints the same rows in the same order. A new row therefore reaches the mapping and the
 * help together.
 */
#include "platform/realtime/controls.h"

#include <algorithm>

namespace kel {
namespace {

// Shift and AltGr are not in this mask, so Shift+Tab still hurries; the F1 row adds Shift for
// itself.
constexpr int kBare = kModCtrl | kModAlt | kModMeta;

constexpr ControlKey kControls[] = {
    {Control::Menu, "F1", 0, kBare | kModShift, false, "F1", "Hilfe und Einstellungen",
     "opens help and settings (the game waits meanwhile)"},
    {Control::Hurry, "Tab", 0, kBare, false, "Tab", "gedrückt halten: schneller",
     "held hurries the game on: eight times as fast, without sound"},
    {Control::Pause, "Pause", 0, 0, false, "Pause", "anhalten; eine Taste: weiter",
     "pauses the game (so does leaving the window); any key goes on"},
    {Control::Mute, "F10", kModCtrl, kModAlt | kModShift | kModMeta, false, "Strg+F10",
     "Ton aus und wieder an", "mutes and unmutes"},
    {Control::Quieter, "F11", kModCtrl, kModAlt | kModShift | kModMeta, false, "Strg+F11", "leiser",
     "turns the sound down"},
    {Control::Louder, "F12", kModCtrl, kModAlt | kModShift | kModMeta, false, "Strg+F12", "lauter",
     "turns the sound up"},
    {Control::ReadAloud, "F8", 0, kBare, false, "F8", "Vorlesen an oder aus",
     "turns reading aloud on and off (see --read-aloud)"},
    {Control::Fullscreen, "Enter", kModAlt, 0, true, "Alt+Enter", "Vollbild an oder aus",
     "toggles fullscreen"},
    {Control::Screenshot, "F5", kModCtrl, 0, true, "Strg+F5", "Bildschirmfoto speichern",
     "saves a screenshot in the pictures folder (xdg-user-dir's)"},
    {Control::Quit, "c", kModCtrl, kModAlt, true, "Strg+C", "Spiel beenden", "ends the game"},
};

}  // namespace

std::string EnglishKey(const ControlKey& c) {
  std::string s(c.shown);
  // Swaps the four letters and leaves the plus: "Strg+F10" becomes "Ctrl+F10".
  if (s.starts_with("Strg+")) s.replace(0, 4, "Ctrl");
  return s;
}

std::span<const ControlKey> ControlKeys() { return kControls; }

Control ControlFor(std::string_view key, int mods, bool window) {
  for (const ControlKey& c : kControls) {
    if (c.windowOnly && !window) continue;
    // With Shift or Caps Lock the letter arrives as "C". The quit row does not refuse Shift, so
    // Ctrl+Shift+C quits as well.
    if (key != c.key && !(c.key == "c" && key == "C")) continue;
    // Every needed bit must be set and no refused one: F10 with Ctrl and Shift (3) has the needed
    // 2 but hits the refused 1, so it stays the game's.
    if ((mods & c.needs) != c.needs || (mods & c.refuses) != 0) continue;
    return c.control;
  }
  return Control::None;
}

std::string ControlsHelp() {
  std::string out;
  for (const ControlKey& c : kControls) {
    const std::string name = EnglishKey(c);
    // Pads the name to 11 columns: "Alt+Enter" has 9 letters and gets 2 spaces. The subtraction is
    // unsigned, so names must not grow beyond 11.
    out += "  " + name + std::string(std::max<std::size_t>(1, 11 - name.size()), ' ') +
           std::string(c.english) + "\n";
  }
  return out;
}

}  // namespace kel
