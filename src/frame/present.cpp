#include "frame/present.h"

#include <string>

#include "frame/services.h"

namespace kel {
namespace {

std::string Padded(std::string_view utf8, int width) {
  std::string s = Cp437(utf8);
  if (Length(s) < width) s += Spaces(width - Length(s));
  return s;
}

}  // namespace

void ShowMenu(std::span<const MenuEntry> entries) {
  Locate(23, 1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SetColor(14);
    PrintInline(Cp437(entries[i].key));
    SetColor(4);
    if (i + 1 < entries.size()) {
      PrintInline(Cp437(entries[i].rest));
    } else {
      PrintText(Cp437(entries[i].rest));
    }
  }
}

int MatchMenu(std::span<const MenuEntry> entries, std::string_view key) {
  const std::string k = ToUpper(key);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (k == Cp437(entries[i].key)) return static_cast<int>(i);
  }
  return -1;
}

void PrintAt(int row, int column, std::string_view utf8, int width) {
  Locate(row, column);
  PrintText(Padded(utf8, width));
}

void PrintBox(const SpeechStep& box) {
  if (box.kind == SpeechStep::Kind::Wipe) {
    if (box.who.colour >= 0) SetColor(box.who.colour);
    if (box.rows != Rows::Row4) PrintAt(3, box.who.column, "", box.width);
    if (box.rows != Rows::Row3) PrintAt(4, box.who.column, "", box.width);
    return;
  }
  SetColor(box.who.colour);
  PrintAt(3, box.who.column, box.line1, box.width);
  if (box.rows == Rows::Both) PrintAt(4, box.who.column, box.line2, box.width);
}

void Say(std::span<const SpeechStep> steps) {
  for (const SpeechStep& step : steps) {
    PrintBox(step);
    if (step.kind == SpeechStep::Kind::Box) WaitKey();
  }
}

void ShowCutScenePrompt(const CutScenePrompt& how) {
  SetColor(4);
  Locate(how.row, 1);
  PrintText(
      Padded(how.capitals ? "ZWISCHENSEQUENZ. TASTE DRÜCKEN!" : "ZWISCHENSEQUENZ. Taste drücken!",
             how.padTo));
}

void ShowChoicePrompt() {
  SetColor(4);
  Locate(23, 1);
  PrintText("Eine von den gegebenen Tasten drücken!"_t);
}

}  // namespace kel
