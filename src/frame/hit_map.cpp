/*
 * Turns a clicked cell into a key: the first area holding it wins, then Space if any key will do.
 */
#include "frame/hit_map.h"

namespace kel {

const HitArea* AreaAt(const HitMap& map, int row, int col) {
  for (const HitArea& a : map.areas) {
    if (a.Holds(row, col)) return &a;
  }
  return nullptr;
}

std::optional<Key> ClickedKey(const HitMap& map, int row, int col) {
  if (const HitArea* a = AreaAt(map, row, col)) return a->key;
  if (map.anyKey) return kClickAnywhereKey;
  return std::nullopt;
}

}  // namespace kel
