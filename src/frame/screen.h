// The picture as the game draws it: indexed pixels in the graphics modes,
// character cells on the text screen. Backends present it.
#pragma once

#include <array>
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

  int Columns() const { return mode == VgaGraphics ? 40 : 80; }
  std::uint8_t& Pixel(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  std::uint8_t Pixel(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
  Cell& At(int row, int col) { return cells[std::size_t(row - 1) * 80 + (col - 1)]; }
  const Cell& At(int row, int col) const { return cells[std::size_t(row - 1) * 80 + (col - 1)]; }

  // The picture as RGB at native size (640x200 for Text80), blinking text
  // in its visible phase unless blinkOff.
  int ImageWidth() const { return mode == VgaGraphics ? 320 : 640; }
  int ImageHeight() const { return 200; }
  std::vector<Rgb> Render(bool blinkOff = false) const;

  // Text80 with blinking text on it: the presenter must animate it.
  bool Blinks() const;
  // The same picture to the eye (mode, pixels, or cells and border).
  bool SamePicture(const Screen& other) const;
};

// The 8x8 code page 437 font: 256 glyphs, 8 rows each, bit 7 leftmost.
extern const std::uint8_t kFont8x8[256][8];

}  // namespace kel
