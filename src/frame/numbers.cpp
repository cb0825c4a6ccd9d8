/*
 * Checks the form of the text by hand before a library call converts it, then checks the range,
 * limits included; on failure *out is left untouched.
 */
#include "frame/numbers.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace kel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ParseDecimal(std::string_view s, double lo, double hi, double* out) {
  std::size_t i = 0, digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  }
  // A lone point has no digits and fails here, as does text left over after the number, such as
  // the e5 of 1e5.
  if (digits == 0 || i != s.size()) return false;
  // The text is checked above; strtod reads it (the page's C++ library has
  // no from_chars for floating point).
  const std::string text(s);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

bool ParseWhole(std::string_view s, long lo, long hi, long* out) {
  if (s.empty()) return false;
  for (char c : s) {
    // from_chars would accept a minus sign, so it has to be turned away before the conversion.
    if (!IsDigit(c)) return false;
  }
  long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || p != s.data() + s.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace kel
