#include "platform/sdl/help_corner.h"

#include <algorithm>
#include <cstdint>

#include "frame/screen.h"

namespace kel {
namespace {

constexpr int kLeast = 8;  // a side smaller than the font's cell: none
// Colours: the F1 menu's, and its picked line's.
constexpr int kPaper = 1, kFrame = 14, kInk = 15, kOutline = 15, kPickedPaper = 0, kPickedInk = 14;

const std::uint8_t* QuestionMark() { return kFont8x8[static_cast<unsigned char>('?')]; }
bool Inked(int x, int y) { return QuestionMark()[y] & (0x80 >> x); }

// The cells the glyph inks within its 8x8 cell.
struct InkBox {
  int x0 = 8, y0 = 8, x1 = -1, y1 = -1;
  int w() const { return x1 - x0 + 1; }
  int h() const { return y1 - y0 + 1; }
};

InkBox GlyphInk() {
  InkBox ink;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (!Inked(x, y)) continue;
      ink.x0 = std::min(ink.x0, x);
      ink.x1 = std::max(ink.x1, x);
      ink.y0 = std::min(ink.y0, y);
      ink.y1 = std::max(ink.y1, y);
    }
  }
  return ink;
}

// A box of w x h at (x, y) with its corners cut by `cut`: two rectangles
// across each other.
void CutBox(int x, int y, int w, int h, int cut, int colour, std::vector<Fill>* out) {
  if (w <= 0 || h <= 0) return;
  cut = std::clamp(cut, 0, std::min(w, h) / 2);
  out->push_back({{x + cut, y, w - 2 * cut, h}, colour});
  if (cut > 0) out->push_back({{x, y + cut, w, h - 2 * cut}, colour});
}

// A frame one pixel wide `at` pixels in from the square's edges.
void Outline(int at, int side, std::vector<Fill>* out) {
  const int s = side - 2 * at;
  if (s <= 0) return;
  out->push_back({{at, at, s, 1}, kOutline});
  out->push_back({{at, at + s - 1, s, 1}, kOutline});
  out->push_back({{at, at, 1, s}, kOutline});
  out->push_back({{at + s - 1, at, 1, s}, kOutline});
}

}  // namespace

Rect HelpCornerPlace(const Layout& l, int outW, int outH) {
  const int right = outW - (l.picture.x + l.picture.w);
  const int above = l.picture.y;
  const int side = std::min({right, above, kHelpCornerMost, outW, outH});
  if (side < kLeast) return {};
  return {outW - side, 0, side, side};
}

std::vector<Fill> HelpCornerDrawing(int side, bool lit) {
  std::vector<Fill> out;
  if (side < kLeast) return out;
  const InkBox ink = GlyphInk();
  const int longest = std::max(ink.w(), ink.h());
  // A margin for the outline, a frame and a blank all round the glyph: the
  // largest whole scale of the glyph that fits. The smallest have room for
  // the glyph on its paper only, and no room for an outline: lit, they are
  // yellow on black, as the F1 menu's picked line.
  int margin = std::max(1, side / 12), frame = std::max(1, side / 24), scale = 0;
  for (int g = 1; longest * g + 2 * (1 + frame + margin) <= side; ++g) scale = g;
  const bool boxed = scale > 0;
  if (!boxed) margin = frame = 0, scale = 1;
  const bool picked = lit && !boxed;
  // The frame's corners cut as thick as it is: rounded, at this size.
  const int box = side - 2 * margin;
  if (boxed) CutBox(margin, margin, box, box, frame, kFrame, &out);
  CutBox(margin + frame, margin + frame, box - 2 * frame, box - 2 * frame, 0,
         picked ? kPickedPaper : kPaper, &out);
  if (lit && boxed) Outline(margin - 1, side, &out);
  // The glyph's ink in the middle, each run of cells a rectangle.
  const int ox = (side - ink.w() * scale) / 2 - ink.x0 * scale;
  const int oy = (side - ink.h() * scale) / 2 - ink.y0 * scale;
  for (int y = ink.y0; y <= ink.y1; ++y) {
    for (int x = ink.x0; x <= ink.x1; ++x) {
      if (!Inked(x, y)) continue;
      const int from = x;
      while (x + 1 <= ink.x1 && Inked(x + 1, y)) ++x;
      out.push_back({{ox + from * scale, oy + y * scale, (x - from + 1) * scale, scale},
                     picked ? kPickedInk : kInk});
    }
  }
  return out;
}

}  // namespace kel
