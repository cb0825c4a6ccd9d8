// Keys, polling, and typed lines, numbers and fields.
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/services.h"

namespace kel {
namespace detail {

// The next key for WaitKey and ReadLine.
Key NextKey(PresentReason why, bool inLine) {
  PayPace();
  B().Present(S().screen, why);
  RecordPollsEnded(GameNow());
  // What happened so far can be read while the game waits or polls.
  if (S().options.trace) S().options.trace->flush();
  const double asked = B().Now();
  KeyResult r = B().WaitKey();
  if (r.status == KeyStatus::Quit) EndProgram();
  if (r.status != KeyStatus::Key)
    ScriptUsedUp(why == PresentReason::WaitKey ? "waits for a key" : "reads a line");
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
  B().Present(st.screen, PresentReason::Poll);
  if (st.options.trace) st.options.trace->flush();
  const double asked = GameNow();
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
      EndProgram();
    case KeyStatus::Exhausted:
      ScriptUsedUp("polls for a key");
    case KeyStatus::Key:
      break;
  }
  st.lastPollAt = GameNow();
  TraceEvent("key", KeyName(r.key));
  RecordKey(r.key, PolledFor(asked), false, true);
  EndPollStretch();
  if (r.key.code == 0) return std::string{'\0', static_cast<char>(r.key.scan)};
  return std::string(1, static_cast<char>(r.key.code));
}

std::string ReadLine() {
  FrameState& st = S();
  struct Echo {
    int row, col;
    long scrolls;
  };
  // Half of a key taken by WaitKey does not belong to the line.
  st.pendingScan = -1;
  std::string line;
  std::vector<Echo> echoes;
  PresentReason why = PresentReason::WaitLine;
  for (;;) {
    const Key k = NextKey(why, true);
    why = PresentReason::Draw;
    if (k.code == 13) break;
    if (k.code == 8) {
      if (line.empty()) continue;
      const Echo e = echoes.back();
      echoes.pop_back();
      line.pop_back();
      // Row 25 lies outside the scrolling window.
      const int row = e.row == 25 ? 25 : e.row - static_cast<int>(st.scrolls - e.scrolls);
      if (row < 1) continue;
      st.row = row, st.col = e.col;
      PutChar(' ');
      st.row = row, st.col = e.col;
      continue;
    }
    if (k.code < 32 || line.size() >= kMaxLine) continue;
    if (st.col > st.screen.Columns()) LineEnd();
    echoes.push_back({st.row, st.col, st.scrolls});
    PutChar(k.code);
    line += static_cast<char>(k.code);
  }
  TraceEvent("input", Quote(line));
  LineEnd();
  return line;
}

void FlushKeys() {
  S().pendingScan = -1;
  B().DropPendingKeys();
}

double InputNumber(std::string_view prompt) {
  for (;;) {
    PrintInline(prompt);
    PrintInline("? ");
    double v = 0;
    if (ParseNumber(ReadLine(), &v)) return v;
    PrintText("Korrigieren Sie die Eingabe");
  }
}

std::string InputText(std::string_view prompt) {
  for (;;) {
    PrintInline(prompt);
    PrintInline("? ");
    const std::string line = ReadLine();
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
