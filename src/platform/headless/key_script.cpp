#include "platform/headless/key_script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "frame/text.h"

namespace kel {
namespace {

// Names are matched in any case: {Enter} is {enter}.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool NamedKey(std::string_view given, Key* key) {
  const std::string name = Lower(given);
  struct Named {
    std::string_view name;
    Key key;
  };
  static constexpr Named kNames[] = {
      {"enter", {13, 0}}, {"space", {32, 0}}, {"backspace", {8, 0}}, {"esc", {27, 0}},
      {"tab", {9, 0}},    {"up", {0, 72}},    {"down", {0, 80}},     {"left", {0, 75}},
      {"right", {0, 77}}, {"home", {0, 71}},  {"end", {0, 79}},      {"pgup", {0, 73}},
      {"pgdn", {0, 81}},  {"ins", {0, 82}},   {"del", {0, 83}},      {"f1", {0, 59}},
      {"f2", {0, 60}},    {"f3", {0, 61}},    {"f4", {0, 62}},       {"f5", {0, 63}},
      {"f6", {0, 64}},    {"f7", {0, 65}},    {"f8", {0, 66}},       {"f9", {0, 67}},
      {"f10", {0, 68}},   {"f11", {0, 133}},  {"f12", {0, 134}},
  };
  for (const Named& n : kNames) {
    if (n.name == name) {
      *key = n.key;
      return true;
    }
  }
  return false;
}

namespace {

bool ParseCount(std::string_view s, long* out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc{} && p == s.data() + s.size() && *out >= 0 && *out <= 1000000;
}

bool ParseSeconds(std::string_view s, double* out) {
  std::string t(s);
  if (t.empty()) return false;
  char* end = nullptr;
  *out = std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size() && std::isfinite(*out) && *out >= 0 && *out <= 1e7;
}

int Utf8Length(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 0;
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
    if (!line.empty() && line.front() == '#') continue;
    std::size_t i = 0;
    while (i < line.size()) {
      if (line[i] == '{') {
        if (i + 1 < line.size() && line[i + 1] == '{') {
          items->push_back({Key{'{', 0}});
          i += 2;
          continue;
        }
        const std::size_t close = line.find('}', i);
        if (close == std::string_view::npos) return fail("unclosed '{'");
        const std::string_view inner = line.substr(i + 1, close - i - 1);
        i = close + 1;
        if (Lower(inner.substr(0, 5)) == "wait ") {
          double s = 0;
          if (!ParseSeconds(inner.substr(5), &s))
            return fail("bad wait: {" + std::string(inner) + "}");
          items->push_back({Key{}, s});
          continue;
        }
        std::string_view name = inner;
        long count = 1;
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
      const int len = Utf8Length(static_cast<unsigned char>(line[i]));
      if (len == 0 || i + len > line.size()) return fail("bad UTF-8");
      const std::string_view ch = line.substr(i, static_cast<std::size_t>(len));
      const std::string cp = Cp437(ch);
      if (cp.size() != 1 || (cp == "?" && ch != "?")) {
        return fail("character not on the keyboard: " + std::string(ch));
      }
      const auto code = static_cast<unsigned char>(cp[0]);
      if (code < 32 && code != 9) return fail("control character in script");
      items->push_back({Key{code, 0}});
      i += static_cast<std::size_t>(len);
    }
  }
  return true;
}

}  // namespace kel
