/*
 * Carries out the drawing, text, sound, keyboard and clock calls on one shared state record, and
 * hands the resulting picture to a backend. Text and lines change only the in-memory screen; the
 * backend is shown it before key waits, polls, sounds, pauses and the end, and during long
 * drawing. BeginFrame must run first, because nearly everything that waits, sounds or reads the
 * clock goes through the backend pointer it sets. Drawing builds up a time debt, which is slept
 * off before the next key, sound or pause. The program ends by throwing ProgramEnd, so that
 * exception has to pass through the calling scene.
 */
#include "frame/services.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>
#include <vector>

#include "frame/frame.h"
#include "frame/game.h"

namespace kel {
namespace {

constexpr int kMaxLine = 200;  // longest line ReadLine takes

// The defaults here are the state at the start of a run, since BeginFrame assigns a fresh
// FrameState.
struct FrameState {
  Backend* backend = nullptr;
  FrameOptions options;
  Screen screen;
  // Both count from 1. The column may stand at Columns() + 1 after a full row; PutChar then wraps
  // before it writes.
  int row = 1, col = 1;
  int fg = 7, bg = 0;
  MusicPlayer music;
  double lastX = 0, lastY = 0;
  // Kept below 2^24 by Random and Randomize. The fixed start value gives the same sequence in each
  // run until Randomize is called.
  std::uint32_t rng = 0x50000;
  std::string roomName;
  long scrolls = 0;      // line ends that scrolled, for ReadLine's Backspace
  double paceDebt = 0;   // drawing time not yet paid on the clock
  // -1 means that no half is waiting; 0 or more is the scan code the next WaitKey or PollKey hands
  // out.
  int pendingScan = -1;  // second half of a key without a character
  long drawingCalls = 0;
};

FrameState& S() {
  static FrameState state;
  return state;
}

// Valid only between BeginFrame and EndFrame, as the pointer is null outside them.
Backend& B() { return *S().backend; }

// Escapes after the conversion to UTF-8. Going byte by byte is fine there, because the bytes of a
// multi-byte character never equal a quote or a backslash.
std::string Quote(std::string_view cp437) {
  std::string out = "\"";
  for (char ch : Utf8(cp437)) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

// ---- screen ----

void ResetScreen(ScreenMode mode) {
  Screen& sc = S().screen;
  // Saved because the assignment of a fresh Screen wipes it. It survives only from text to text;
  // graphics modes set it to 0.
  const std::uint8_t border = sc.border;
  sc = Screen{};
  sc.mode = mode;
  sc.border = mode == Text80 ? border : 0;
  if (mode == VgaGraphics) sc.width = 320, sc.height = 200;
  if (mode == CgaHires) sc.width = 640, sc.height = 200;
  // Text80 has width and height 0, so its pixel vector ends up empty; VgaGraphics gets 64000
  // entries and CgaHires 128000.
  sc.pixels.assign(std::size_t(sc.width) * sc.height, 0);
  for (Cell& c : sc.cells) c = Cell{' ', 7, 0};
}

// CgaHires knows only dark and lit, so any colour but 0 becomes 15. Elsewhere the low byte counts:
// 256 draws as 0.
int DrawColour(int colour) {
  if (S().screen.mode == CgaHires) return colour != 0 ? 15 : 0;
  return colour & 0xFF;
}

// Drops whatever lies off the screen, so the line and circle code may pass coordinates outside it.
// In Text80 there are no pixels to write.
void SetPixel(int x, int y, int colour) {
  Screen& sc = S().screen;
  if (sc.mode == Text80 || x < 0 || y < 0 || x >= sc.width || y >= sc.height) return;
  sc.Pixel(x, y) = static_cast<std::uint8_t>(DrawColour(colour));
}

// Moves rows 2 to 24 up by one and blanks row 24; row 25 stays where it is. The forward copy may
// overlap because its target starts before its source.
void Scroll() {
  Screen& sc = S().screen;
  ++S().scrolls;
  if (sc.mode == Text80) {
    std::copy(sc.cells.begin() + 80, sc.cells.begin() + 24 * 80, sc.cells.begin());
    // The new text row takes the current colours, while the graphics branch below fills with 0.
    std::fill(sc.cells.begin() + 23 * 80, sc.cells.begin() + 24 * 80,
              Cell{' ', static_cast<std::uint8_t>(S().fg), static_cast<std::uint8_t>(S().bg)});
    return;
  }
  // One text row in graphics is eight pixel rows.
  const std::size_t rowBytes = std::size_t(sc.width) * 8;
  std::copy(sc.pixels.begin() + rowBytes, sc.pixels.begin() + 24 * rowBytes, sc.pixels.begin());
  std::fill(sc.pixels.begin() + 23 * rowBytes, sc.pixels.begin() + 24 * rowBytes, 0);
}

void LineEnd() {
  FrameState& st = S();
  st.col = 1;
  // Rows up to 23 just step down. From row 24 or 25 the window scrolls and the cursor ends on row
  // 24.
  if (st.row <= 23) {
    ++st.row;
  } else {
    Scroll();
    st.row = 24;
  }
}

// Writes one character at the cursor; the cursor may stand one column past
// the last, and the next character then starts a new line.
void PutChar(unsigned char ch) {
  FrameState& st = S();
  Screen& sc = st.screen;
  const int cols = sc.Columns();
  // Wrapping waits for the next character, so filling the last column of row 24 does not scroll
  // yet.
  if (st.col > cols) LineEnd();
  if (sc.mode == Text80) {
    sc.At(st.row, st.col) =
        Cell{ch, static_cast<std::uint8_t>(st.fg & 31), static_cast<std::uint8_t>(st.bg & 7)};
  } else {
    // Row 3, column 5 starts at pixel (32, 16). These writes are not clipped and rely on the row
    // and column being in range.
    const int x0 = 8 * (st.col - 1), y0 = 8 * (st.row - 1);
    const auto fg = static_cast<std::uint8_t>(DrawColour(st.fg));
    for (int y = 0; y < 8; ++y) {
      const std::uint8_t bits = kFont8x8[ch][y];
      // Clear bits are written as 0, so a glyph replaces the whole cell instead of being drawn
      // over it.
      for (int x = 0; x < 8; ++x) sc.Pixel(x0 + x, y0 + y) = (bits & (0x80 >> x)) ? fg : 0;
    }
  }
  ++st.col;
}

void Print(std::string_view text, bool endLine) {
  FrameState& st = S();
  const int cols = st.screen.Columns();
  // A text too long for the rest of the row moves to the next one as a whole. At column 75 of 80
  // six cells are left, so seven characters move. From column 1 it stays and wraps in PutChar.
  if (Length(text) > cols - st.col + 1 && st.col != 1) LineEnd();
  if (st.options.trace) {
    // The min matters for an empty text, which can leave the cursor one past the last column.
    TraceEvent("text", std::to_string(st.row) + " " + std::to_string(std::min(st.col, cols)) + " " +
                           std::to_string(st.fg) + " " + Quote(text));
  }
  for (char ch : text) PutChar(static_cast<unsigned char>(ch));
  if (endLine) LineEnd();
}

// ---- time ----

void PayPace() {
  // Called before keys, sounds and pauses, so that drawing has taken its time before they begin.
  FrameState& st = S();
  if (st.paceDebt > 0) {
    const double debt = st.paceDebt;
    st.paceDebt = 0;
    B().Sleep(debt);
  }
}

void DrawCall() {
  FrameState& st = S();
  ++st.drawingCalls;
  // A pace of zero or less switches paced drawing off: no debt and no presenting from here.
  if (st.options.drawPace <= 0) return;
  st.paceDebt += st.options.drawPace * st.options.speed;
  // Small costs are gathered into one sleep. With a cost of a quarter of kFrameSeconds per call,
  // every fourth call shows the picture and sleeps.
  if (st.paceDebt >= kFrameSeconds) {
    B().Present(st.screen, PresentReason::Draw);
    PayPace();
  }
}

// Ends the run with code 3, as opposed to the 0 of EndProgram. The trace and the last picture go
// out before the throw, since nothing after it runs.
[[noreturn]] void ScriptUsedUp(const char* what) {
  const std::string who = CurrentRoomName().empty() ? "the game" : CurrentRoomName();
  std::cerr << "kelmoro: the key script is used up while " << who << " " << what << "\n";
  TraceEvent("end", "3");
  B().Present(S().screen, PresentReason::End);
  throw ProgramEnd{3};
}

// The next key for WaitKey and ReadLine.
Key NextKey(PresentReason why) {
  // Debt first, then the picture, then the wait: the player sees all that was drawn before a key
  // is expected.
  PayPace();
  B().Present(S().screen, why);
  KeyResult r = B().WaitKey();
  // EndProgram throws, so a quit does not reach the lines below.
  if (r.status == KeyStatus::Quit) EndProgram();
  if (r.status != KeyStatus::Key)
    ScriptUsedUp(why == PresentReason::WaitKey ? "waits for a key" : "reads a line");
  TraceEvent("key", KeyName(r.key));
  return r.key;
}

// ---- drawing ----

// Nearest whole pixel; anything far off the screen stays far off.
int Round(double v) {
  // Written as a negated comparison so that NaN lands here too, off the screen, instead of
  // reaching the integer conversion.
  if (!(v > -1e7)) return -10000000;
  if (!(v < 1e7)) return 10000000;
  return static_cast<int>(std::lround(v));
}

// Narrows [lo, hi] to the steps i at which start + rate * i lies within
// [0, size), with a step of slack for rounding.
void Narrow(double start, double rate, double size, double& lo, double& hi) {
  if (rate == 0) {
    // The coordinate does not change along the line: either every step fits or the range is made
    // empty.
    if (start < -0.5 || start >= size - 0.5) hi = lo - 1;
    return;
  }
  // Solves for the steps where the coordinate meets the two edges. Start -100, rate 1 and size 320
  // give 99.5 and 419.5, widened to 98 and 421; SetPixel drops the surplus.
  double a = (-0.5 - start) / rate, b = (size - 0.5 - start) / rate;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, std::floor(a) - 1);
  hi = std::min(hi, std::ceil(b) + 1);
}

// A line from whole-pixel end points, walked only where it is on the screen,
// so lines that end far off screen cost no more than visible ones.
void Line(double x1, double y1, double x2, double y2, int colour, unsigned style) {
  FrameState& st = S();
  // Set before the early returns, so LastPoint moves even if nothing is drawn, as in Text80.
  st.lastX = x2, st.lastY = y2;
  if (st.screen.mode == Text80) return;
  // One NaN or infinity among the four makes the sum non-finite, so a single test covers them.
  if (!std::isfinite(x1 + y1 + x2 + y2)) return;
  // Beyond a million pixels doubles no longer count single steps: cut such
  // lines down to a box that size first (nearer lines are walked exactly).
  constexpr double kFar = 1e6;
  if (std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)}) > kFar) {
    // t0 and t1 bound the part inside the box as fractions of the line. From x = 0 to x = 4e6, t1
    // becomes 0.25 and the end moves to 1e6.
    double t0 = 0, t1 = 1;
    const double d[2] = {x2 - x1, y2 - y1}, p0[2] = {x1, y1};
    for (int a = 0; a < 2; ++a) {
      if (d[a] == 0) {
        // Parallel to this pair of box sides and outside them: the line can never enter.
        if (std::fabs(p0[a]) > kFar) return;
        continue;
      }
      double ta = (-kFar - p0[a]) / d[a], tb = (kFar - p0[a]) / d[a];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta), t1 = std::min(t1, tb);
    }
    if (t0 > t1) return;
    // Only the far ends move; an end inside the box stays exact.
    if (t1 < 1) x2 = x1 + t1 * d[0], y2 = y1 + t1 * d[1];
    // The start moves last, because the new far end is worked out from the old start.
    if (t0 > 0) x1 = x1 + t0 * d[0], y1 = y1 + t0 * d[1];
  }
  const double ax = std::round(x1), ay = std::round(y1), bx = std::round(x2), by = std::round(y2);
  // One step per pixel of the longer axis leaves no gaps. From (0, 0) to (10, 4) there are 10
  // steps with rates 1 and 0.4, so step 5 is pixel (5, 2).
  const double steps = std::max(std::fabs(bx - ax), std::fabs(by - ay));
  if (steps == 0) {
    if (style & 0x8000u) SetPixel(Round(ax), Round(ay), colour);
    return;
  }
  const double rx = (bx - ax) / steps, ry = (by - ay) / steps;
  double lo = 0, hi = steps;
  Narrow(ax, rx, st.screen.width, lo, hi);
  Narrow(ay, ry, st.screen.height, lo, hi);
  // The narrowed range spans at most the screen and some slack; count it
  // with an integer, as a double step may vanish far from the start.
  const double first = std::max(lo, 0.0), last = std::min(hi, steps);
  if (first > last) return;
  const auto count = static_cast<long long>(last - first);
  for (long long k = 0; k <= count; ++k) {
    const double i = first + double(k);
    // The pattern bit follows the step number from the line's start, not from the first visible
    // step, so clipping does not shift the dashes. Step 18 uses bit 2, mask 0x2000.
    const auto bit = static_cast<unsigned>(std::fmod(i, 16.0));
    if (!(style & (0x8000u >> bit))) continue;
    SetPixel(Round(ax + rx * i), Round(ay + ry * i), colour);
  }
}

