/*
 * Prints menus, narration, speech boxes and prompts, and waits for the keys that answer them.
 * Their text goes to speech in one piece before printing splits it by colour or row. A menu's
 * clickable words outlast a key press, while offered digits and the any-key permission are used up
 * by one and must be offered before each wait.
 */
#include "frame/present.h"

#include <string>

#include "frame/frame_state.h"
#include "frame/services.h"
#include "frame/speech.h"

namespace kel {

std::string Padded(std::string_view text, int width) {
  std::string s(text);
  // Longer text is not cut: "abc" at width 5 gains two blanks, at width 2 none.
  if (Length(s) < width) s += Spaces(width - Length(s));
  return s;
}

void ShowMenu(std::span<const MenuEntry> entries) {
  const NotSpokenAsPrinted quiet;
  std::string words;
  for (const MenuEntry& e : entries) {
    words =
        JoinedLines(words.empty() ? words : words + ",", std::string(e.key) + std::string(e.rest));
  }
  SpeakMenuOnce(words);
  Locate(23, 1);
  // OfferMenu matches printed cells to entries by counting key and rest lengths, so this must
  // print exactly those, in order; anything extra would shift the later click areas.
  detail::OfferMenu(entries, [&] {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SetColor(14);
      PrintInline(entries[i].key);
      SetColor(4);
      if (i + 1 < entries.size()) {
        PrintInline(entries[i].rest);
      } else {
        PrintText(entries[i].rest);
      }
    }
  });
}

std::string MenuChoice(std::span<const MenuEntry> entries, std::string_view key) {
  // Only the pressed key is raised to capitals, so an entry's key must be a capital to match.
  const std::string k = ToUpper(key);
  for (const MenuEntry& e : entries) {
    if (k != e.key) continue;
    if (e.key == "E" && e.rest == "NDE") EndProgram();
    return k;
  }
  return {};
}

std::string MenuKey(std::span<const MenuEntry> entries) {
  ShowMenu(entries);
  return MenuChoice(entries, WaitOneKey());
}

std::string WaitOneKey() {
  std::string key = WaitKey();
  // WaitKey has held the scan code back and returns it without waiting. Left there, Up (72) would
  // reach the next wait as the letter H.
  if (key == std::string(1, '\0')) WaitKey();  // the scan code: dropped
  return key;
}

void WaitAnyKey() {
  GoOnWithAnyKey();
  WaitOneKey();
}

std::string AskDigit(std::string_view digits, const std::function<void()>& ask) {
  for (;;) {
    // Taking a key clears the digits on offer, so a wrong key runs the question again.
    detail::OfferDigits(digits, ask);
    const std::string key = WaitOneKey();
    if (key.size() == 1 && key[0] != '\0' && digits.find(key[0]) != std::string_view::npos) {
      return key;
    }
  }
}

void Narrate(std::string_view text) {
  const NotSpokenAsPrinted quiet;
  Speak(Voice::Narrator, text);
  SetColor(4);
  Locate(3, 1);
  PrintText(text);
  WaitAnyKey();
}

void PrintAt(int row, int column, std::string_view text, int width) {
  Locate(row, column);
  PrintText(Padded(text, width));
}

void PrintAt(const PlacedLine& line) { PrintAt(line.row, line.column, line.text, line.width); }

void PrintBox(const SpeechStep& box) {
  if (box.kind == SpeechStep::Kind::Wipe) {
    if (box.who.colour >= 0) SetColor(box.who.colour);
    // Row3 and Row4 each blank just their own row; Both blanks the two.
    if (box.rows != Rows::Row4) PrintAt(3, box.who.column, "", box.width);
    if (box.rows != Rows::Row3) PrintAt(4, box.who.column, "", box.width);
    return;
  }
  const NotSpokenAsPrinted quiet;
  Speak(VoiceOfColour(box.who.colour),
        JoinedLines(box.line1, box.rows == Rows::Both ? box.line2 : std::string_view()));
  SetColor(box.who.colour);
  PrintAt(3, box.who.column, box.line1, box.width);
  if (box.rows == Rows::Both) PrintAt(4, box.who.column, box.line2, box.width);
}

void Say(std::span<const SpeechStep> steps) {
  for (const SpeechStep& step : steps) {
    PrintBox(step);
    // A wipe runs straight on into the next step; a box stays until a key.
    if (step.kind == SpeechStep::Kind::Box) WaitAnyKey();
  }
}

void ShowCutScenePrompt(const CutScenePrompt& how) {
  const std::string_view prompt =
      how.capitals ? "ZWISCHENSEQUENZ. TASTE DRÜCKEN!"_t : "ZWISCHENSEQUENZ. Taste drücken!"_t;
  const NotSpokenAsPrinted quiet;
  SpeakMenuOnce(prompt);
  SetColor(4);
  Locate(how.row, 1);
  PrintText(Padded(prompt, how.padTo));
}

void ShowChoicePrompt() {
  constexpr std::string_view kPrompt = "Eine von den gegebenen Tasten drücken!"_t;
  const NotSpokenAsPrinted quiet;
  SpeakMenuOnce(kPrompt);
  SetColor(4);
  Locate(23, 1);
  PrintText(kPrompt);
}

}  // namespace kel
