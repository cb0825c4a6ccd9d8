// Pictures as tables: lines and circle outlines, each in its own colour,
// drawn in table order.
#pragma once

#include <span>

#include "frame/services.h"

namespace kel {

struct Stroke {
  enum class Kind { Line, Circle } kind;
  double x1, y1;  // line: first point; circle: centre
  double x2, y2;  // line: second point; circle: x2 is the radius
  int colour;
};
constexpr Stroke Line(double x1, double y1, double x2, double y2, int colour) {
  return {Stroke::Kind::Line, x1, y1, x2, y2, colour};
}
constexpr Stroke Circle(double cx, double cy, double r, int colour) {
  return {Stroke::Kind::Circle, cx, cy, r, 0, colour};
}

inline void DrawStrokes(std::span<const Stroke> strokes) {
  for (const Stroke& s : strokes) {
    SetColor(s.colour);
    if (s.kind == Stroke::Kind::Line) {
      DrawLine(s.x1, s.y1, s.x2, s.y2);
    } else {
      DrawCircle(s.x1, s.y1, s.x2);
    }
  }
}

}  // namespace kel
