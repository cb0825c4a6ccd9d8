/*
 * Turns the text of a key script into a flat list of keys and waits, line by line. The end of a
 * line presses nothing, so Enter has to be named in braces. Items are appended as they are read;
 * on the first error the line number is reported and those already added stay in the list.
 */
#include "platform/headless/key_script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "frame/key_names.h"

namespace kel {

namespace {

bool ParseCount(std::string_view s, long* out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  // The whole text must be the number. Zero is allowed and presses nothing; the upper bound keeps
  // one item from filling memory.
  return ec == std::errc{} && p == s.data() + s.size() && *out >= 0 && *out <= 1000000;
}

bool ParseSeconds(std::string_view s, double* out) {
  // strtod needs a terminating zero, which a view does not promise.
  std::string t(s);
  if (t.empty()) return false;
  char* end = nullptr;
  *out = std::strtod(t.c_str(), &end);
  // Refuses trailing text such as "1.5s", and the "inf" and "nan" that strtod accepts.
  return end == t.c_str() + t.size() && std::isfinite(*out) && *out >= 0 && *out <= 1e7;
}

}  // namespace

bool ParseKeyScript(std::string_view text, std::vector<ScriptItem>* items, ScriptError* error) {
  int lineNo = 0;
  auto fail = [&](std::string message) {
    *error = {lineNo, std::move(message)};
    return false;
  };
  while (!text.empty()) {
    ++lineNo;
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only in the first column; further on '#' is a key like others.
    if (!line.empty() && line.front() == '#') continue;
    std::size_t i = 0;
    while (i < line.size()) {
      if (line[i] == '{') {
        if (i + 1 < line.size() && line[i + 1] == '{') {
          items->push_back({Key{'{', 0}});
          i += 2;
          continue;
        }
        // Searched within this line, so braces cannot span two.
        const std::size_t close = line.find('}', i);
        if (close == std::string_view::npos) return fail("unclosed '{'");
        const std::string_view inner = line.substr(i + 1, close - i - 1);
        i = close + 1;
        if (inner.substr(0, 5) == "wait ") {
          double s = 0;
          if (!ParseSeconds(inner.substr(5), &s))
            return fail("bad wait: {" + std::string(inner) + "}");
          items->push_back({Key{}, s});
          continue;
        }
        std::string_view name = inner;
        long count = 1;
        // Split at the first '*': a name followed by *3 is pushed three times.
        if (const std::size_t star = inner.find('*'); star != std::string_view::npos) {
          name = inner.substr(0, star);
          if (!ParseCount(inner.substr(star + 1), &count)) {
            return fail("bad count: {" + std::string(inner) + "}");
          }
        }
        Key key;
        if (!NamedKey(name, &key)) return fail("unknown key name: {" + std::string(inner) + "}");
        for (long n = 0; n < count; ++n) items->push_back({key});
        continue;
      }
      const auto lead = static_cast<unsigned char>(line[i]);
      if (lead == '\t') {
        items->push_back({kTabKey});
        ++i;
        continue;
      }
      if (lead < 0x20 || lead == 0x7F) return fail("control character in script");
      const std::size_t len = Utf8Length(lead);
      // Checked before substr, which would quietly shorten a character cut off by the line's end.
      if (len == 0 || i + len > line.size()) return fail("bad UTF-8");
      const std::string_view ch = line.substr(i, len);
      const std::optional<Key> key = CharacterKey(ch);
      if (!key) return fail("character not on the keyboard: " + std::string(ch));
      items->push_back({*key});
      i += len;
    }
  }
  return true;
}

}  // namespace kel
