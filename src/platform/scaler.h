// The picture scaled to the window, on the CPU, with no SDL: where it goes
// and how its pixels are spread over the window's.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/screen.h"

namespace kel {

enum class Scaling {
  // Every window pixel is the average of the picture under it: edges stay
  // crisp (one pixel soft at most) and every picture pixel has the same
  // weight, as if scaled up by a large whole factor and filtered down.
  Sharp,
  // Each window pixel takes the picture pixel at its centre: rows and
  // columns may come out a pixel wider than others.
  Nearest,
  // Whole factors only, with black around the picture.
  Integer,
};

const char* ScalingName(Scaling s);
bool ParseScaling(std::string_view name, Scaling* out);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The border of the text screen and the picture inside it, in an output
// of outW x outH. The picture is 320 wide and 240 high at 4:3 (200 with
// square pixels, aspect off), with a border of 8 of those units all round.
struct Layout {
  Rect frame;
  Rect picture;
};
Layout FitPicture(int outW, int outH, bool aspect, Scaling scaling);

// The size of a window with the picture at a whole scale.
inline constexpr int kFrameUnitsW = 320 + 2 * 8;
inline int FrameUnitsH(bool aspect) { return (aspect ? 240 : 200) + 2 * 8; }

// The picture as XRGB pixels at its native size (640 wide for the text
// screen), blinking text hidden when blinkOff.
void PackPicture(const Screen& screen, bool blinkOff, std::vector<std::uint32_t>* out);

class Scaler {
 public:
  // Scales src (w x h XRGB) into dst (outW x outH, `pitch` pixels a row).
  void Scale(const std::uint32_t* src, int w, int h, std::uint32_t* dst, int outW, int outH,
             int pitch, Scaling scaling);

 private:
  // What each output pixel of one axis takes: taps [first, first+count) of
  // source index and weight (of 256).
  struct Axis {
    int in = -1, out = -1;
    bool smooth = false;
    std::vector<int> first, count, index, weight;
    void Build(int in, int out, bool smooth);
  };
  Axis xs_, ys_;
  std::vector<std::uint32_t> rows_;  // each source row scaled across
};

}  // namespace kel
