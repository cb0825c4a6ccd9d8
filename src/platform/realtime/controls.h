// The keys the window and the page keep for themselves: one table of which
// key (by its browser name, with modifiers) is which control, read by the
// window's and the page's key mappers, the help texts and the F1 menu.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kel {

enum class Control {
  None,
  Hurry,
  Pause,
  Mute,
  Quieter,
  Louder,
  ReadAloud,
  Menu,
  Fullscreen,
  Screenshot,
  Quit,
};

// Modifier bits, as the browser reports them.
enum KeyModifier { kModShift = 1, kModCtrl = 2, kModAlt = 4, kModMeta = 8, kModAltGraph = 16 };

struct ControlKey {
  Control control;
  std::string_view key;      // the browser's key name: "Tab", "F10", "Enter", "c"
  int needs;                 // modifiers that must be down
  int refuses;               // modifiers that must not be
  bool windowOnly;           // the page leaves it to the browser
  std::string_view shown;    // "Strg+F10"
  std::string_view german;   // for the key help, UTF-8
  std::string_view english;  // for --help
};

std::span<const ControlKey> ControlKeys();

// The control for a key name and its modifiers; Control::None for the
// keys the game gets.
Control ControlFor(std::string_view key, int modifiers, bool window);

// The key's name on an English keyboard ("Ctrl+F10").
std::string EnglishKey(const ControlKey& c);

// The keys the window keeps, for --help: one line each.
std::string ControlsHelp();

}  // namespace kel
