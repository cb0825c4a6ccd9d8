// Reading aloud: the voices, the spoken forms and the hook between what
// the game shows and what the backend says.
#include "frame/speech.h"

#include <array>
#include <set>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/frame_state.h"
#include "frame/text.h"

namespace kel {
namespace {

constexpr std::array<std::string_view, kVoiceCount> kVoiceNames = {
    "hero", "villain", "editor", "classmate", "guard", "teacher", "musician", "narrator", "pc",
};

constexpr RoomSpeech kNoRoom{Room::End, Voice::Narrator};

SpeechTables& Tables() {
  static SpeechTables tables;
  return tables;
}

struct SpeechState {
  bool on = false;
  const RoomSpeech* room = &kNoRoom;
  int quiet = 0;  // NotSpokenAsPrinted alive
  // To say when the picture is next shown, in this order (code page 437).
  struct Pending {
    Voice voice;
    std::string text;
  };
  std::vector<Pending> pending;
  // Printed lines taken up, and the line being printed.
  std::string lines, partial;
  bool typedLine = false;
  // What was said since the last key: the same again is not said twice.
  std::string said;
  bool speaking = false;
  std::set<std::string, std::less<>> menusSaid;
};

// A plain global: the read-aloud hook runs at every print.
SpeechState gSpeech;
SpeechState& St() { return gSpeech; }

bool IsWordByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80;
}

bool IsUpperAscii(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// Code page 437 capitals and their small letters beyond ASCII: Ä Ö Ü.
constexpr unsigned char kUmlautCapital[] = {0x8E, 0x99, 0x9A};
constexpr unsigned char kUmlautSmall[] = {0x84, 0x94, 0x81};

int UmlautCapital(unsigned char c) {
  for (int i = 0; i < 3; ++i) {
    if (kUmlautCapital[i] == c) return i;
  }
  return -1;
}

// "OBEN" -> "Oben": a word of three or more capitals is a word, not letters
// to spell.
std::string AsWord(std::string_view w) {
  for (char ch : w) {
    const auto c = static_cast<unsigned char>(ch);
    if (!IsUpperAscii(c) && UmlautCapital(c) < 0) return std::string(w);
  }
  if (w.size() < 3) return std::string(w);
  std::string out(w.substr(0, 1));
  for (char ch : w.substr(1)) {
    const auto c = static_cast<unsigned char>(ch);
    const int u = UmlautCapital(c);
    out += static_cast<char>(u >= 0 ? kUmlautSmall[u] : c - 'A' + 'a');
  }
  return out;
}

// "Xxx", "xxxxxxx": letters masked in place of a word no one understands.
bool Masked(std::string_view w) {
  if (w.size() < 2) return false;
  for (char c : w) {
    if (c != 'x' && c != 'X') return false;
  }
  return true;
}

std::string Blah(std::string_view w) {
  std::string out = w[0] == 'X' ? "Bla" : "bla";
  for (std::size_t n = 4; n < w.size() && out.size() < 9; n += 3) out += "bla";
  return out;
}

std::string SpokenWordOf(std::string_view w) {
  if (Masked(w)) return Blah(w);
  for (const SpokenWord& s : Tables().words) {
    if (s.written == w) return std::string(s.spoken);
    // The same word at the start of a sentence.
    if (s.written.size() == w.size() && s.written.substr(1) == w.substr(1) && s.written[0] >= 'a' &&
        s.written[0] <= 'z' && w[0] == s.written[0] - 'a' + 'A') {
      std::string out(s.spoken);
      out[0] = static_cast<char>(out[0] - 'a' + 'A');
      return out;
    }
  }
  return AsWord(w);
}

std::string Trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// The line printed so far joins the lines taken up; on a screen of lines
// each one ends a sentence.
void TakeLine(const RoomSpeech& r) {
  SpeechState& st = St();
  std::string line = Trimmed(st.partial);
  st.partial.clear();
  if (line.empty()) return;
  if (r.linePerSentence) line = JoinedSentences(line, "");
  st.lines = JoinedLines(st.lines, line);
}

// `printed`: lines taken up as printed, which go on what the same voice says.
void Take(Voice voice, std::string text, bool printed = false) {
  SpeechState& st = St();
  std::vector<SpeechState::Pending>& pending = st.pending;
  // Lines printed before it are said before it.
  if (!printed && !st.lines.empty()) {
    std::string lines = std::move(st.lines);
    st.lines.clear();
    Take(st.room->printed, std::move(lines), true);
  }
  if (printed && !pending.empty() && pending.back().voice == voice) {
    pending.back().text = JoinedLines(pending.back().text, text);
    return;
  }
  pending.push_back({voice, std::move(text)});
}

std::string QuotedUtf8(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

}  // namespace

void UseSpeechTables(const SpeechTables& tables) { Tables() = tables; }

std::string_view VoiceName(Voice voice) { return kVoiceNames[static_cast<std::size_t>(voice)]; }

std::string SpokenForm(std::string_view written) {
  std::string text(written);
  for (const SpokenWord& p : Tables().phrases) {
    for (std::size_t at = text.find(p.written); at != std::string::npos;
         at = text.find(p.written, at + p.spoken.size())) {
      text.replace(at, p.written.size(), p.spoken);
    }
  }
  const std::string_view cp437 = text;
  auto digit = [&](std::size_t k) {
    return k < cp437.size() && cp437[k] >= '0' && cp437[k] <= '9';
  };
  std::string out;
  std::size_t i = 0;
  while (i < cp437.size()) {
    const auto c = static_cast<unsigned char>(cp437[i]);
    if (IsWordByte(c)) {
      std::size_t j = i;
      while (j < cp437.size() && IsWordByte(static_cast<unsigned char>(cp437[j]))) ++j;
      const std::string spoken = SpokenWordOf(cp437.substr(i, j - i));
      // A word left out takes its mark and blank along.
      if (spoken.empty()) {
        while (j < cp437.size() &&
               std::string_view(",.!?").find(cp437[j]) != std::string_view::npos)
          ++j;
        while (j < cp437.size() && cp437[j] == ' ') ++j;
      }
      out += spoken;
      i = j;
      continue;
    }
    // 2,097,152: the commas group thousands.
    if (c == ',' && i > 0 && digit(i - 1) && digit(i + 1) && digit(i + 2) && digit(i + 3) &&
        !digit(i + 4)) {
      ++i;
      continue;
    }
    // A point inside a name (KELMORO2.EXE) is said.
    if (c == '.' && !out.empty() && IsWordByte(static_cast<unsigned char>(out.back())) &&
        i + 1 < cp437.size() && IsWordByte(static_cast<unsigned char>(cp437[i + 1]))) {
      out += " Punkt ";
      ++i;
      continue;
    }
    // Stars mark a censored word; runs of blanks are one pause.
    if (c == '*') {
      ++i;
      continue;
    }
    if (c == ' ' && (out.empty() || out.back() == ' ')) {
      ++i;
      continue;
    }
    out += static_cast<char>(c);
    ++i;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string JoinedLines(std::string_view first, std::string_view second) {
  std::string a = Trimmed(first);
  const std::string b = Trimmed(second);
  if (b.empty()) return a;
  if (a.empty()) return b;
  // A word broken at the line's end is one word.
  if (a.back() == '-') {
    if (b[0] >= 'a' && b[0] <= 'z') a.pop_back();
    return a + b;
  }
  return a + " " + b;
}

std::string JoinedSentences(std::string_view first, std::string_view second) {
  std::string a = Trimmed(first);
  if (!a.empty() && std::string_view(".!?:,;-").find(a.back()) == std::string_view::npos) a += '.';
  return JoinedLines(a, second);
}

Voice VoiceOfColour(int colour) {
  switch (colour) {
    case 3:
      return Voice::Hero;
    case 4:
      return Voice::Musician;
    case 15:
      return Voice::Narrator;
    default:
      return St().room->others;
  }
}

void Speak(Voice voice, std::string_view cp437) {
  if (!St().on) return;
  Take(voice, std::string(cp437));
}

void SpeakMenuOnce(std::string_view words) {
  SpeechState& st = St();
  if (!st.on || !st.menusSaid.emplace(words).second) return;
  Take(Voice::Narrator, std::string(words));
}

bool ReadingAloud() { return St().on; }

void SetReadingAloud(bool on) {
  SpeechState& st = St();
  if (st.on && !on && st.speaking && detail::S().backend) detail::B().Hush();
  st.on = on;
  st.pending.clear();
  st.speaking = false;
  st.lines.clear(), st.partial.clear(), st.said.clear();
}

NotSpokenAsPrinted::NotSpokenAsPrinted() { ++St().quiet; }
NotSpokenAsPrinted::~NotSpokenAsPrinted() { --St().quiet; }

namespace detail {

std::string SpeechFingerprint() {
  const SpeechState& st = St();
  std::string f;
  f += char(st.on), f += char(st.typedLine), f += char(st.speaking);
  f += std::to_string(st.quiet) + ' ' + std::to_string(reinterpret_cast<std::uintptr_t>(st.room));
  f += ' ' + std::to_string(st.menusSaid.size()) + ' ' + std::to_string(st.pending.size());
  for (const SpeechState::Pending& p : st.pending) f += char(p.voice) + p.text + '\n';
  return f + '\n' + st.lines + '\n' + st.partial + '\n' + st.said;
}

void ResetSpeech(bool on) {
  St() = SpeechState{};
  St().on = on;
}

void SpeechPrinted(std::string_view cp437, bool endLine, int colour) {
  SpeechState& st = St();
  const RoomSpeech& r = *st.room;
  if (!st.on || st.quiet > 0 || r.printedColour < 0) return;
  if (r.afterTypedLine && !st.typedLine) return;
  if (r.printedColour != kAnyColour && r.printedColour != colour) return;
  st.partial += cp437;
  if (!endLine) return;
  TakeLine(r);
}

void SpeechLineEntered() {
  SpeechState& st = St();
  st.typedLine = true;
  st.partial.clear();  // the prompt and the echo
}

void SpeechShown() {
  SpeechState& st = St();
  if (!st.on) return;
  // Text left on its line is said too, but not a prompt waiting for a typed line.
  if (!st.partial.empty() && !st.room->afterTypedLine) TakeLine(*st.room);
  if (!st.lines.empty()) {
    Take(st.room->printed, st.lines, true);
    st.lines.clear();
  }
  const std::vector<SpeechState::Pending> pending = std::move(st.pending);
  st.pending.clear();
  for (const SpeechState::Pending& p : pending) {
    const std::string spoken = Utf8(SpokenForm(p.text));
    if (spoken.empty() || spoken == st.said) continue;
    st.said = spoken;
    TraceEvent("speak", std::string(VoiceName(p.voice)) + " " + QuotedUtf8(spoken));
    // Without a key since the last text, the game moved on by itself: this
    // one follows it.
    if (st.speaking) {
      B().SpeakNext(p.voice, spoken);
    } else {
      B().Speak(p.voice, spoken);
    }
    st.speaking = true;
  }
}

bool SpeechWaitsForNothing() {
  const SpeechState& st = St();
  return !st.on || (st.partial.empty() && st.lines.empty() && st.pending.empty());
}

bool SpeechIgnoresPrints() { return !St().on || St().room->printedColour < 0; }

void SpeechKeyTaken() {
  SpeechState& st = St();
  if (!st.on) return;
  // What was printed on the line before the key asked for it.
  st.partial.clear();
  st.said.clear();
  if (!st.speaking) return;
  st.speaking = false;
  B().Hush();
}

void SpeechRoomEntered(Room room) {
  SpeechState& st = St();
  st.room = &kNoRoom;
  for (const RoomSpeech& r : Tables().rooms) {
    if (r.room == room) st.room = &r;
  }
  st.menusSaid.clear();
  st.lines.clear(), st.partial.clear();
  st.typedLine = false;
}

}  // namespace detail

}  // namespace kel
