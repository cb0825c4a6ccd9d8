// Texts inside the game are std::string of code page 437 bytes. Source files
// write them as UTF-8 literals; this is the one place that converts.
#pragma once

#include <string>
#include <string_view>

namespace kel {

// UTF-8 to code page 437. Characters the code page lacks become '?'.
std::string Cp437(std::string_view utf8);
// Code page 437 to UTF-8 (for traces and messages).
std::string Utf8(std::string_view cp437);
// The UTF-8 encoding of one code page 437 byte.
std::string Utf8Char(unsigned char cp437);

inline std::string operator""_t(const char* s, std::size_t n) {
  return Cp437(std::string_view(s, n));
}

// Text operations on code page 437 texts.
std::string ToUpper(std::string_view s);  // a-z only
int Length(std::string_view s);
std::string Mid(std::string_view s, int start, int count);  // 1-based
std::string Spaces(int n);

}  // namespace kel
