/*
 * Lays banners over a finished image, straight into its pixels. A banner is either an outline
 * around text cells or a box of lines, which Place wraps, measures and positions. Paint and
 * BannerLineAt both take their layout from Place, so a row that is asked about matches the line
 * drawn there. `pitch` counts pixels, not bytes.
 */
#include "platform/realtime/banner.h"

#include <algorithm>

#include "frame/text.h"

namespace kel {
namespace {

constexpr int kPadX = 6, kPadY = 4, kGap = 2;  // picture pixels at 320 wide
// 308 / 8, so 38 characters.
constexpr std::size_t kLongest = (320 - 2 * kPadX) / 8;

// A line too long for the picture goes on over more, broken after a blank
// or a slash where there is one.
void Wrap(std::string line, std::vector<std::string>* out) {
  while (line.size() > kLongest) {
    // Starts at index 37, so a head with its blank or slash has at most 38 characters. A
    // 50-character line with its last usable blank at index 30 gives a head of 30 and leaves 19.
    std::size_t cut = line.find_last_of(" /", kLongest - 1);
    cut = cut == std::string::npos || cut == 0 ? kLongest : cut + 1;
    std::string head = line.substr(0, cut);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    out->push_back(head);
    // Erases by `cut`, not by the head's length, so the trimmed blank does not begin the next
    // line.
    line.erase(0, cut);
  }
  out->push_back(line);
}

struct Box {
  std::vector<std::string> lines;  // code page 437, wrapped
  std::vector<int> source;         // the banner's line each comes from
  int x0, y0, boxW, boxH;
};

Box Place(const Banner& b, int w, int h) {
  Box box;
  const int xs = std::max(1, w / 320);  // a 320-wide pixel, in this image's pixels
  std::size_t longest = 0;
  for (std::size_t i = 0; i < b.lines.size(); ++i) {
    Wrap(BannerText(b.lines[i]), &box.lines);
    box.source.resize(box.lines.size(), int(i));
  }
  for (const std::string& l : box.lines) longest = std::max(longest, l.size());
  const int n = static_cast<int>(box.lines.size());
  // Only widths are scaled by xs. Ten characters at 640 wide make (80 + 12) * 2 = 184 pixels,
  // while three lines are 24 + 4 + 8 = 36 high.
  box.boxW = std::min(w, (static_cast<int>(longest) * 8 + 2 * kPadX) * xs);
  box.boxH = std::min(h, n * 8 + (n - 1) * kGap + 2 * kPadY);
  box.x0 = (w - box.boxW) / 2;
  box.y0 = b.middle ? (h - box.boxH) / 2 : std::max(0, h - box.boxH - 8);
  return box;
}

// A frame one pixel outside the cells, as far as the image goes.
void PaintOutline(const Banner& b, std::uint32_t* pixels, int w, int h, int pitch, PixelOf pixel) {
  const std::uint32_t ink = pixel(kPalette[15]);
  // Cells count from 1 and are 8 pixels each. Column 3, row 2, width 4 covers x 16 to 47 and y 8
  // to 15, so the frame runs at x 15 and 48, y 7 and 16.
  const int x0 = std::max(0, (b.col - 1) * 8 - 1), x1 = std::min(w - 1, (b.col - 1 + b.width) * 8);
  const int y0 = std::max(0, (b.row - 1) * 8 - 1), y1 = std::min(h - 1, b.row * 8);
  for (int x = x0; x <= x1; ++x) {
    pixels[std::size_t(y0) * pitch + x] = ink;
    pixels[std::size_t(y1) * pitch + x] = ink;
  }
  for (int y = y0; y <= y1; ++y) {
    pixels[std::size_t(y) * pitch + x0] = ink;
    pixels[std::size_t(y) * pitch + x1] = ink;
  }
}

void Paint(const Banner& b, std::uint32_t* pixels, int w, int h, int pitch, PixelOf pixel) {
  // Tested before the lines, as an outline needs none.
  if (b.IsOutline()) return PaintOutline(b, pixels, w, h, pitch, pixel);
  if (b.lines.empty()) return;
  const int xs = std::max(1, w / 320);  // a 320-wide pixel, in this image's pixels
  const Box box = Place(b, w, h);
  const std::vector<std::string>& lines = box.lines;
  const int n = static_cast<int>(lines.size());
  const int boxW = box.boxW, boxH = box.boxH, x0 = box.x0, y0 = box.y0;
  const Rgb& paperRgb = b.middle ? kPalette[1] : kPalette[0];
  const std::uint32_t paper = pixel(paperRgb), white = pixel(kPalette[15]),
                      frame = pixel(b.middle ? kPalette[14] : kPalette[7]);
  for (int y = y0; y < y0 + boxH; ++y) {
    for (int x = x0; x < x0 + boxW; ++x) {
      // The sides are xs wide and the top and bottom one row, to look equally thick.
      const bool edge = y == y0 || y == y0 + boxH - 1 || x < x0 + xs || x >= x0 + boxW - xs;
      pixels[std::size_t(y) * pitch + x] = edge ? frame : paper;
    }
  }
  for (int i = 0; i < n; ++i) {
    const std::string& line = lines[std::size_t(i)];
    const int lineW = static_cast<int>(line.size()) * 8 * xs;
    const int lx = x0 + (boxW - lineW) / 2, ly = y0 + kPadY + i * (8 + kGap);
    // The picked line: yellow on black, across the box.
    const bool picked = box.source[std::size_t(i)] == b.selected;
    const std::uint32_t ink = picked ? pixel(kPalette[14]) : white;
    if (picked) {
      // One row above and below the glyphs, half the gap on each side, but not over the frame.
      for (int y = std::max(y0 + 1, ly - 1); y < std::min(y0 + boxH - 1, ly + 9); ++y) {
        for (int x = x0 + xs; x < x0 + boxW - xs; ++x) {
          pixels[std::size_t(y) * pitch + x] = pixel(kPalette[0]);
        }
      }
    }
    for (std::size_t c = 0; c < line.size(); ++c) {
      const std::uint8_t* glyph = kFont8x8[static_cast<unsigned char>(line[c])];
      // A box cut to the image's height can hold more lines than fit, so rows past the bottom are
      // skipped.
      for (int gy = 0; gy < 8 && ly + gy < h; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          // The top bit is the leftmost pixel.
          if (!(glyph[gy] & (0x80 >> gx))) continue;
          for (int s = 0; s < xs; ++s) {
            const int x = lx + (int(c) * 8 + gx) * xs + s;
            if (x >= x0 + xs && x < x0 + boxW - xs) pixels[std::size_t(ly + gy) * pitch + x] = ink;
          }
        }
      }
    }
  }
}

}  // namespace

std::string BannerText(std::string_view utf8) {
  std::string line(utf8);
  // The sign is 3 bytes in UTF-8. The replacement does not contain it, so the loop ends.
  for (std::size_t at; (at = line.find("⏩")) != std::string::npos;) line.replace(at, 3, "►►");
  return Cp437(line);
}

int BannerLineAt(const Banner& b, int w, int h, int y) {
  if (b.IsOutline() || b.lines.empty()) return -1;
  const Box box = Place(b, w, h);
  for (std::size_t i = 0; i < box.lines.size(); ++i) {
    const int ly = box.y0 + kPadY + int(i) * (8 + kGap);
    // Half the gap belongs to each neighbour, so no row between two lines is missed. Each part of
    // a wrapped line answers with the banner's own index.
    if (y >= ly - kGap / 2 && y < ly + 8 + kGap / 2) return box.source[i];
  }
  return -1;
}

void PaintBanners(std::span<const Banner> banners, std::uint32_t* pixels, int w, int h, int pitch,
                  PixelOf pixel) {
  // In order, so a later banner covers an earlier one.
  for (const Banner& b : banners) Paint(b, pixels, w, h, pitch, pixel);
}

}  // namespace kel
