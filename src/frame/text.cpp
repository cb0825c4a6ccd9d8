/*
 * Converts texts between UTF-8 and the game's code page 437 bytes, and cuts, pads and upper-cases
 * them. In code page 437 one byte is one character, so lengths and positions are plain byte
 * counts. Outward, Utf8 takes the bytes singly through Utf8Char, which encodes their kCodePage
 * entries with AppendUtf8.
 */
#include "frame/text.h"

#include <cstdint>

namespace kel {
namespace {

using text_detail::kCodePage;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Cp437(std::string_view utf8) {
  // A character takes at least one byte in UTF-8 and exactly one here, so the input's size is
  // always room enough.
  std::string out(utf8.size(), '\0');
  int missing = 0;
  out.resize(text_detail::ToCp437(utf8, out.data(), missing));
  return out;
}

std::string Utf8Char(unsigned char ch) {
  std::string out;
  // kCodePage has 0 for this byte, which would put a NUL into the output.
  if (ch == 0) {
    out += ' ';
  } else if (ch >= 0x20 && ch < 0x7F) {
    out += static_cast<char>(ch);
  } else {
    AppendUtf8(out, kCodePage[ch]);
  }
  return out;
}

std::string Utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) out += Utf8Char(static_cast<unsigned char>(ch));
  return out;
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

int Length(std::string_view s) { return static_cast<int>(s.size()); }

std::string Mid(std::string_view s, int start, int count) {
  // substr cuts an overlong count itself: Mid("HALLO", 4, 9) is "LO".
  if (start < 1 || count <= 0 || static_cast<std::size_t>(start) > s.size()) return {};
  return std::string(
      s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::string Spaces(int n) { return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' '); }

}  // namespace kel