// ---- numbers ----

bool ParseNumber(std::string_view s, double* out) {
  // Checks the form by hand before strtod, which would also take words such as "inf" and
  // hexadecimal. A blank line counts as 0.
  std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  if (a == std::string_view::npos) {
    *out = 0;
    return true;
  }
  std::string t(s.substr(a, b - a + 1));
  std::size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "-" fail.
  std::size_t digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    // strtod does not know the D exponent: "1D3" is rewritten to "1e3" and gives 1000.
    t[i] = 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++exp;
    if (exp == 0) return false;
  }
  if (i != t.size()) return false;
  const double v = std::strtod(t.c_str(), nullptr);
  // Beyond the float range the narrowing below would have no valid result, so such input is
  // refused.
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
  *out = static_cast<float>(v);
  return true;
}

}  // namespace

// ---- frame hooks ----

void BeginFrame(Backend& backend, const FrameOptions& options) {
  FrameState& st = S();
  // Wipes everything, including the options, trace and room name, so the backend and options have
  // to be set after it.
  st = FrameState{};
  st.backend = &backend;
  st.options = options;
  ResetScreen(Text80);
  game.Reset();
}

// Only the pointer goes; the screen, cursor and counters can still be read. NowSeconds then gives
// 0 and TraceEvent writes nothing.
void EndFrame() { S().backend = nullptr; }

