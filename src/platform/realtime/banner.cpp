/*
 * Draws framed boxes of text straight into a platform's pixels. For each banner, Paint converts
 * and wraps the lines, sizes and places the box from them, fills paper and frame, and sets the
 * letters last. Widths scale with the image and heights do not. A later banner covers an earlier
 * one where they overlap.
 */
#include "platform/realtime/banner.h"

#include <algorithm>

#include "frame/text.h"

namespace kel {
namespace {

constexpr int kPadX = 6, kPadY = 4, kGap = 2;  // picture pixels at 320 wide
// (320 - 12) / 8 = 38 letters fit between the paddings.
constexpr std::size_t kLongest = (320 - 2 * kPadX) / 8;

// A line too long for the picture goes on over more, broken after a blank
// or a slash where there is one.
void Wrap(std::string line, std::vector<std::string>* out) {
  while (line.size() > kLongest) {
    // With the last blank at index 30, cut is 31: the head keeps 30 letters and the rest starts
    // after the blank. A slash stays at the end of the head.
    std::size_t cut = line.find_last_of(" /", kLongest - 1);
    cut = cut == std::string::npos || cut == 0 ? kLongest : cut + 1;
    std::string head = line.substr(0, cut);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    out->push_back(head);
    line.erase(0, cut);
  }
  out->push_back(line);
}

void Paint(const Banner& b, std::uint32_t* pixels, int w, int h, int pitch, PixelOf pixel) {
  if (b.lines.empty()) return;
  const int xs = std::max(1, w / 320);  // a 320-wide pixel, in this image's pixels
  std::vector<std::string> lines;
  std::size_t longest = 0;
  // Converted before wrapping, so that lengths count letters of the font and not UTF-8 bytes.
  for (const std::string& l : b.lines) Wrap(Cp437(l), &lines);
  for (const std::string& l : lines) longest = std::max(longest, l.size());
  const int n = static_cast<int>(lines.size());
  // Ten letters in a 640-wide image: (80 + 12) * 2 = 184 pixels.
  const int boxW = std::min(w, (static_cast<int>(longest) * 8 + 2 * kPadX) * xs);
  const int boxH = std::min(h, n * 8 + (n - 1) * kGap + 2 * kPadY);
  const int x0 = (w - boxW) / 2;
  const int y0 = b.middle ? (h - boxH) / 2 : std::max(0, h - boxH - 8);
  const Rgb& paperRgb = b.middle ? kPalette[1] : kPalette[0];
  const std::uint32_t paper = pixel(paperRgb), ink = pixel(kPalette[15]),
                      frame = pixel(b.middle ? kPalette[14] : kPalette[7]);
  for (int y = y0; y < y0 + boxH; ++y) {
    for (int x = x0; x < x0 + boxW; ++x) {
      // The side edges are xs pixels wide and the top and bottom one row, so the frame looks even
      // when pixels are narrow.
      const bool edge = y == y0 || y == y0 + boxH - 1 || x < x0 + xs || x >= x0 + boxW - xs;
      pixels[std::size_t(y) * pitch + x] = edge ? frame : paper;
    }
  }
  for (int i = 0; i < n; ++i) {
    const std::string& line = lines[std::size_t(i)];
    const int lineW = static_cast<int>(line.size()) * 8 * xs;
    const int lx = x0 + (boxW - lineW) / 2, ly = y0 + kPadY + i * (8 + kGap);
    for (std::size_t c = 0; c < line.size(); ++c) {
      const std::uint8_t* glyph = kFont8x8[static_cast<unsigned char>(line[c])];
      for (int gy = 0; gy < 8 && ly + gy < h; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          if (!(glyph[gy] & (0x80 >> gx))) continue;
          for (int s = 0; s < xs; ++s) {
            const int x = lx + (int(c) * 8 + gx) * xs + s;
            // Where the box was cut to the image's width, this keeps letters off the frame and
            // inside the row.
            if (x >= x0 + xs && x < x0 + boxW - xs) pixels[std::size_t(ly + gy) * pitch + x] = ink;
          }
        }
      }
    }
  }
}

}  // namespace

void PaintBanners(std::span<const Banner> banners, std::uint32_t* pixels, int w, int h, int pitch,
                  PixelOf pixel) {
  for (const Banner& b : banners) Paint(b, pixels, w, h, pitch, pixel);
}

}  // namespace kel
