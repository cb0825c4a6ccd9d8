// Lines, boxes, circles and points, clipped to the screen; the last point.
#include <algorithm>
#include <cmath>

#include "frame/frame_state.h"
#include "frame/services.h"
#include "frame/virtual_clock.h"

namespace kel {
namespace detail {

// Nearest whole pixel; anything far off the screen stays far off.
int Round(double v) {
  if (!(v > -1e7)) return -10000000;
  if (!(v < 1e7)) return 10000000;
  return static_cast<int>(NearestWhole(v));
}

// Narrows [lo, hi] to the steps i at which start + rate * i lies within
// [0, size), with a step of slack for rounding.
void Narrow(double start, double rate, double size, double& lo, double& hi) {
  if (rate == 0) {
    if (start < -0.5 || start >= size - 0.5) hi = lo - 1;
    return;
  }
  double a = (-0.5 - start) / rate, b = (size - 0.5 - start) / rate;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, std::floor(a) - 1);
  hi = std::min(hi, std::ceil(b) + 1);
}

// A line from whole-pixel end points, walked only where it is on the screen,
// so lines that end far off screen cost no more than visible ones.
void Line(double x1, double y1, double x2, double y2, int colour, unsigned style) {
  FrameState& st = S();
  st.lastX = x2, st.lastY = y2;
  if (st.screen.mode == Text80) return;
  if (!std::isfinite(x1 + y1 + x2 + y2)) return;
  // Beyond a million pixels doubles no longer count single steps: cut such
  // lines down to a box that size first (nearer lines are walked exactly).
  constexpr double kFar = 1e6;
  if (std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)}) > kFar) {
    double t0 = 0, t1 = 1;
    const double d[2] = {x2 - x1, y2 - y1}, p0[2] = {x1, y1};
    for (int a = 0; a < 2; ++a) {
      if (d[a] == 0) {
        if (std::fabs(p0[a]) > kFar) return;
        continue;
      }
      double ta = (-kFar - p0[a]) / d[a], tb = (kFar - p0[a]) / d[a];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta), t1 = std::min(t1, tb);
    }
    if (t0 > t1) return;
    // Only the far ends move; an end inside the box stays exact.
    if (t1 < 1) x2 = x1 + t1 * d[0], y2 = y1 + t1 * d[1];
    if (t0 > 0) x1 = x1 + t0 * d[0], y1 = y1 + t0 * d[1];
  }
  const double ax = std::round(x1), ay = std::round(y1), bx = std::round(x2), by = std::round(y2);
  const double steps = std::max(std::fabs(bx - ax), std::fabs(by - ay));
  if (steps == 0) {
    if (style & 0x8000u) SetPixel(Round(ax), Round(ay), colour);
    return;
  }
  const double rx = (bx - ax) / steps, ry = (by - ay) / steps;
  double lo = 0, hi = steps;
  Narrow(ax, rx, st.screen.width, lo, hi);
  Narrow(ay, ry, st.screen.height, lo, hi);
  // The narrowed range spans at most the screen and some slack; count it
  // with an integer, as a double step may vanish far from the start.
  const double first = std::max(lo, 0.0), last = std::min(hi, steps);
  if (first > last) return;
  const auto count = static_cast<long long>(last - first);
  for (long long k = 0; k <= count; ++k) {
    const double i = first + double(k);
    if (style != 0xFFFF) {
      const auto bit = static_cast<unsigned>(std::fmod(i, 16.0));
      if (!(style & (0x8000u >> bit))) continue;
    }
    SetPixel(Round(ax + rx * i), Round(ay + ry * i), colour);
  }
}

}  // namespace detail

using namespace detail;

void DrawLine(double x1, double y1, double x2, double y2) {
  Line(x1, y1, x2, y2, S().fg, 0xFFFF);
  DrawCall();
}

void DrawLine(double x1, double y1, double x2, double y2, int colour, unsigned style) {
  Line(x1, y1, x2, y2, colour, style & 0xFFFF);
  DrawCall();
}

void DrawBox(double x1, double y1, double x2, double y2) {
  const int c = S().fg;
  Line(x1, y1, x2, y1, c, 0xFFFF);
  Line(x2, y1, x2, y2, c, 0xFFFF);
  Line(x2, y2, x1, y2, c, 0xFFFF);
  Line(x1, y2, x1, y1, c, 0xFFFF);
  S().lastX = x2, S().lastY = y2;
  DrawCall();
}

void DrawCircle(double cx, double cy, double r) {
  FrameState& st = S();
  st.lastX = cx, st.lastY = cy;
  if (st.screen.mode != Text80) {
    const int rx = Round(std::max(0.0, r));
    const double ry = r * (st.screen.mode == CgaHires ? 107.0 : 213.0) / 256.0;
    const int x0 = Round(cx), y0 = Round(cy);
    const int c = st.fg;
    const int ryi = Round(ry);
    if (double(x0) + rx < 0 || double(x0) - rx >= st.screen.width || double(y0) + ryi < 0 ||
        double(y0) - ryi >= st.screen.height) {
      DrawCall();
      return;
    }
    // Walk the steeper half by y and the flatter half by x so the outline has no gaps.
    for (int dx = 0; dx <= rx; ++dx) {
      const double t = rx == 0 ? 0 : double(dx) / rx;
      const int dy = Round(ry * std::sqrt(std::max(0.0, 1 - t * t)));
      SetPixel(x0 + dx, y0 + dy, c), SetPixel(x0 - dx, y0 + dy, c);
      SetPixel(x0 + dx, y0 - dy, c), SetPixel(x0 - dx, y0 - dy, c);
    }
    for (int dy = 0; dy <= ryi; ++dy) {
      const double t = ry <= 0 ? 0 : std::min(1.0, double(dy) / ry);
      const int dx = Round(rx * std::sqrt(std::max(0.0, 1 - t * t)));
      SetPixel(x0 + dx, y0 + dy, c), SetPixel(x0 - dx, y0 + dy, c);
      SetPixel(x0 + dx, y0 - dy, c), SetPixel(x0 - dx, y0 - dy, c);
    }
  }
  DrawCall();
}

void PlotPoint(double x, double y) {
  S().lastX = x, S().lastY = y;
  SetPixel(Round(x), Round(y), S().fg);
  DrawCall();
}

Point LastPoint() { return {S().lastX, S().lastY}; }

}  // namespace kel
