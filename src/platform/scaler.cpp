/*
 * Fits the picture into an output, turns its palette pixels into XRGB words and spreads those over
 * the output's pixels. FitPicture only computes rectangles; PackPicture makes the source that
 * Scaler::Scale then stretches. Scale works in two passes, across into rows_ and then down into
 * dst, each led by an Axis table of source indices and weights. The tables stay in the Scaler
 * between calls, so one that is kept rebuilds them only when a size or the smoothing changes.
 */
#include "platform/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kel {

const char* ScalingName(Scaling s) {
  switch (s) {
    case Scaling::Sharp:
      return "sharp";
    case Scaling::Nearest:
      return "nearest";
    case Scaling::Integer:
      return "integer";
  }
  return "?";
}

// Compares with ScalingName's own words, so the two cannot drift apart; a new mode has to join
// this list too. On false *out is left as it was.
bool ParseScaling(std::string_view name, Scaling* out) {
  for (Scaling s : {Scaling::Sharp, Scaling::Nearest, Scaling::Integer}) {
    if (name == ScalingName(s)) {
      *out = s;
      return true;
    }
  }
  return false;
}

namespace {

// kPictureW + 2 * kBorder must stay equal to kFrameUnitsW (336), by which the fits divide.
constexpr int kPictureW = 320;
constexpr int kBorder = 8;

// bx and by are border widths in output pixels. An odd spare pixel falls to the right or the
// bottom, and an output smaller than the frame gives negative offsets.
Layout Centred(int outW, int outH, int pw, int ph, int bx, int by) {
  Layout l;
  l.picture.w = pw;
  l.picture.h = ph;
  l.frame.w = pw + 2 * bx;
  l.frame.h = ph + 2 * by;
  l.frame.x = (outW - l.frame.w) / 2;
  l.frame.y = (outH - l.frame.h) / 2;
  l.picture.x = l.frame.x + bx;
  l.picture.y = l.frame.y + by;
  return l;
}

// Whole factors across and down: the largest across that fits, down as
// close to 4:3 as fits (6 down for 5 across is exact).
Layout FitWhole(int outW, int outH, bool aspect) {
  // For 1280 x 960 with aspect, a starts at 3 and the ideal down is 3.6: 4 needs 200 * 4 + 48 =
  // 848 rows and fits, so the picture is 960 x 800. With 800 rows 4 is too tall and the floor, 3,
  // is taken (648).
  for (int a = outW / kFrameUnitsW; a > 1; --a) {
    const double ideal = aspect ? 1.2 * a : a;
    for (int b : {int(std::lround(ideal)), int(std::floor(ideal))}) {
      if (b >= 1 && 200 * b + 2 * kBorder * a <= outH) {
        return Centred(outW, outH, kPictureW * a, 200 * b, kBorder * a, kBorder * a);
      }
    }
  }
  // Scale 1 is the last resort, taken even when the output is too small for it.
  return Centred(outW, outH, kPictureW, 200, kBorder, kBorder);
}

}  // namespace

Layout FitPicture(int outW, int outH, bool aspect, Scaling scaling) {
  if (scaling == Scaling::Integer) return FitWhole(outW, outH, aspect);
  const int ph = aspect ? 240 : 200;
  // The tighter side decides. 1280 x 960 with aspect: min(3.81, 3.75) = 3.75, so the border is 30
  // and the picture 1200 x 900.
  const double f = std::min(double(outW) / kFrameUnitsW, double(outH) / FrameUnitsH(aspect));
  const int b = int(std::lround(kBorder * f));
  return Centred(outW, outH, std::max(1, int(std::lround(kPictureW * f))),
                 std::max(1, int(std::lround(ph * f))), b, b);
}

void PackPicture(const Screen& screen, bool blinkOff, std::vector<std::uint32_t>* out) {
  const std::size_t n = std::size_t(screen.ImageWidth()) * screen.ImageHeight();
  out->resize(n);
  auto pack = [](Rgb c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b; };
  // The text screen brings its own rendering to RGB; the other modes hold palette indices, packed
  // once for all 16 colours and then looked up.
  if (screen.mode == Text80) {
    const std::vector<Rgb> rgb = screen.Render(blinkOff);
    for (std::size_t i = 0; i < n; ++i) (*out)[i] = pack(rgb[i]);
    return;
  }
  std::uint32_t packed[16];
  for (int c = 0; c < 16; ++c) packed[c] = pack(kPalette[c]);
  for (std::size_t i = 0; i < n; ++i) (*out)[i] = packed[screen.pixels[i] & 15];
  screen.PaintCursor(blinkOff,
                     [&](std::size_t i, std::uint8_t colour) { (*out)[i] = packed[colour]; });
}