void SetTrace(std::ostream* trace) { S().options.trace = trace; }

void RestoreSystemScreen() {
  FrameState& st = S();
  // Text already on a text screen is left standing. Unlike SetScreenMode, the switch leaves no
  // trace event.
  if (st.screen.mode == Text80) return;
  ResetScreen(Text80);
  st.row = st.col = 1;
  st.fg = 7, st.bg = 0;
}

const Screen& CurrentScreen() { return S().screen; }
const MusicState& CurrentMusicState() { return S().music.state; }
void SetMusicState(const MusicState& state) { S().music.state = state; }
int CursorRow() { return S().row; }
int CursorColumn() { return S().col; }
int ForegroundColour() { return S().fg; }
long DrawingCalls() { return S().drawingCalls; }
double NowSeconds() { return S().backend ? B().Now() : 0; }

void TraceEvent(std::string_view kind, std::string_view details) {
  std::ostream* out = S().options.trace;
  if (!out || !S().backend) return;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.6f", B().Now());
  *out << stamp << '\t' << kind << '\t' << details << '\n';
}

std::string KeyName(const Key& key) {
  if (key.code == 0) {
    switch (key.scan) {
      case 72:
        return "{up}";
      case 80:
        return "{down}";
      case 75:
        return "{left}";
      case 77:
        return "{right}";
      case 71:
        return "{home}";
      case 79:
        return "{end}";
      case 73:
        return "{pgup}";
      case 81:
        return "{pgdn}";
      case 82:
        return "{ins}";
      case 83:
        return "{del}";
      case 133:
        return "{f11}";
      case 134:
        return "{f12}";
      default:
        // Scan codes 59 to 68 are F1 to F10: 59 - 58 gives "{f1}".
        if (key.scan >= 59 && key.scan <= 68) return "{f" + std::to_string(key.scan - 58) + "}";
        return "{scan " + std::to_string(key.scan) + "}";
    }
  }
  switch (key.code) {
    case 13:
      return "{enter}";
    case 32:
      return "{space}";
    case 8:
      return "{backspace}";
    case 27:
      return "{esc}";
    case 9:
      return "{tab}";
    case '{':
      // Doubled so that a typed brace cannot be taken for the start of a key name.
      return "{{";
    default:
      return Utf8Char(key.code);
  }
}

