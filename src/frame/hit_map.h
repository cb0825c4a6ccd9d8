// What the picture up now accepts, and where: the menu's words and their
// hot keys, a numbered choice's options, "any key", a line being typed, the
// keys a pad offers. It travels with the picture to the backend, so that a
// click or a tap becomes the key it stands for; it is no part of the
// picture, the trace or the recording.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/backend.h"

namespace kel {

// A word on the picture that presses `key`: text cells, 1-based (in the
// graphics modes the cells of the 8x8 grid).
struct HitArea {
  int row = 0;
  int col = 0;
  int width = 0;
  Key key{};
  std::string label;  // code page 437, as printed
  bool operator==(const HitArea&) const = default;
  bool Holds(int r, int c) const { return r == row && c >= col && c < col + width; }
};

struct HitMap {
  std::vector<HitArea> areas;
  // Keys a pad offers besides the areas' (code page 437 characters).
  std::string keys;
  bool anyKey = false;  // a click elsewhere goes on: Space
  bool line = false;    // a line is being typed
  bool operator==(const HitMap&) const = default;
  bool Empty() const { return areas.empty() && keys.empty() && !anyKey && !line; }
};

inline constexpr Key kClickAnywhereKey{' ', 0};

// The key a click on the cell presses, if any.
std::optional<Key> ClickedKey(const HitMap& map, int row, int col);
// The area under the cell (for an outline), or null.
const HitArea* AreaAt(const HitMap& map, int row, int col);

}  // namespace kel