void Scaler::Axis::Build(int newIn, int newOut, bool newSmooth) {
  // The initial -1 sizes make the first call build.
  if (in == newIn && out == newOut && smooth == newSmooth) return;
  in = newIn;
  out = newOut;
  smooth = newSmooth;
  first.assign(out, 0);
  count.assign(out, 0);
  index.clear();
  weight.clear();
  for (int o = 0; o < out; ++o) {
    first[o] = int(index.size());
    if (!smooth) {
      // The source pixel under the output pixel's centre, (o + 1/2) * in / out, in whole numbers:
      // 2 pixels onto 3 gives 0, 1, 1.
      index.push_back(int((2 * std::int64_t(o) + 1) * in / (2 * std::int64_t(out))));
      weight.push_back(256);
      count[o] = 1;
      continue;
    }
    // The footprint of output pixel o is [a, b) in source pixels of `out`
    // units each; every source pixel it covers weighs by the part covered
    // (rounded on the running sum, so the weights add up to 256).
    const std::int64_t a = std::int64_t(o) * in, b = a + in;
    // Weight of the footprint from a up to `at`, rounded. With in 2 and out 3, pixel 1 covers [2,
    // 4): upTo(3) is 128 and upTo(4) is 256, so sources 0 and 1 weigh 128 each.
    auto upTo = [&](std::int64_t at) { return int(((at - a) * 256 + in / 2) / in); };
    for (std::int64_t i = a / out; i * out < b; ++i) {
      const int w = upTo(std::min(b, (i + 1) * out)) - upTo(std::max(a, i * out));
      // A sliver that rounds to nothing gets no tap; the running sum passes its share on, so the
      // total stays 256.
      if (w <= 0) continue;
      index.push_back(int(i));
      weight.push_back(w);
    }
    count[o] = int(index.size()) - first[o];
  }
}

namespace {

// Red and blue in one word, green in another: two lanes of 16 bits each,
// room for a channel times a weight of 256.
inline void Add(std::uint32_t p, int w, std::uint32_t* rb, std::uint32_t* g) {
  *rb += (p & 0xFF00FF) * std::uint32_t(w);
  *g += (p & 0x00FF00) * std::uint32_t(w);
}

// Adds a half to each lane before dropping the 8 weight bits. The largest lane, 255 * 256 + 128 =
// 65408, still fits 16 bits, so nothing carries into its neighbour.
inline std::uint32_t Mix(std::uint32_t rb, std::uint32_t g) {
  return (((rb + 0x800080) >> 8) & 0xFF00FF) | (((g + 0x008000) >> 8) & 0x00FF00);
}

// a weighing wa of 256, b the rest.
inline std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int wa) {
  std::uint32_t rb = 0, g = 0;
  Add(a, wa, &rb, &g);
  Add(b, 256 - wa, &rb, &g);
  return Mix(rb, g);
}

}  // namespace

// src rows lie w pixels apart without gaps; dst rows lie `pitch` pixels, not bytes, apart. Integer
// takes single taps like Nearest, since its whole factors come from the layout.
void Scaler::Scale(const std::uint32_t* src, int w, int h, std::uint32_t* dst, int outW, int outH,
                   int pitch, Scaling scaling) {
  const bool smooth = scaling == Scaling::Sharp;
  xs_.Build(w, outW, smooth);
  ys_.Build(h, outH, smooth);
  // Each source row once across, then the output rows from those.
  rows_.resize(std::size_t(h) * outW);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* in = src + std::size_t(y) * w;
    std::uint32_t* row = &rows_[std::size_t(y) * outW];
    for (int x = 0; x < outW; ++x) {
      const int f = xs_.first[x], n = xs_.count[x];
      // A lone tap weighs the full 256, so the pixel is copied unmixed.
      if (n == 1) {
        row[x] = in[xs_.index[f]];
      } else if (n == 2) {
        // Two taps add up to 256, so Blend needs only the first weight.
        row[x] = Blend(in[xs_.index[f]], in[xs_.index[f + 1]], xs_.weight[f]);
      } else {
        std::uint32_t rb = 0, g = 0;
        for (int t = f; t < f + n; ++t) Add(in[xs_.index[t]], xs_.weight[t], &rb, &g);
        row[x] = Mix(rb, g);
      }
    }
  }
  for (int y = 0; y < outH; ++y) {
    std::uint32_t* out = dst + std::size_t(y) * pitch;
    const int f = ys_.first[y], n = ys_.count[y];
    const std::uint32_t* a = &rows_[std::size_t(ys_.index[f]) * outW];
    if (n == 1) {
      std::memcpy(out, a, std::size_t(outW) * 4);
    } else if (n == 2) {
      const std::uint32_t* b = &rows_[std::size_t(ys_.index[f + 1]) * outW];
      const int wa = ys_.weight[f];
      for (int x = 0; x < outW; ++x) out[x] = Blend(a[x], b[x], wa);
    } else {
      for (int x = 0; x < outW; ++x) {
        std::uint32_t rb = 0, g = 0;
        for (int t = f; t < f + n; ++t) {
          Add(rows_[std::size_t(ys_.index[t]) * outW + x], ys_.weight[t], &rb, &g);
        }
        out[x] = Mix(rb, g);
      }
    }
  }
}

}  // namespace kel
