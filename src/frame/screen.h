// The picture as the game draws it: indexed pixels in the graphics modes,
// character cells on the text screen. Backends present it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kel {

enum class ScreenMode { VgaGraphics, CgaHires, Text80 };
using enum ScreenMode;

const char* ModeName(ScreenMode m);

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;  // 0-15, 16-31 blinking
  std::uint8_t bg = 0;  // 0-7
};

struct Rgb {
  std::uint8_t r, g, b;
};

// Blinking text and the cursor are lit for kBlinkSeconds, then dark as
// long, on the clock of whoever shows the picture (headless: the game's).
inline constexpr double kBlinkSeconds = 0.267;
bool BlinkDark(double seconds);

// The underscore that blinks where the next typed character goes, while a
// line is read: the bottom two pixel rows of its cell, in the line's colour.
struct TextCursor {
  bool on = false;
  std::uint8_t row = 1, col = 1;
  std::uint8_t colour = 7;  // 0-15
  bool operator==(const TextCursor&) const = default;
};

// The 16 standard colours.
extern const std::array<Rgb, 16> kPalette;

struct Screen {
  static constexpr int kRows = 25;
  static constexpr int kTextCols = 80;

  ScreenMode mode = Text80;
  int width = 0;                      // pixels; 0 in Text80
  int height = 0;                     // pixels; 0 in Text80
  std::vector<std::uint8_t> pixels;   // width*height palette indices
  std::array<Cell, 80 * 25> cells{};  // Text80 only
  std::uint8_t border = 0;            // Text80 border colour
  TextCursor cursor;

  int Columns() const { return mode == VgaGraphics ? 40 : 80; }
  std::uint8_t& Pixel(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  std::uint8_t Pixel(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
  Cell& At(int row, int col) { return cells[std::size_t(row - 1) * 80 + (col - 1)]; }
  const Cell& At(int row, int col) const { return cells[std::size_t(row - 1) * 80 + (col - 1)]; }

  // The picture as RGB at native size (640x200 for Text80), blinking text
  // and the cursor in their lit phase unless blinkOff.
  int ImageWidth() const { return mode == VgaGraphics ? 320 : 640; }
  int ImageHeight() const { return 200; }
  std::vector<Rgb> Render(bool blinkOff = false) const;
  // Calls paint(i, colour) for each pixel i (in ImageWidth() x 200) that
  // the lit cursor covers: presenters that turn the pixels into colours
  // themselves draw it over them.
  template <class Paint>
  void PaintCursor(bool blinkOff, Paint paint) const {
    if (!cursor.on || blinkOff) return;
    for (int y = 8 * cursor.row - 2; y < 8 * cursor.row; ++y) {
      for (int x = 8 * (cursor.col - 1); x < 8 * cursor.col; ++x) {
        paint(std::size_t(y) * ImageWidth() + x, std::uint8_t(cursor.colour & 15));
      }
    }
  }

  // Blinking text or the cursor on it: the presenter must animate it.
  bool Blinks() const;
  // The same picture to the eye (mode, pixels, or cells and border; cursor).
  bool SamePicture(const Screen& other) const;
};

// The 8x8 code page 437 font: 256 glyphs, 8 rows each, bit 7 leftmost.
extern const std::uint8_t kFont8x8[256][8];

}  // namespace kel
