// Display modes, colours, the cursor and printing; scrolling the text window.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/frame_state.h"
#include "frame/services.h"
#include "frame/speech.h"

namespace kel {
namespace detail {

std::uint64_t GlyphRowMask(std::uint8_t bits) {
  // Eight pixel bytes, 0xFF where the glyph row has a bit, in memory order.
  static const auto masks = [] {
    std::array<std::uint64_t, 256> m{};
    for (int b = 0; b < 256; ++b) {
      std::uint8_t bytes[8];
      for (int x = 0; x < 8; ++x) bytes[x] = (b & (0x80 >> x)) ? 0xFF : 0;
      std::memcpy(&m[std::size_t(b)], bytes, sizeof bytes);
    }
    return m;
  }();
  return masks[bits];
}

namespace {

enum : std::uint8_t { kWrite, kScroll };
// Long text scenes without a clear draw what they kept now and then.
constexpr std::size_t kMostDeferred = 1 << 16;

void DropDeferred() {
  FrameState::DeferredText& d = S().deferred;
  d.any = d.cleared = false;
  d.used = 0;
}

// Text printed now is kept for later.
[[gnu::always_inline]] inline bool Deferring() {
  FrameState& st = S();
  if (st.screen.mode != Text80 || !st.backend || !B().Unseen()) return false;
  if (st.deferred.used > kMostDeferred) DrawDeferred();
  return true;
}

// Room for `n` more bytes of kept text, at the end of what is kept.
[[gnu::always_inline]] inline std::uint8_t* MoreOps(std::size_t n) {
  FrameState::DeferredText& d = S().deferred;
  d.any = true;
  if (d.ops.size() < d.used + n) d.ops.resize(std::max(d.used + n, kMostDeferred + 512));
  d.used += n;
  return &d.ops[d.used - n];
}

void ScrollCells(Cell fill) {
  Screen& sc = S().screen;
  std::copy(sc.cells.begin() + 80, sc.cells.begin() + 24 * 80, sc.cells.begin());
  std::fill(sc.cells.begin() + 23 * 80, sc.cells.begin() + 24 * 80, fill);
}

void Write(int row, int col, Cell ink, std::string_view chars) {
  Cell* cell = &S().screen.At(row, col);
  for (char ch : chars) {
    *cell = ink;
    cell->ch = static_cast<std::uint8_t>(ch);
    ++cell;
  }
}

// `chars` at the cursor, all on its row, kept or written; the cursor moves on.
[[gnu::always_inline]] inline void PutChars(std::string_view chars) {
  FrameState& st = S();
  const Cell ink{' ', static_cast<std::uint8_t>(st.fg & 31), static_cast<std::uint8_t>(st.bg & 7)};
  if (st.capturing || !st.lastingAreas.empty()) CellsPrinted(st.row, st.col, chars);
  if (Deferring()) {
    std::uint8_t* op = MoreOps(6 + chars.size());
    op[0] = kWrite, op[1] = std::uint8_t(st.row), op[2] = std::uint8_t(st.col);
    op[3] = ink.fg, op[4] = ink.bg, op[5] = std::uint8_t(chars.size());
    std::memcpy(op + 6, chars.data(), chars.size());
  } else {
    DrawDeferred();
    Write(st.row, st.col, ink, chars);
  }
  st.col += static_cast<int>(chars.size());
}

}  // namespace

void DrawDeferred() {
  FrameState::DeferredText& d = S().deferred;
  if (!d.any) return;
  if (d.cleared) FillCells(S().screen.cells, d.blank);
  const std::vector<std::uint8_t>& ops = d.ops;
  for (std::size_t i = 0; i < d.used;) {
    if (ops[i] == kScroll) {
      ScrollCells(Cell{' ', ops[i + 1], ops[i + 2]});
      i += 3;
      continue;
    }
    const std::size_t n = ops[i + 5];
    Write(ops[i + 1], ops[i + 2], Cell{' ', ops[i + 3], ops[i + 4]},
          std::string_view(reinterpret_cast<const char*>(&ops[i + 6]), n));
    i += 6 + n;
  }
  DropDeferred();
}

void FillCells(std::span<Cell> cells, Cell value) {
  // One cell, then doubled: a byte copy where a loop would store cell by cell.
  if (cells.empty()) return;
  cells[0] = value;
  std::size_t done = 1;
  while (done < cells.size()) {
    const std::size_t n = std::min(done, cells.size() - done);
    std::memcpy(cells.data() + done, cells.data(), n * sizeof(Cell));
    done += n;
  }
}

void ResetScreen(ScreenMode mode) {
  HitsCleared(true);
  Screen& sc = S().screen;
  const std::uint8_t border = sc.border;
  sc = Screen{};
  sc.mode = mode;
  sc.border = mode == Text80 ? border : 0;
  if (mode == VgaGraphics) sc.width = 320, sc.height = 200;
  if (mode == CgaHires) sc.width = 640, sc.height = 200;
  sc.pixels.assign(std::size_t(sc.width) * sc.height, 0);
  for (Cell& c : sc.cells) c = Cell{' ', 7, 0};
  DropDeferred();
}

int DrawColour(int colour) {
  // This mode has just off and on: any colour but 0 lights the pixel as 15.
  if (S().screen.mode == CgaHires) return colour != 0 ? 15 : 0;
  return colour & 0xFF;
}

void SetPixel(int x, int y, int colour) {
  Screen& sc = S().screen;
  if (sc.mode == Text80 || x < 0 || y < 0 || x >= sc.width || y >= sc.height) return;
  sc.Pixel(x, y) = static_cast<std::uint8_t>(DrawColour(colour));
}

void Scroll() {
  Screen& sc = S().screen;
  ++S().scrolls;
  HitsCleared(false);
  if (sc.mode == Text80) {
    const Cell fill{' ', static_cast<std::uint8_t>(S().fg), static_cast<std::uint8_t>(S().bg)};
    if (Deferring()) {
      std::uint8_t* op = MoreOps(3);
      op[0] = kScroll, op[1] = fill.fg, op[2] = fill.bg;
    } else {
      DrawDeferred();
      ScrollCells(fill);
    }
    return;
  }
  const std::size_t rowBytes = std::size_t(sc.width) * 8;
  std::copy(sc.pixels.begin() + rowBytes, sc.pixels.begin() + 24 * rowBytes, sc.pixels.begin());
  std::fill(sc.pixels.begin() + 23 * rowBytes, sc.pixels.begin() + 24 * rowBytes, 0);
}

void LineEnd() {
  FrameState& st = S();
  st.col = 1;
  // Row 23 steps to 24; from 24, or from 25 where Locate can put the cursor, the text scrolls and
  // the cursor ends on 24.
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
  if (st.col > cols) LineEnd();
  if (sc.mode == Text80) {
    const char one = static_cast<char>(ch);
    PutChars(std::string_view(&one, 1));
    return;
  } else {
    const char one = static_cast<char>(ch);
    CellsPrinted(st.row, st.col, std::string_view(&one, 1));
    const int x0 = 8 * (st.col - 1), y0 = 8 * (st.row - 1);
    const std::uint64_t fg = std::uint64_t(DrawColour(st.fg) & 0xFF) * 0x0101010101010101u;
    for (int y = 0; y < 8; ++y) {
      const std::uint64_t row = GlyphRowMask(kFont8x8[ch][y]) & fg;
      std::memcpy(&sc.Pixel(x0, y0 + y), &row, sizeof row);
    }
  }
  ++st.col;
}

void Print(std::string_view text, bool endLine) {
  FrameState& st = S();
  const int cols = st.screen.Columns();
  if (Length(text) > cols - st.col + 1 && st.col != 1) LineEnd();
  if (st.options.trace) {
    TraceEvent("text", std::to_string(st.row) + " " + std::to_string(std::min(st.col, cols)) + " " +
                           std::to_string(st.fg) + " " + Quote(text));
  }
  if (st.screen.mode == Text80) {
    // As PutChar a character at a time: the rest of the row, then a new line.
    for (std::string_view rest = text; !rest.empty();) {
      if (st.col > cols) LineEnd();
      const std::size_t k = std::min(rest.size(), std::size_t(cols - st.col + 1));
      PutChars(rest.substr(0, k));
      rest.remove_prefix(k);
    }
  } else {
    for (char ch : text) PutChar(static_cast<unsigned char>(ch));
  }
  if (endLine) LineEnd();
  SpeechPrinted(text, endLine, st.fg);
}

}  // namespace detail

using namespace detail;

void SetScreenMode(ScreenMode mode) {
  FrameState& st = S();
  // Setting the current mode again leaves picture, cursor and colours alone.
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
  if (!st.lastingAreas.empty()) HitsCleared(false);
  const Cell blank{' ', static_cast<std::uint8_t>(st.fg & 31),
                   static_cast<std::uint8_t>(st.bg & 7)};
  st.row = st.col = 1;
  if (Deferring()) {
    // All of the screen is blank: what was kept before is gone.
    st.deferred.used = 0;
    st.deferred.any = st.deferred.cleared = true;
    st.deferred.blank = blank;
    return;
  }
  DropDeferred();
  if (sc.mode != Text80) std::memset(sc.pixels.data(), 0, sc.pixels.size());
  FillCells(sc.cells, blank);
}

void SetColor(int foreground) { S().fg = foreground; }

void SetColor(int foreground, int background) {
  S().fg = foreground;
  // In the graphics modes the background argument is ignored.
  if (S().screen.mode == Text80) S().bg = background & 7;
}

void SetColor(int foreground, int background, int border) {
  SetColor(foreground, background);
  if (S().screen.mode == Text80) S().screen.border = static_cast<std::uint8_t>(border & 15);
}

void Locate(int row, int column) {
  S().row = std::clamp(row, 1, 25);
  S().col = std::clamp(column, 1, S().screen.Columns());
}

void PrintText(std::string_view text) { Print(text, true); }
void PrintInline(std::string_view text) { Print(text, false); }

// As classic BASIC prints a single-precision number: 7 significant digits,
// fixed notation while it needs at most 7 digits after the point (and fewer
// than 8 before it), else the exponent form. Built in a buffer: the bat hunt
// prints two numbers a pass.
std::string FormatNumber(double value) {
  const float v = static_cast<float>(value);
  if (v == 0) return " 0 ";
  char out[24];
  std::size_t n = 0;
  out[n++] = v < 0 ? '-' : ' ';
  const float a = std::fabs(v);
  if (a < 1e7f && a == std::trunc(a)) {
    // A whole number below 1e7: its seven digits at most, as they are.
    const char* end = std::to_chars(out + 1, out + 8, static_cast<std::uint32_t>(a)).ptr;
    n = std::size_t(end - out);
    out[n++] = ' ';
    return std::string(out, n);
  }
  char sci[32];  // d.dddddde+XX
  int len = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  len = int(std::to_chars(sci, sci + sizeof sci, double(a), std::chars_format::scientific, 6).ptr -
            sci);
#else
  len = std::snprintf(sci, sizeof sci, "%.6e", double(a));
#endif
  char digits[7];
  digits[0] = sci[0];
  std::memcpy(digits + 1, sci + 2, 6);
  int count = 7;
  while (count > 1 && digits[count - 1] == '0') --count;
  int exp = 0;
  for (int i = 10; i < len; ++i) exp = exp * 10 + (sci[i] - '0');
  if (sci[9] == '-') exp = -exp;
  const auto put = [&](const char* p, int k) {
    std::memcpy(out + n, p, std::size_t(k));
    n += std::size_t(k);
  };
  if (exp >= 7 || (exp < 0 && -exp - 1 + count > 7)) {
    put(digits, 1);
    if (count > 1) out[n++] = '.', put(digits + 1, count - 1);
    out[n++] = 'E';
    out[n++] = exp < 0 ? '-' : '+';
    out[n++] = char('0' + std::abs(exp) / 10);
    out[n++] = char('0' + std::abs(exp) % 10);
  } else if (exp >= 0) {
    put(digits, std::min(count, exp + 1));
    for (int i = count; i < exp + 1; ++i) out[n++] = '0';
    if (count > exp + 1) out[n++] = '.', put(digits + exp + 1, count - exp - 1);
  } else {
    out[n++] = '.';
    for (int i = 0; i < -exp - 1; ++i) out[n++] = '0';
    put(digits, count);
  }
  out[n++] = ' ';
  return std::string(out, n);
}

void PrintNumber(double value) { Print(FormatNumber(value), true); }
void PrintNumberInline(double value) { Print(FormatNumber(value), false); }

}  // namespace kel
