// Banners the window and the page draw over the game's picture (never into
// the game's screen): the pause in the middle, a note near the foot.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/screen.h"

namespace kel {

struct Banner {
  std::vector<std::string> lines;  // UTF-8
  bool middle = true;              // in the middle, else near the foot
  bool operator==(const Banner&) const = default;
};

// A pixel of the platform's image from a colour (XRGB, RGBA, ...).
using PixelOf = std::uint32_t (*)(const Rgb&);

// Paints the banners over an image of w x 200 pixels (320 wide, or 640 for
// the text screen and the 640-pixel mode, where the letters are twice as
// wide so they look the same), `pitch` pixels a row: each line in the 8x8
// font, centred in a box with a frame.
void PaintBanners(std::span<const Banner> banners, std::uint32_t* pixels, int w, int h, int pitch,
                  PixelOf pixel);

}  // namespace kel
