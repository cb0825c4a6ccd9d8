// Keys, polling, and typed lines, numbers and fields.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/key_names.h"
#include "frame/services.h"
#include "frame/speech.h"

namespace kel {
namespace detail {

// The next key for WaitKey and ReadLine.
Key NextKey(PresentReason why, bool inLine) {
  PayPace();
  SendHits(inLine);
  Show(why);
  RecordPollsEnded(GameNow());
  // What happened so far can be read while the game waits or polls.
  if (S().options.trace) S().options.trace->flush();
  const double asked = B().Now();
  if (S().deferred.any && B().SeenAtNextAsk(false)) DrawDeferred();
  KeyResult r = B().WaitKey();
  if (r.status != KeyStatus::Key) RecordLeft(B().Now() - asked);
  if (r.status == KeyStatus::Quit) EndProgram();
  if (r.status != KeyStatus::Key)
    ScriptUsedUp(why == PresentReason::WaitKey ? "waits for a key" : "reads a line");
  KeyWaitOver();
  ++S().keysTaken;
  SpeechKeyTaken();
  TraceEvent("key", KeyName(r.key));
  RecordKey(r.key, B().Now() - asked, inLine, false);
  return r.key;
}

bool ParseNumber(std::string_view s, double* out) {
  std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  if (a == std::string_view::npos) {
    *out = 0;
    return true;
  }
  std::string t(s.substr(a, b - a + 1));
  std::size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    t[i] = 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++exp;
    if (exp == 0) return false;
  }
  if (i != t.size()) return false;
  const double v = std::strtod(t.c_str(), nullptr);
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
  *out = static_cast<float>(v);
  return true;
}

}  // namespace detail

using namespace detail;

std::string WaitKey() {
  FrameState& st = S();
  if (st.pendingScan >= 0) {
    const char scan = static_cast<char>(st.pendingScan);
    st.pendingScan = -1;
    return std::string(1, scan);
  }
  const Key k = NextKey(PresentReason::WaitKey, false);
  if (k.code == 0) {
    st.pendingScan = k.scan;
    return std::string(1, '\0');
  }
  return std::string(1, static_cast<char>(k.code));
}

std::string PollKey() {
  FrameState& st = S();
  if (st.pendingScan >= 0) return WaitKey();
  PayPace();
  SendHits(false);
  Show(PresentReason::Poll);
  if (st.options.trace) st.options.trace->flush();
  const double asked = GameNow();
  if (st.deferred.any && B().SeenAtNextAsk(true)) DrawDeferred();
  KeyResult r = B().PollKey();
  // An empty poll does not wait. Only a loop that does nothing else between
  // its polls lets a display frame pass, so it cannot spin; a loop paced by
  // pauses, tunes or drawing keeps exactly that pace.
  const bool idle = GameNow() == st.lastPollAt;
  switch (r.status) {
    case KeyStatus::None:
      RecordEmptyPoll(asked);
      if (idle) Sleep(kFrameSeconds);
      st.lastPollAt = GameNow();
      return {};
    case KeyStatus::Quit:
      RecordPollsEnded(GameNow());
      EndProgram();
    case KeyStatus::Exhausted:
      RecordPollsEnded(GameNow());
      ScriptUsedUp("polls for a key");
    case KeyStatus::Key:
      break;
  }
  st.lastPollAt = GameNow();
  ++st.keysTaken;
  SpeechKeyTaken();
  TraceEvent("key", KeyName(r.key));
  RecordKey(r.key, PolledFor(asked), false, true);
  EndPollStretch();
  if (r.key.code == 0) return std::string{'\0', static_cast<char>(r.key.scan)};
  return std::string(1, static_cast<char>(r.key.code));
}

namespace {

constexpr Key kUp = KeyOf(EditKey::Up), kF3 = FunctionKey(3);
constexpr std::uint8_t kBackspace = kBackspaceKey.code, kEnter = kEnterKey.code,
                       kEsc = kEscKey.code;

// A line being typed at the cursor, with its echo on the screen.
class LineEditor {
 public:
  LineEditor(int longest, bool beeps)
      : longest_(std::size_t(std::max(0, longest))), beeps_(beeps) {}

  const std::string& Line() const { return line_; }

  // Echoes one character; beyond the longest line it beeps instead.
  bool Type(unsigned char ch) {
    FrameState& st = S();
    if (line_.size() >= longest_) {
      ShowCursor();
      if (beeps_) Beep();
      return false;
    }
    const Place before = Here();
    if (st.col > st.screen.Columns()) LineEnd();
    echoes_.push_back({before, Here()});
    PutChar(ch);
    line_ += static_cast<char>(ch);
    return true;
  }

