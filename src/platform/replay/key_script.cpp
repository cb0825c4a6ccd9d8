/*
 * Turns script text into ScriptItems in one pass, cutting it into lines and reading each from left
 * to right. Each brace form or single character appends to the caller's vector, and line ends add
 * nothing, so a typed Enter must be written as a name. The first thing that can't be read stops
 * the parse with the number of its line, and the items appended before it stay in the vector.
 */
#include "platform/replay/key_script.h"

#include <optional>

#include "frame/frame.h"
#include "frame/key_names.h"
#include "frame/numbers.h"

namespace kel {

namespace {

constexpr long kMaxCount = 1000000;
// Keys and waits of a whole script, so that repeats cannot run away.
constexpr std::size_t kMaxItems = 1000000;
// A recording writes a longer time as several.
constexpr double kMaxWaitSeconds = kLongestWait;

bool ParseCount(std::string_view s, long* out) { return ParseWhole(s, 0, kMaxCount, out); }

// The bound lies far above kMaxWaitSeconds so that a wait that is merely too long still parses and
// gets its own message below.
bool ParseSeconds(std::string_view s, double* out) { return ParseDecimal(s, 0, 1e300, out); }

}  // namespace

// Appends without clearing, so a caller that wants only this text's items must empty the vector
// first. Empty text succeeds and adds nothing.
bool ParseKeyScript(std::string_view text, std::vector<ScriptItem>* items, ScriptError* error) {
  int lineNo = 0;
  auto fail = [&](std::string message) {
    *error = {lineNo, std::move(message)};
    return false;
  };
  // A byte-order mark, as some editors write one.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // The limit is on what this call adds, not on what the vector already held.
  const std::size_t before = items->size();
  auto tooMany = [&] { return items->size() - before > kMaxItems; };
  const std::string tooManyText = "more than " + std::to_string(kMaxItems) + " keys and waits";
  while (!text.empty()) {
    // Comments and blank lines count too, so the number in an error matches the line in the text.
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
          if (tooMany()) return fail(tooManyText);
          i += 2;
          continue;
        }
        // Looked for within the line only: a {name} can't run on into the next one.
        const std::size_t close = line.find('}', i);
        if (close == std::string_view::npos) return fail("unclosed '{'");
        const std::string_view inner = line.substr(i + 1, close - i - 1);
        i = close + 1;
        if (inner.substr(0, 5) == "wait ") {
          double s = 0;
          if (!ParseSeconds(inner.substr(5), &s))
            return fail("bad wait: {" + std::string(inner) + "}");
          if (s > kMaxWaitSeconds) {
            return fail("a wait is at most 24 hours (86400 s): {" + std::string(inner) + "}");
          }
          items->push_back({Key{}, s});
          if (tooMany()) return fail(tooManyText);
          continue;
        }
        if (inner.substr(0, 6) == "click ") {
          const std::string_view where = inner.substr(6);
          const std::size_t blank = where.find(' ');
          long row = 0, col = 0;
          if (blank == std::string_view::npos || !ParseWhole(where.substr(0, blank), 1, 25, &row) ||
              !ParseWhole(where.substr(blank + 1), 1, 80, &col)) {
            return fail("bad click (row 1-25, column 1-80): {" + std::string(inner) + "}");
          }
          ScriptItem click;
          click.clickRow = int(row);
          click.clickCol = int(col);
          items->push_back(click);
          if (tooMany()) return fail(tooManyText);
          continue;
        }
        std::string_view name = inner;
        long count = 1;
        // {enter*3} splits at the star into "enter" and 3. A count of 0 adds no key, but the name
        // must still be known.
        if (const std::size_t star = inner.find('*'); star != std::string_view::npos) {
          name = inner.substr(0, star);
          if (!ParseCount(inner.substr(star + 1), &count)) {
            return fail("bad count: {" + std::string(inner) + "}");
          }
        }
        Key key;
        if (!NamedKey(name, &key)) return fail("unknown key name: {" + std::string(inner) + "}");
        // Checked before the loop, unlike the single items: with 999,999 items added, {enter*2}
        // would make 1,000,001 and fails with neither key appended.
        if (items->size() - before + static_cast<std::size_t>(count) > kMaxItems) {
          return fail(tooManyText);
        }
        for (long n = 0; n < count; ++n) items->push_back({key});
        continue;
      }
      const auto lead = static_cast<unsigned char>(line[i]);
      if (lead == '\t') {
        items->push_back({kTabKey});
        if (tooMany()) return fail(tooManyText);
        ++i;
        continue;
      }
      // Tab was taken above, so it is the one control character that passes; a carriage return
      // inside a line ends up here.
      if (lead < 0x20 || lead == 0x7F) return fail("control character in script");
      const std::size_t len = Utf8Length(lead);
      if (len == 0 || i + len > line.size()) return fail("bad UTF-8");
      const std::string_view ch = line.substr(i, len);
      const std::optional<Key> key = CharacterKey(ch);
      if (!key) return fail("character not on the keyboard: " + std::string(ch));
      items->push_back({*key});
      if (tooMany()) return fail(tooManyText);
      i += len;
    }
  }
  return true;
}

}  // namespace kel
