// Banners the window and the page draw over the game's picture (never into
// the game's screen): the pause in the middle, a note near the foot.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/screen.h"

namespace kel {

struct Banner {
  std::vector<std::string> lines;  // UTF-8
  bool middle = true;              // in the middle, else near the foot
  int selected = -1;               // a line shown picked (a menu's)
  // An outline around text cells (1-based) in place of a box: what a
  // click would press.
  int row = 0, col = 0, width = 0;
  bool IsOutline() const { return width > 0; }
  bool operator==(const Banner&) const = default;
};

// Where the box of a middle banner with `lines` lies in an image w x h,
// and the line at image pixel y (-1 for none), for clicks on a menu.
int BannerLineAt(const Banner& b, int w, int h, int y);

// A banner's text (UTF-8) in code page 437: signs the code page lacks
// drawn with its glyphs (⏩ as ►►).
std::string BannerText(std::string_view utf8);

// A pixel of the platform's image from a colour (XRGB, RGBA, ...).
using PixelOf = std::uint32_t (*)(const Rgb&);

// Paints the banners over an image of w x 200 pixels (320 wide, or 640 for
// the text screen and the 640-pixel mode, where the letters are twice as
// wide so they look the same), `pitch` pixels a row: each line in the 8x8
// font, centred in a box with a frame.
void PaintBanners(std::span<const Banner> banners, std::uint32_t* pixels, int w, int h, int pitch,
                  PixelOf pixel);

}  // namespace kel
