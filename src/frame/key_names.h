// The names of keys without a printable character, as key scripts and
// traces write them ({enter}, {up}, {f1}): one table for both directions.
#pragma once

#include <span>
#include <string_view>

#include "frame/backend.h"

namespace kel {

struct KeyNameEntry {
  std::string_view name;
  Key key;
};

std::span<const KeyNameEntry> KeyNames();

// The key of a name, ignoring case ("Enter" = "enter"); false if unknown.
bool NamedKey(std::string_view name, Key* key);

}  // namespace kel
