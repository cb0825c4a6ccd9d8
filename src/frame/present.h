// The presentation forms all rooms share: the hot-key menu, speech boxes
// and wipes, the cut-scene prompt and the choice prompt. Texts are code page
// 437 (see text.h).
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kel {

// ---- Hot-key menu (row 23, column 1) ----
struct MenuEntry {
  std::string_view key;   // "O": colour 14
  std::string_view rest;  // "BEN ": colour 4
};
void ShowMenu(std::span<const MenuEntry> entries);
inline void ShowMenu(std::initializer_list<MenuEntry> entries) {
  ShowMenu(std::span<const MenuEntry>(entries.begin(), entries.size()));
}
// The letter of the entry ("O") that `key` matches after ToUpper, or empty
// when it matches none. The quit entry ("E" + "NDE") ends the program.
std::string MenuChoice(std::span<const MenuEntry> entries, std::string_view key);
// Shows the menu, reads one key and returns MenuChoice of it.
std::string MenuKey(std::span<const MenuEntry> entries);

// ---- Keys ----
// One key as a room reads it: a key without a character (0, then its scan
// code) is taken whole and comes back as "\0", which matches no letter or
// digit, so it counts once and selects nothing.
std::string WaitOneKey();
// One key that only goes on: a click anywhere gives it too.
void WaitAnyKey();

// ---- Numbered choice ----
// Shows the question with `ask` and reads one key, until the key is one of
// `digits` (compared unchanged); returns that digit.
std::string AskDigit(std::string_view digits, const std::function<void()>& ask);

// ---- Speech boxes (rows 3 and 4) ----
struct Speaker {
  int column;  // 2 or 10
  int colour;  // 3 hero, 14 others, 4 musician
};
inline constexpr Speaker kHeroLeft{2, 3};
inline constexpr Speaker kHeroRight{10, 3};
inline constexpr Speaker kOtherLeft{2, 14};
inline constexpr Speaker kOtherRight{10, 14};

enum class Rows { Both, Row3, Row4 };

// One step of a talk: a box (printed, then a key is awaited and ignored)
// or a wipe (blanks of `width` at the speaker's column on the rows given).
struct SpeechStep {
  enum class Kind { Box, Wipe } kind;
  Speaker who;
  int width;
  std::string_view line1;
  std::string_view line2;
  Rows rows;  // Box: Both prints row 4 (blanks if line2 is empty); Row3 only row 3
};

// A two-line box (or one line with row 4 printed as blanks).
constexpr SpeechStep Box(Speaker who, int width, std::string_view line1,
                         std::string_view line2 = {}) {
  return {SpeechStep::Kind::Box, who, width, line1, line2, Rows::Both};
}
// A one-line box on row 3 only; row 4 is left as it is.
constexpr SpeechStep Line3(Speaker who, int width, std::string_view line1) {
  return {SpeechStep::Kind::Box, who, width, line1, {}, Rows::Row3};
}
// Blanks of `width` at `column`: in the current colour, or first setting
// `colour` where the scene sets the next speaker's colour before the wipe.
// (Blanks paint black cells either way.)
constexpr SpeechStep Wipe(int column, int width, Rows rows = Rows::Both, int colour = -1) {
  return {SpeechStep::Kind::Wipe, {column, colour}, width, {}, {}, rows};
}

// Shows the steps in order. A box sets its speaker's colour first; after a
// box one key (WaitOneKey) is awaited and ignored.
void Say(std::span<const SpeechStep> steps);
inline void Say(std::initializer_list<SpeechStep> steps) {
  Say(std::span<const SpeechStep>(steps.begin(), steps.size()));
}
// Prints one box without waiting.
void PrintBox(const SpeechStep& box);

// The line padded with blanks to `width`.
std::string Padded(std::string_view text, int width);
// Prints the line padded with blanks to width at (row, column).
void PrintAt(int row, int column, std::string_view text, int width = 0);

// A line placed at (row, column), padded with blanks to width.
struct PlacedLine {
  int row;
  int column;
  std::string_view text;
  int width;
};
void PrintAt(const PlacedLine& line);

// A narration line: colour 4 at (3, 1), then one key.
void Narrate(std::string_view text);

// ---- Prompts ----
struct CutScenePrompt {
  int row = 23;
  int padTo = 0;          // 38 where it covers the choice prompt
  bool capitals = false;  // "ZWISCHENSEQUENZ. TASTE DRÜCKEN!"
};
// Colour 4, the prompt line with PrintText.
void ShowCutScenePrompt(const CutScenePrompt& how = {});
// Colour 4 at (23, 1): "Eine von den gegebenen Tasten drücken!".
void ShowChoicePrompt();

}  // namespace kel