void SetCurrentRoomName(std::string_view name) { S().roomName = name; }
const std::string& CurrentRoomName() { return S().roomName; }

// ---- display and text ----

void SetScreenMode(ScreenMode mode) {
  FrameState& st = S();
  // Asking for the current mode changes nothing: picture, cursor and colours stay.
  if (mode == st.screen.mode) return;
  ResetScreen(mode);
  st.row = st.col = 1;
  st.fg = mode == VgaGraphics ? 15 : mode == CgaHires ? 1 : 7;
  st.bg = 0;
  TraceEvent("mode", ModeName(mode));
}

void ClearScreen() {
  FrameState& st = S();
  Screen& sc = st.screen;
  // Graphics clear to 0 whatever the background, while the cells below take the current colours.
  // The colours themselves are kept.
  std::fill(sc.pixels.begin(), sc.pixels.end(), 0);
  for (Cell& c : sc.cells) {
    c = Cell{' ', static_cast<std::uint8_t>(st.fg & 31), static_cast<std::uint8_t>(st.bg & 7)};
  }
  st.row = st.col = 1;
}

// Stored as given; PutChar and DrawColour cut it to range when it is used.
void SetColor(int foreground) { S().fg = foreground; }

void SetColor(int foreground, int background) {
  S().fg = foreground;
  if (S().screen.mode == Text80) S().bg = background & 7;
}