  // Blanks the last character; the cursor goes back to where it stood
  // before it was typed, at the end of the row above for the first
  // character of a wrapped row.
  void Erase() {
    if (line_.empty()) return;
    FrameState& st = S();
    const Echo e = echoes_.back();
    echoes_.pop_back();
    line_.pop_back();
    const int cellRow = RowNow(e.cell);
    if (cellRow >= 1) {
      st.row = cellRow, st.col = e.cell.col;
      PutChar(' ');
      st.row = cellRow, st.col = e.cell.col;
    }
    if (const int row = RowNow(e.before); row >= 1) st.row = row, st.col = e.before.col;
  }

  void Clear() {
    while (!line_.empty()) Erase();
  }

  // The cursor for the next picture: in the cell where the next character
  // goes, or on the last column while the row is full.
  void ShowCursor() const {
    FrameState& st = S();
    TextCursor& c = st.screen.cursor;
    c.on = true;
    c.row = static_cast<std::uint8_t>(st.row);
    c.col = static_cast<std::uint8_t>(std::min(st.col, st.screen.Columns()));
    c.colour = static_cast<std::uint8_t>(DrawColour(st.fg) & 15);
  }

 private:
  struct Place {
    int row, col;
    long scrolls;
  };
  struct Echo {
    Place before, cell;
  };

  static Place Here() { return {S().row, S().col, S().scrolls}; }
  // Where a place has moved by the scrolling since; row 25 lies outside
  // the scrolling window.
  static int RowNow(const Place& p) {
    return p.row == 25 ? 25 : p.row - static_cast<int>(S().scrolls - p.scrolls);
  }

  std::size_t longest_;
  bool beeps_;
  std::string line_;
  std::vector<Echo> echoes_;
};

}  // namespace

std::string ReadLine(const LineInput& input) {
  FrameState& st = S();
  // Half of a key taken by WaitKey does not belong to the line.
  st.pendingScan = -1;
  // The first rules knew no Esc, F3 or up, and one length for every line.
  const bool editing = st.options.inputRules >= 2;
  LineEditor editor(editing ? input.longest : kLongestLine, editing);
  const auto last = st.lastLines.find(input.name);
  const std::string recall = last == st.lastLines.end() ? std::string() : last->second;
  PresentReason why = PresentReason::WaitLine;
  for (;;) {
    editor.ShowCursor();
    const Key k = NextKey(why, true);
    why = PresentReason::Draw;
    if (k.code == kEnter) break;
    if (!editing && (k == kF3 || k == kUp || k.code == kEsc)) {
      continue;
    } else if (k == kF3) {
      // As DOS: the rest of the last line, from where this one ends.
      for (std::size_t i = editor.Line().size(); i < recall.size(); ++i) {
        if (!editor.Type(static_cast<unsigned char>(recall[i]))) break;
      }
    } else if (k == kUp) {
      editor.Clear();
      for (char ch : recall) {
        if (!editor.Type(static_cast<unsigned char>(ch))) break;
      }
    } else if (k.code == kEsc) {
      editor.Clear();
    } else if (k.code == kBackspace) {
      editor.Erase();
    } else if (k.code >= 32) {
      editor.Type(k.code);
    }
  }
  st.screen.cursor.on = false;
  const std::string line = editor.Line();
  if (!line.empty()) st.lastLines[std::string(input.name)] = line;
  TraceEvent("input", Quote(line));
  LineEnd();
  SpeechLineEntered();
  return line;
}

void ForgetLines(std::initializer_list<std::string_view> inputs) {
  for (std::string_view name : inputs) {
    if (const auto at = S().lastLines.find(name); at != S().lastLines.end())
      S().lastLines.erase(at);
  }
}

std::string PromptInput(std::string_view prompt) { return std::string(prompt) + "?"; }

void FlushKeys() {
  S().pendingScan = -1;
  B().DropPendingKeys();
}

double InputNumber(std::string_view prompt) {
  for (;;) {
    PrintInline(prompt);
    PrintInline("? ");
    const std::string name = PromptInput(prompt);
    double v = 0;
    if (ParseNumber(ReadLine({name}), &v)) return v;
    PrintText("Korrigieren Sie die Eingabe");
  }
}

std::string InputText(std::string_view prompt) {
  for (;;) {
    PrintInline(prompt);
    PrintInline("? ");
    const std::string name = PromptInput(prompt);
    const std::string line = ReadLine({name});
    const std::size_t a = line.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    const std::string t = line.substr(a, line.find_last_not_of(' ') - a + 1);
    if (t[0] == '"') {
      const std::size_t close = t.find('"', 1);
      // An unterminated quote takes the rest of the line.
      if (close == std::string::npos) return t.substr(1);
      if (close + 1 == t.size()) return t.substr(1, close - 1);
    } else if (t.find(',') == std::string::npos) {
      return t;
    }
    PrintText("Korrigieren Sie die Eingabe");
  }
}

}  // namespace kel
