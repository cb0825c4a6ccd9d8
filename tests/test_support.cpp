/*
 * Runs game code headless inside the test process and turns what it did into values a test can
 * compare. Each runner ends in Execute, which feeds a key script to a backend, opens a frame, runs
 * the body with the trace going to a string, and packs the final state and split trace lines into
 * a Run. Run's methods then search those lines or the kept shots, and the picture helpers read
 * characters, colours and extents back from a Screen. The frame and the game flags are global, so
 * runs must follow one another and not overlap.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "frame/services.h"
#include "game/run_game.h"
#include "game/speech_texts.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/key_script.h"

namespace kel::test {
namespace {

class ShotBackend : public HeadlessBackend {
 public:
  // Options is static because it runs for the base class, before any member here exists. A null
  // `shots` means no pictures are kept.
  ShotBackend(std::vector<ScriptItem> script, const RunSetup& setup, std::vector<Shot>* shots)
      : HeadlessBackend(std::move(script), Options(setup)),
        shots_(shots),
        traceFlushes_(setup.traceFlushes),
        stallEvery_(setup.stallEvery),
        stallSeconds_(setup.stallSeconds) {}
  // The stalls are added on top of the headless clock, so time passes without a matching Sleep.
  double Now() override { return HeadlessBackend::Now() + stalled_; }
  void Sleep(double seconds) override {
    HeadlessBackend::Sleep(seconds);
    // With stallEvery 3 the clock jumps after the 3rd, 6th and 9th sleep. The test for > 0 also
    // keeps the remainder from dividing by zero.
    if (stallEvery_ > 0 && ++sleeps_ % stallEvery_ == 0) stalled_ += stallSeconds_;
  }
  void DropPendingKeys() override {
    if (traceFlushes_) TraceEvent("flush", "-");
  }
  void Present(const Screen& screen, PresentReason why) override {
    HeadlessBackend::Present(screen, why);
    if (shots_ && (why == PresentReason::Pause || why == PresentReason::Music ||
                   why == PresentReason::WaitKey)) {
      // The screen is copied, because the game goes on drawing on its own one after this call.
      shots_->push_back({why, screen});
    }
  }

 private:
  static HeadlessOptions Options(const RunSetup& setup) {
    HeadlessOptions options;
    options.startOfDay = setup.startOfDay;
    return options;
  }
  std::vector<Shot>* shots_;
  bool traceFlushes_;
  int stallEvery_;
  double stallSeconds_;
  long sleeps_ = 0;
  double stalled_ = 0;
};

// `next` is read only after the body has ended, so the body can fill it in through a reference;
// null leaves run.next at Room::End. A body that returns normally leaves exitCode at -1, and one
// that ends by ProgramEnd gets its code.
Run Execute(const std::function<void()>& body, Room* next, std::string_view keys,
            const RunSetup& setup) {
  std::vector<ScriptItem> items;
  ScriptError err;
  // Parsed before BeginFrame, so a bad script throws with no frame left open.
  if (!ParseKeyScript(keys, &items, &err)) {
    throw std::invalid_argument("bad test key script line " + std::to_string(err.line) + ": " +
                                err.message);
  }
  Run run;
  ShotBackend backend(std::move(items), setup, setup.keepShots ? &run.shots : nullptr);
  std::ostringstream trace;
  FrameOptions options = setup.frame;
  options.trace = nullptr;
  UseSpeechTables(game_speech::kTables);
  BeginFrame(backend, options);
  SetScreenMode(setup.mode);
  // Set after the screen mode, so that the setup's own mode change stays out of the trace, but
  // ahead of setup.before, whose events do count.
  SetTrace(&trace);
  try {
    if (setup.before) setup.before();
    body();
  } catch (const ProgramEnd& end) {
    run.exitCode = end.code;
  }
  if (next) run.next = *next;
  // All of this is read from the open frame, so it has to come before EndFrame.
  run.screen = CurrentScreen();
  run.music = CurrentMusicState();
  run.cursorRow = CursorRow();
  run.cursorColumn = CursorColumn();
  run.colour = ForegroundColour();
  run.seconds = NowSeconds();
  run.drawCalls = DrawingCalls();
  EndFrame();
  std::istringstream lines(trace.str());
  for (std::string line; std::getline(lines, line);) {
    run.timedTrace.push_back(line);
    // Cuts the time stamp at the first tab. A line without a tab stays whole, since npos + 1 wraps
    // to 0.
    run.trace.push_back(line.substr(line.find('\t') + 1));
    if (!setup.badTunesAllowed && run.trace.back().starts_with("error\t")) {
      ADD_FAILURE() << "the game's tune did not parse: " << run.trace.back();
    }
  }
  return run;
}

}  // namespace

std::string Fixture(const std::string& name) {
  const std::string path = std::string(KELMORO_SOURCE_DIR) + "/tests/fixtures/" + name;
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened fails the test but does not stop it; the caller gets an empty
  // string.
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

// For 3 2 14 "Hallo" the numbers end at offsets 1, 3 and 6: stoi skips the leading blank and
// counts it in `next`, so each offset adds up from the last. Details that lack a number make stoi
// throw.
Printed ParsePrinted(const std::string& details) {
  Printed p;
  std::size_t pos = 0;
  p.row = std::stoi(details, &pos);
  std::size_t next = 0;
  p.column = std::stoi(details.substr(pos), &next);
  pos += next;
  p.colour = std::stoi(details.substr(pos), &next);
  pos += next;
  // The closing quote is searched from the end, because the text itself may hold escaped quotes.
  const std::size_t open = details.find('"', pos), close = details.rfind('"');
  for (std::size_t i = open + 1; i < close; ++i) {
    if (details[i] == '\\') ++i;
    p.text += details[i];
  }
  return p;
}

std::optional<Printed> AsPrinted(const std::string& line) {
  if (!line.starts_with("text\t")) return std::nullopt;
  return ParsePrinted(line.substr(5));
}

// The inverse of ParsePrinted: quotes and backslashes get the backslash that it takes off again.
std::string TextLine(int row, int column, int colour, std::string_view text) {
  std::string line = "text\t" + std::to_string(row) + " " + std::to_string(column) + " " +
                     std::to_string(colour) + " \"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') line += '\\';
    line += ch;
  }
  return line + "\"";
}

std::string TextLine(const Printed& p) { return TextLine(p.row, p.column, p.colour, p.text); }

// GoogleTest finds this by its name and shows a Printed in failure messages with it, here without
// the leading "text" and tab.
void PrintTo(const Printed& p, std::ostream* out) { *out << TextLine(p).substr(5); }

// Assignments take effect one by one, so those ahead of a bad item stay set when it throws.
void SetFlags(std::string_view assignments) {
  Flag* const flags[] = {&game.hasMagazine,   &game.gaveMagazine,       &game.hasDictaphone,
                         &game.pieceRecorded, &game.editorsRoomVisited, &game.returnToShell};
  std::istringstream in{std::string(assignments)};
  for (std::string item; in >> item;) {
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) throw std::invalid_argument("flag without =: " + item);
    const std::string name = item.substr(0, eq), value = item.substr(eq + 1);
    Flag* const* f = std::find_if(std::begin(flags), std::end(flags),
                                  [&](const Flag* x) { return name == x->Name(); });
    if (f == std::end(flags) || (value != "0" && value != "1")) {
      throw std::invalid_argument("bad flag assignment: " + item);
    }
    **f = value == "1" ? 1 : 0;
  }
}

std::vector<std::string> Run::Events(std::string_view kind) const {
  std::vector<std::string> out;
  // The tab belongs to the prefix, so a kind matches only as a whole word and not as the start of
  // a longer one.
  const std::string prefix = std::string(kind) + "\t";
  for (const std::string& line : trace) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  }
  return out;
}

std::vector<std::string> Run::Tunes() const {
  std::vector<std::string> tunes;
  for (const std::string& details : Events("music")) {
    // Keeps what lies between the first character and the last quote: with the quotes at 0 and 4,
    // three characters from 1. Escapes are not undone.
    tunes.push_back(details.substr(1, details.rfind('"') - 1));
  }
  return tunes;
}

// `n` counts from 0. The reference points into this Run's shots, so the Run must be kept in a
// variable while it is used.
const Screen& Run::WhilePlaying(std::size_t n) const {
  std::size_t seen = 0;
  for (const Shot& s : shots) {
    if (s.why == PresentReason::Music && seen++ == n) return s.screen;
  }
  throw std::out_of_range("no picture for tune " + std::to_string(n));
}

// The pointers lead into `shots` and hold only while this Run lives and its shots stay unchanged.
std::vector<const Screen*> Run::Pictures(PresentReason why) const {
  std::vector<const Screen*> out;
  for (const Shot& s : shots) {
    if (s.why == why) out.push_back(&s.screen);
  }
  return out;
}

bool Run::Has(std::string_view line) const { return IndexOf(line) >= 0; }

int Run::Count(std::string_view line) const {
  return static_cast<int>(std::count(trace.begin(), trace.end(), line));
}

// To find the next occurrence, pass the last result plus 1. A negative `from` searches from the
// start.
int Run::IndexOf(std::string_view line, int from) const {
  for (int i = std::max(from, 0); i < static_cast<int>(trace.size()); ++i) {
    if (trace[i] == line) return i;
  }
  return -1;
}

std::vector<Printed> Run::Texts() const {
  std::vector<Printed> out;
  for (const std::string& details : Events("text")) out.push_back(ParsePrinted(details));
  return out;
}

std::vector<std::string> Run::TextsAt(int row, int column) const {
  std::vector<std::string> out;
  for (const Printed& p : Texts()) {
    if (p.row == row && p.column == column) out.push_back(p.text);
  }
  return out;
}

Run RunRoutine(const std::function<Room()>& routine, std::string_view keys, const RunSetup& setup) {
  // Stays Room::End when the routine ends by ProgramEnd, as the assignment in the lambda is then
  // never reached.
  Room next = Room::End;
  Run run = Execute([&] { next = routine(); }, &next, keys, setup);
  if (run.exitCode == -1) run.next = next;
  return run;
}

Run RunShots(const std::function<Room()>& routine, std::string_view keys, ScreenMode mode) {
  RunSetup setup;
  setup.mode = mode;
  setup.keepShots = true;
  return RunRoutine(routine, keys, setup);
}

// There are no keys in the script. If `draw` ends the program, the picture is the one at that
// moment, and the exit code is dropped.
Screen Picture(const std::function<void()>& draw, ScreenMode mode) {
  RunSetup setup;
  setup.mode = mode;
  return RunRoutine(
             [&] {
               draw();
               return Room::End;
             },
             "", setup)
      .screen;
}

Run RunFrom(Room first, std::string_view keys, const RunSetup& setup) {
  return Execute(
      [&] {
        RunRooms(first, RoomTable());
        // Turns a normal end of the room loop into a ProgramEnd, so exitCode tells it from a
        // routine that merely returned.
        EndProgram();
      },
      nullptr, keys, setup);
}

std::string RowText(const Screen& screen, int row, int column, int count) {
  const int cols = screen.Columns();
  // With 40 columns, column 5 gives 36 cells. A count reaching past the right edge is cut there.
  if (count < 0) count = cols - column + 1;
  std::string out;
  for (int c = column; c < column + count && c <= cols; ++c) {
    if (screen.mode == Text80) {
      out += Utf8Char(screen.At(row, c).ch);
      continue;
    }
    // One byte for each pixel row, leftmost pixel in the top bit, to compare with the font. Row 3,
    // column 2 covers x 8 to 15 and y 16 to 23. Any colour but 0 counts as ink, so letters on a
    // coloured background read as a filled cell.
    std::uint8_t bits[8];
    for (int y = 0; y < 8; ++y) {
      bits[y] = 0;
      for (int x = 0; x < 8; ++x) {
        if (screen.Pixel(8 * (c - 1) + x, 8 * (row - 1) + y) != 0) bits[y] |= 0x80 >> x;
      }
    }
    int found = -1;
    // Prefer printable ASCII, then the rest of the code page.
    for (int pass = 0; pass < 2 && found < 0; ++pass) {
      for (int ch = 0; ch < 256; ++ch) {
        const bool ascii = ch >= 32 && ch < 127;
        if (ascii != (pass == 0)) continue;
        if (std::equal(bits, bits + 8, kFont8x8[ch])) {
          found = ch;
          break;
        }
      }
    }
    out += found < 0 ? "?" : Utf8Char(static_cast<unsigned char>(found));
  }
  return out;
}

std::string Row(const Screen& screen, int row) {
  std::string s = RowText(screen, row);
  // On a blank row nothing is found, npos + 1 becomes 0 and the whole string is erased.
  return s.erase(s.find_last_not_of(' ') + 1);
}

// In graphics modes the first pixel above 0, row by row from the top left, decides for the cell.
int CellInk(const Screen& screen, int row, int column) {
  if (screen.mode == Text80) {
    const Cell& cell = screen.At(row, column);
    return cell.ch == ' ' || cell.ch == 0 ? 0 : cell.fg;
  }
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      if (PixelAt(screen, x, y) > 0) return PixelAt(screen, x, y);
    }
  }
  return 0;
}

// With no lit pixel the Extent keeps its starting values: count 0 and each minimum above its
// maximum.
Extent Lit(const Screen& s) {
  Extent e;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (s.Pixel(x, y) == 0) continue;
      e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
      e.minY = std::min(e.minY, y), e.maxY = std::max(e.maxY, y);
      ++e.count;
    }
  }
  return e;
}

// Coordinates count from 0, unlike the text rows and columns, which count from 1. Text80 has no
// pixels to read and gives -1 everywhere.
int PixelAt(const Screen& screen, int x, int y) {
  if (screen.mode == Text80 || x < 0 || y < 0 || x >= screen.width || y >= screen.height) return -1;
  return screen.Pixel(x, y);
}

void ExpectDots(const Screen& screen, std::span<const Dot> dots, std::string_view where) {
  for (const Dot& d : dots) {
    EXPECT_EQ(PixelAt(screen, d.x, d.y), d.colour)
        << where << (where.empty() ? "" : " ") << "at " << d.x << "," << d.y;
  }
}

// Lets callers write the dots in braces, which do not convert to a span by themselves. The list
// outlives the call, so the span over it stays valid.
void ExpectDots(const Screen& screen, std::initializer_list<Dot> dots, std::string_view where) {
  ExpectDots(screen, std::span<const Dot>(dots.begin(), dots.size()), where);
}

}  // namespace kel::test
