// The hero: a small dinosaur in outline, facing right.
#include "frame/services.h"
#include "stage/figures.h"

namespace kel {
namespace {

// A point of the outline: x + dx on a fixed row, or the tail root (x, y).
struct DinoPoint {
  float dx;
  float row;  // kTailRoot: the caller's y
};
constexpr float kTailRoot = -1;

struct DinoLine {
  DinoPoint from, to;
};

// In drawing order. Lines 7, 13, 16 and 20 start a little apart from the
// end of the line before them.
constexpr DinoLine kDinoLines[] = {
    {{0, kTailRoot}, {-50, 120}},  // tail, upper edge
    {{-50, 120}, {-2, 110}},       // tail, lower edge
    {{-2, 110}, {-6, 136}},        // hind leg, back
    {{-6, 136}, {-4, 138}},        // hind heel
    {{-4, 138}, {4, 138}},         // hind sole
    {{4, 138}, {6, 110}},          // hind leg, front
    {{4, 116}, {10, 138}},         // front leg, back
    {{10, 138}, {16, 138}},        // front sole
    {{16, 138}, {14, 134}},        // front toe
    {{14, 134}, {15, 110}},        // front leg, front
    {{15, 110}, {18, 106}},        // belly
    {{18, 106}, {20, 100}},        // chest
    {{20, 101}, {30, 110}},        // arm, upper edge
    {{30, 110}, {29, 108}},        // hand
    {{29, 108}, {24, 100}},        // arm, lower edge
    {{25, 101}, {34, 98}},         // throat
    {{34, 98}, {40, 97}},          // lower jaw
    {{40, 97}, {50, 96}},          // lower jaw to the snout
    {{50, 96}, {42, 88}},          // upper jaw
    {{43, 89}, {36, 88}},          // top of the snout
    {{36, 88}, {34, 86}},          // brow
    {{34, 86}, {20, 87}},          // top of the head
    {{20, 87}, {14, 90}},          // back of the head
    {{14, 90}, {10, 94}},          // nape
    {{10, 94}, {2, 106}},          // back of the neck
    {{0, kTailRoot}, {10, 96}},    // back
};

}  // namespace

void DrawDino(double x, double y) {
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  auto px = [&](const DinoPoint& p) { return fx + p.dx; };
  auto py = [&](const DinoPoint& p) { return p.row == kTailRoot ? fy : p.row; };

  SetScreenMode(VgaGraphics);
  PlotPoint(fx, fy);
  for (const DinoLine& line : kDinoLines) {
    DrawLine(px(line.from), py(line.from), px(line.to), py(line.to));
  }
}

}  // namespace kel
