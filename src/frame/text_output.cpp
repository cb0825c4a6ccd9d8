// Display modes, colours, the cursor and printing; scrolling the text window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/frame_state.h"
#include "frame/services.h"
#include "frame/speech.h"

namespace kel {
namespace detail {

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
}

int DrawColour(int colour) {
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
    std::copy(sc.cells.begin() + 80, sc.cells.begin() + 24 * 80, sc.cells.begin());
    std::fill(sc.cells.begin() + 23 * 80, sc.cells.begin() + 24 * 80,
              Cell{' ', static_cast<std::uint8_t>(S().fg), static_cast<std::uint8_t>(S().bg)});
    return;
  }
  const std::size_t rowBytes = std::size_t(sc.width) * 8;
  std::copy(sc.pixels.begin() + rowBytes, sc.pixels.begin() + 24 * rowBytes, sc.pixels.begin());
  std::fill(sc.pixels.begin() + 23 * rowBytes, sc.pixels.begin() + 24 * rowBytes, 0);
}

void LineEnd() {
  FrameState& st = S();
  st.col = 1;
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
  CellPrinted(st.row, st.col, ch);
  if (sc.mode == Text80) {
    sc.At(st.row, st.col) =
        Cell{ch, static_cast<std::uint8_t>(st.fg & 31), static_cast<std::uint8_t>(st.bg & 7)};
  } else {
    const int x0 = 8 * (st.col - 1), y0 = 8 * (st.row - 1);
    const auto fg = static_cast<std::uint8_t>(DrawColour(st.fg));
    for (int y = 0; y < 8; ++y) {
      const std::uint8_t bits = kFont8x8[ch][y];
      for (int x = 0; x < 8; ++x) sc.Pixel(x0 + x, y0 + y) = (bits & (0x80 >> x)) ? fg : 0;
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
  for (char ch : text) PutChar(static_cast<unsigned char>(ch));
  if (endLine) LineEnd();
  SpeechPrinted(text, endLine, st.fg);
}

}  // namespace detail

using namespace detail;

void SetScreenMode(ScreenMode mode) {
  FrameState& st = S();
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
  HitsCleared(false);
  std::fill(sc.pixels.begin(), sc.pixels.end(), 0);
  for (Cell& c : sc.cells) {
    c = Cell{' ', static_cast<std::uint8_t>(st.fg & 31), static_cast<std::uint8_t>(st.bg & 7)};
  }
  st.row = st.col = 1;
}

void SetColor(int foreground) { S().fg = foreground; }

void SetColor(int foreground, int background) {
  S().fg = foreground;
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
// than 8 before it), else the exponent form.
std::string FormatNumber(double value) {
  const float v = static_cast<float>(value);
  if (v == 0) return " 0 ";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(double(v)));  // d.dddddde+XX
  std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 6);
  const int exp = std::atoi(buf + 9);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  std::string body;
  if (exp >= 7 || (exp < 0 && -exp - 1 + n > 7)) {
    body = digits.substr(0, 1);
    if (n > 1) body += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    body += e;
  } else if (exp >= 0) {
    body = digits.substr(0, std::min(n, exp + 1)) + std::string(std::max(0, exp + 1 - n), '0');
    if (n > exp + 1) body += "." + digits.substr(exp + 1);
  } else {
    body = "." + std::string(-exp - 1, '0') + digits;
  }
  return std::string(v < 0 ? "-" : " ") + body + " ";
}

void PrintNumber(double value) { Print(FormatNumber(value), true); }
void PrintNumberInline(double value) { Print(FormatNumber(value), false); }

}  // namespace kel
