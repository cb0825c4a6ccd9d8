// The key script of headless runs: every character a key as typed,
// {name} and {name*N} for named keys ({enter}, {ctrl+a}, {code 28},
// {scan 101}: see NamedKey), {wait S} for S seconds without a key, {click
// ROW COL} for a click on a text cell (1-based; in the graphics modes a
// cell of the 8x8 grid), {{ for a literal brace, # at the start of a line
// for a comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/backend.h"

namespace kel {

struct ScriptItem {
  Key key{};
  double wait = -1;                // >= 0: seconds without a key instead of a key
  int clickRow = 0, clickCol = 0;  // > 0: a click instead of a key
  bool IsWait() const { return wait >= 0; }
  bool IsClick() const { return clickRow > 0; }
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// False with *error set on a bad line.
bool ParseKeyScript(std::string_view text, std::vector<ScriptItem>* items, ScriptError* error);

}  // namespace kel