void SetColor(int foreground, int background, int border) {
  SetColor(foreground, background);
  if (S().screen.mode == Text80) S().screen.border = static_cast<std::uint8_t>(border & 15);
}

// Out-of-range positions are clamped, which keeps PutChar inside the screen. LineEnd never steps
// down to row 25, so text gets there only after a Locate.
void Locate(int row, int column) {
  S().row = std::clamp(row, 1, 25);
  S().col = std::clamp(column, 1, S().screen.Columns());
}

void PrintText(std::string_view text) { Print(text, true); }
void PrintInline(std::string_view text) { Print(text, false); }

std::string FormatNumber(double value) {
  const float v = static_cast<float>(value);
  char buf[48];
  // Formats the size without its sign, at seven significant digits; the sign or a blank is put in
  // front at the end.
  std::snprintf(buf, sizeof buf, "%.7G", std::fabs(double(v)));
  std::string digits = buf;
  const std::size_t e = digits.find('E');
  // The exponent is split off so that trimming zeros cannot touch it: in "1E+10" the final 0 must
  // stay.
  std::string mant = digits.substr(0, e), exp = e == std::string::npos ? "" : digits.substr(e);
  if (mant.find('.') != std::string::npos) {
    while (mant.back() == '0') mant.pop_back();
    if (mant.back() == '.') mant.pop_back();
  }
  // Drops the zero before the point: 0.25 becomes " .25 " and -0.5 becomes "-.5 ". A plain "0" is
  // kept.
  if (mant.size() > 1 && mant[0] == '0' && mant[1] == '.') mant.erase(0, 1);  // .5
  return std::string(v < 0 ? "-" : " ") + mant + exp + " ";
}

void PrintNumber(double value) { Print(FormatNumber(value), true); }
void PrintNumberInline(double value) { Print(FormatNumber(value), false); }

// ---- drawing ----

void DrawLine(double x1, double y1, double x2, double y2) {
  Line(x1, y1, x2, y2, S().fg, 0xFFFF);
  DrawCall();
}

void DrawLine(double x1, double y1, double x2, double y2, int colour, unsigned style) {
  Line(x1, y1, x2, y2, colour, style & 0xFFFF);
  DrawCall();
}

