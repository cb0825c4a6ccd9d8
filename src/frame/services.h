// The services every scene talks to: display, text, drawing, speaker,
// keyboard, clock, chance, pause and end. Free functions over the frame's
// state (mode, cursor, colours, music settings, last point).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/screen.h"
#include "frame/text.h"

namespace kel {

// Display and text. Texts are code page 437 (see text.h, "..."_t).
void SetScreenMode(ScreenMode mode);
void ClearScreen();
void SetColor(int foreground);
void SetColor(int foreground, int background);
void SetColor(int foreground, int background, int border);
void Locate(int row, int column);
void PrintText(std::string_view text);
void PrintInline(std::string_view text);
void PrintNumber(double value);
void PrintNumberInline(double value);

// Drawing, in the foreground colour unless a colour is given.
void DrawLine(double x1, double y1, double x2, double y2);
void DrawLine(double x1, double y1, double x2, double y2, int colour, unsigned style);
void DrawBox(double x1, double y1, double x2, double y2);
void DrawCircle(double cx, double cy, double r);
void PlotPoint(double x, double y);
// The last point drawn: the second end of the last line, the centre of the
// last circle, the last plotted point.
struct Point {
  double x, y;
};
Point LastPoint();

// Sound.
void PlayMusic(std::string_view mml);
void Beep();

// Keyboard. A key without a character arrives as "\0" and then its scan code.
std::string WaitKey();
std::string PollKey();
// A polling scene is back where it stood when it last called this, and
// what it does until the next key depends on the frame's state alone (its
// own variables are as they were). A replay that knows no key comes for a
// while lets whole rounds pass at once, to the same picture and clock.
void SceneComesRound();
// Rounds of a polling scene that no one sees and no key ends (a silent
// replay sitting out a wait): `round` runs in place of each, moving the
// scene on as its drawn round would but drawing nothing, and leaves the
// round's one poll and its Pause(pauseSteps) at the end to the frame. A
// round that ends the scene (drawn as it ends, not polled) returns false,
// and so does this then; else it returns when the next round may be seen
// or find a key. Called at the start of a round.
bool PassUnseenRounds(int pauseSteps, const std::function<bool()>& round);
// A typed line: Backspace, Esc (clears the line), F3 (the rest of the last
// line entered in the same input) and up (that whole line). A key beyond
// `longest` characters beeps.
inline constexpr int kLongestLine = 200;
struct LineInput {
  std::string_view name;  // lines entered under one name are recalled there
  int longest = kLongestLine;
};
std::string ReadLine(const LineInput& input = {});
// The recalled lines of these inputs are forgotten.
void ForgetLines(std::initializer_list<std::string_view> inputs);
// The input InputNumber and InputText read at `prompt`.
std::string PromptInput(std::string_view prompt);
// These recall the last line typed at the same prompt.
double InputNumber(std::string_view prompt);
std::string InputText(std::string_view prompt);
// Clicks and taps on the picture: the cells (row, col, width) press `key`
// at the next key wait; the mode's keys are a pad's until the screen mode
// changes; a click anywhere goes on at the next key wait.
void OfferKey(int row, int col, int width, std::string_view key, std::string_view label);
void OfferModeKeys(std::string_view keys);
void GoOnWithAnyKey();
// Drops the keys already waiting (typed ahead); keys still to come are kept.
void FlushKeys();

// Clock, chance, waiting, ending.
double Seconds();
double Random();
void Randomize(double seed);
void Pause(int steps);
[[noreturn]] void EndProgram();

// The spaced number format of PrintNumber (" 1 ", "-12.5 ").
std::string FormatNumber(double value);

}  // namespace kel
