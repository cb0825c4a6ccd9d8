// What the bat hunt tests share: the trace's text events taken apart and
// grouped by pass (a pass ends with its Pause(1000)).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace kel::test {

// The texts printed in each pass, the last one possibly unfinished (the
// pass that ended the game).
inline std::vector<std::vector<Printed>> Passes(const Run& run) {
  std::vector<std::vector<Printed>> passes(1);
  for (const std::string& line : run.trace) {
    if (line == "pause\t1000") {
      passes.emplace_back();
    } else if (const auto p = AsPrinted(line)) {
      passes.back().push_back(*p);
    }
  }
  return passes;
}

// The prints of `text` in a pass.
inline std::vector<Printed> Find(const std::vector<Printed>& pass, std::string_view text) {
  std::vector<Printed> found;
  for (const Printed& p : pass) {
    if (p.text == text) found.push_back(p);
  }
  return found;
}

// The number printed after `label` in the pass's last status line; -1e9 if none.
inline double StatusValue(const std::vector<Printed>& pass, std::string_view label) {
  double value = -1e9;
  for (std::size_t i = 0; i + 1 < pass.size(); ++i) {
    if (pass[i].text == label) value = std::stod(pass[i + 1].text);
  }
  return value;
}

}  // namespace kel::test
