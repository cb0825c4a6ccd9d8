// Numbers as people type them in options, key scripts and settings: plain
// decimal only (no sign, no exponent, no hex, no blanks).
#pragma once

#include <string_view>

namespace kel {

// Digits with at most one point among them ("2", "0.25", ".5", "12.").
bool ParseDecimal(std::string_view s, double lo, double hi, double* out);
// Digits only.
bool ParseWhole(std::string_view s, long lo, long hi, long* out);

}  // namespace kel
