// The hero figure and the numbered animations built from it.
#pragma once

namespace kel {

// Selects VgaGraphics and draws the hero with its tail root at (x, y);
// every room passes 100 for y.
void DrawDino(double x, double y);

// Runs animation effect `number` (rounded); unknown numbers do nothing.
void PlayEffect(double number);

}  // namespace kel
