// The help corner: a small "?" in a box at the window's top right, in the
// border outside the picture. A click on it opens the F1 menu. Where it
// goes and what it looks like, as rectangles any surface can fill.
#pragma once

#include <vector>

#include "platform/scaler.h"

namespace kel {

// The largest side it takes on a large window.
inline constexpr int kHelpCornerMost = 48;

// Where it goes in an output of outW x outH with the picture laid out as
// `l`: a square in the top right corner outside the picture, as large as
// the border there allows (up to kHelpCornerMost); w == 0 when the border
// is too narrow for it.
Rect HelpCornerPlace(const Layout& l, int outW, int outH);

// A rectangle filled with a colour of the palette.
struct Fill {
  Rect r;
  int colour;
};

// Its drawing in a square of side `side`, in the order painted: a box with
// a frame and rounded corners, the "?" on top; `lit` (the pointer over it)
// adds an outline around it, as a clickable word has.
std::vector<Fill> HelpCornerDrawing(int side, bool lit);

}  // namespace kel
