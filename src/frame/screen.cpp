/*
 * Turns the screen's contents into RGB pixels and answers whether a picture blinks or equals
 * another. In the graphics modes the picture comes from pixels, in Text80 from cells drawn with
 * the 8x8 font; Render, Blinks and SamePicture all keep to this split, so a new mode must be
 * handled in each.
 */
#include "frame/screen.h"

#include <algorithm>
#include <cmath>

namespace kel {

const char* ModeName(ScreenMode m) {
  switch (m) {
    case VgaGraphics:
      return "VgaGraphics";
    case CgaHires:
      return "CgaHires";
    case Text80:
      return "Text80";
  }
  return "?";
}

const std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// A full cycle lasts two blink periods, lit in the first and dark in the second.
bool BlinkDark(double seconds) { return std::fmod(seconds, 2 * kBlinkSeconds) >= kBlinkSeconds; }

std::vector<Rgb> Screen::Render(bool blinkOff) const {
  const int w = ImageWidth();
  std::vector<Rgb> out(std::size_t(w) * 200);
  // The colour is not masked here, so it must be below 16.
  const auto put = [&](std::size_t i, std::uint8_t colour) { out[i] = kPalette[colour]; };
  if (mode != Text80) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = kPalette[pixels[i] & 15];
    PaintCursor(blinkOff, put);
    return out;
  }
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const Cell& c = cells[std::size_t(row) * 80 + col];
      // A foreground from 16 up means blinking, with the colour in the low four bits: 20 is a
      // blinking 4.
      const bool blink = c.fg >= 16;
      const Rgb fg = kPalette[c.fg & 15];
      const Rgb bg = kPalette[c.bg & 7];
      for (int y = 0; y < 8; ++y) {
        std::uint8_t bits = kFont8x8[c.ch][y];
        // Without glyph bits the cell shows its background alone.
        if (blink && blinkOff) bits = 0;
        // The top bit of a font row is its leftmost pixel.
        for (int x = 0; x < 8; ++x) {
          out[std::size_t(row * 8 + y) * w + col * 8 + x] = (bits & (0x80 >> x)) ? fg : bg;
        }
      }
    }
  }
  // The cursor comes last, or the cells would paint over it.
  PaintCursor(blinkOff, put);
  return out;
}

bool Screen::Blinks() const {
  if (cursor.on) return true;
  if (mode != Text80) return false;
  return std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.fg >= 16; });
}

bool Screen::SamePicture(const Screen& other) const {
  if (mode != other.mode || cursor != other.cursor) return false;
  // The border is compared further down, for text pictures alone.
  if (mode != Text80) return pixels == other.pixels;
  if (border != other.border) return false;
  return std::equal(
      cells.begin(), cells.end(), other.cells.begin(),
      [](const Cell& x, const Cell& y) { return x.ch == y.ch && x.fg == y.fg && x.bg == y.bg; });
}

}  // namespace kel