void DrawBox(double x1, double y1, double x2, double y2) {
  const int c = S().fg;
  Line(x1, y1, x2, y1, c, 0xFFFF);
  Line(x2, y1, x2, y2, c, 0xFFFF);
  Line(x2, y2, x1, y2, c, 0xFFFF);
  Line(x1, y2, x1, y1, c, 0xFFFF);
  // The fourth side ends at the first corner, so the last point is put back to the second one. The
  // four sides count as one drawing call.
  S().lastX = x2, S().lastY = y2;
  DrawCall();
}

void DrawCircle(double cx, double cy, double r) {
  FrameState& st = S();
  st.lastX = cx, st.lastY = cy;
  if (st.screen.mode != Text80) {
    const int rx = Round(std::max(0.0, r));
    // Makes up for pixels that are taller than wide. Radius 100 gives a height of 83.2 in
    // VgaGraphics and 41.8 in CgaHires.
    const double ry = r * (st.screen.mode == CgaHires ? 107.0 : 213.0) / 256.0;
    const int x0 = Round(cx), y0 = Round(cy);
    const int c = st.fg;
    const int ryi = Round(ry);
    // A circle whose bounding box misses the screen skips both walks but still costs its drawing
    // time.
    if (double(x0) + rx < 0 || double(x0) - rx >= st.screen.width || double(y0) + ryi < 0 ||
        double(y0) - ryi >= st.screen.height) {
      DrawCall();
      return;
    }
    // Walk the steeper half by y and the flatter half by x so the outline has no gaps.
    for (int dx = 0; dx <= rx; ++dx) {
      // Each step is mirrored into four quadrants. With rx 100 and ry 83.2, dx 60 gives t 0.6, a
      // root of 0.8 and dy 67.
      const double t = rx == 0 ? 0 : double(dx) / rx;
      const int dy = Round(ry * std::sqrt(std::max(0.0, 1 - t * t)));
      SetPixel(x0 + dx, y0 + dy, c), SetPixel(x0 - dx, y0 + dy, c);
      SetPixel(x0 + dx, y0 - dy, c), SetPixel(x0 - dx, y0 - dy, c);
    }
    for (int dy = 0; dy <= ryi; ++dy) {
      // ryi may be rounded up past ry, which would take t above 1, hence the min.
      const double t = ry <= 0 ? 0 : std::min(1.0, double(dy) / ry);
      const int dx = Round(rx * std::sqrt(std::max(0.0, 1 - t * t)));
      SetPixel(x0 + dx, y0 + dy, c), SetPixel(x0 - dx, y0 + dy, c);
      SetPixel(x0 + dx, y0 - dy, c), SetPixel(x0 - dx, y0 - dy, c);
    }
  }
  DrawCall();
}

void PlotPoint(double x, double y) {
  // Keeps the unrounded coordinates, in Text80 as well.
  S().lastX = x, S().lastY = y;
  SetPixel(Round(x), Round(y), S().fg);
  DrawCall();
}

Point LastPoint() { return {S().lastX, S().lastY}; }

// ---- sound ----

void PlayMusic(std::string_view mml) {
  FrameState& st = S();
  PayPace();
  MusicPlayer::Result r = st.music.Parse(mml);
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.6f", r.seconds);
  TraceEvent("music", Quote(mml) + " " + secs);
  B().Present(st.screen, PresentReason::Music);
  B().Play(r.segments);
}

void Beep() {
  PayPace();
  TraceEvent("beep", "");  // kind with empty details: three fields on every line
  B().Present(S().screen, PresentReason::Music);
  // A quarter of the sample rate, so a quarter of a second.
  const ToneSegment tone{800, kSampleRate / 4};
  B().Play(std::span<const ToneSegment>(&tone, 1));
}

// ---- keyboard ----

std::string WaitKey() {
  FrameState& st = S();
  // A key without a character takes two calls. For the up arrow the first returns a zero character
  // and the second returns character 72 at once, without asking the backend.
  if (st.pendingScan >= 0) {
    const char scan = static_cast<char>(st.pendingScan);
    st.pendingScan = -1;
    return std::string(1, scan);
  }
  const Key k = NextKey(PresentReason::WaitKey);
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
  KeyResult r = B().PollKey();
  switch (r.status) {
    case KeyStatus::None:
      // Waiting one frame keeps a loop that polls from spinning.
      B().Sleep(kFrameSeconds);
      return {};
    case KeyStatus::Quit:
      EndProgram();
    case KeyStatus::Exhausted:
      ScriptUsedUp("polls for a key");
    case KeyStatus::Key:
      break;
  }
  TraceEvent("key", KeyName(r.key));
  // Both halves come back in one string here, so nothing is left pending.
  if (r.key.code == 0) return std::string{'\0', static_cast<char>(r.key.scan)};
  return std::string(1, static_cast<char>(r.key.code));
}

std::string ReadLine() {
  FrameState& st = S();
  // Where a character was put and how many scrolls had happened by then, so that Backspace finds
  // it again after wrapping or scrolling.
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
    const Key k = NextKey(why);
    why = PresentReason::Draw;
    if (k.code == 13) break;
    if (k.code == 8) {
      if (line.empty()) continue;
      const Echo e = echoes.back();
      echoes.pop_back();
      line.pop_back();
      // Row 25 lies outside the scrolling window.
      const int row = e.row == 25 ? 25 : e.row - static_cast<int>(st.scrolls - e.scrolls);
      // The character has scrolled off the top: it is gone from the line, and there is no cell to
      // blank.
      if (row < 1) continue;
      st.row = row, st.col = e.col;
      PutChar(' ');
      // PutChar moved the cursor on, so it is set back to the blanked cell.
      st.row = row, st.col = e.col;
      continue;
    }
    // Drops control codes, keys without a character (code 0) and anything typed past the limit;
    // Enter and Backspace were handled above.
    if (k.code < 32 || line.size() >= kMaxLine) continue;
    // Wraps before the position is recorded; otherwise PutChar would wrap later and the Echo would
    // name the wrong cell.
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
  // The waiting half belongs to a key that is being dropped; left in place, the next WaitKey would
  // return it.
  S().pendingScan = -1;
  B().DropPendingKeys();
}

double InputNumber(std::string_view prompt) {
  for (;;) {
    PrintInline(prompt);
    PrintInline("? ");
    double v = 0;
    // An empty line is accepted as 0; only a malformed or too large number asks again.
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
      // Quotes let a text hold commas and outer blanks. Anything after the closing quote falls
      // through to the message and a new prompt, as does a comma in unquoted text.
      if (close + 1 == t.size()) return t.substr(1, close - 1);
    } else if (t.find(',') == std::string::npos) {
      return t;
    }
    PrintText("Korrigieren Sie die Eingabe");
  }
}

// ---- clock, chance, waiting, ending ----

double Seconds() {
  const double t = std::fmod(B().StartOfDay() + B().Now(), 86400.0);
  // Cuts to hundredths. The small addition helps products that fall just short: 0.29 * 100 is
  // slightly below 29 in doubles and would otherwise give 0.28.
  return std::floor(t * 100 + 1e-6) / 100;
}

double Random() {
  std::uint32_t& x = S().rng;
  // The 32-bit overflow is harmless, as only the low 24 bits are kept. The result is at least 0
  // and always below 1.
  x = (x * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  return double(x) / double(1u << 24);
}

void Randomize(double seed) {
  const float f = static_cast<float>(seed);
  std::uint32_t bits;
  static_assert(sizeof bits == sizeof f);
  std::memcpy(&bits, &f, sizeof bits);
  // Replaces the whole state, so equal seeds give equal sequences. Seed 0 gives 0x50000, the start
  // value of a run; seed 1 has bits 0x3F800000 and gives 0x3A8000.
  S().rng = ((bits >> 8) ^ (bits << 8) ^ 0x50000u) & 0xFFFFFFu;
}

void Pause(int steps) {
  FrameState& st = S();
  PayPace();
  TraceEvent("pause", std::to_string(steps));
  B().Present(st.screen, PresentReason::Pause);
  // Negative steps wait no time, though the picture is still shown. A larger speed value makes the
  // wait longer.
  B().Sleep(std::max(0, steps) * st.options.pauseStep * st.options.speed);
}

// Never returns: NextKey and PollKey rely on the throw to leave them.
void EndProgram() {
  TraceEvent("end", "0");
  B().Present(S().screen, PresentReason::End);
  throw ProgramEnd{0};
}

}  // namespace kel
