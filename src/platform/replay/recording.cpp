#include "platform/replay/recording.h"

#include <algorithm>

#include "frame/frame.h"

namespace kel {
namespace {

constexpr std::string_view kHeader = "# kelmoro ";

bool Parses(std::string_view text, std::vector<ScriptItem>* items, ScriptError* error) {
  items->clear();
  return ParseKeyScript(text, items, error);
}

// A cut in the middle of a character or a {name}: back to the last whole
// key. Returns the length of `line` that is kept, or npos when the line is
// broken elsewhere.
std::size_t WholeKeys(std::string_view line) {
  std::vector<ScriptItem> items;
  ScriptError error;
  if (!line.empty() && line.front() == '#') return 0;  // a header cut short
  // An unfinished UTF-8 character at the end.
  std::size_t end = line.size();
  for (std::size_t back = 1; back <= 3 && back <= end; ++back) {
    const auto b = static_cast<unsigned char>(line[end - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (need > back) end -= back;
    break;
  }
  line = line.substr(0, end);
  if (Parses(line, &items, &error)) return end;
  // An unclosed {name} or {wait S} at the end.
  const std::size_t open = line.rfind('{');
  if (open != std::string_view::npos && line.find('}', open) == std::string_view::npos &&
      Parses(line.substr(0, open), &items, &error)) {
    return open;
  }
  return std::string_view::npos;
}

// The checkpoint lines, each with the keys of the text before it (parsed a
// stretch at a time, so the whole text is read once).
void FindCheckpoints(Recording* rec) {
  const std::string_view text = rec->text;
  std::size_t keys = 0, counted = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(at, end - at);
    if (line.starts_with(kCheckpointLine)) {
      std::vector<ScriptItem> items;
      ScriptError error;
      Parses(text.substr(counted, at - counted), &items, &error);
      for (const ScriptItem& item : items) keys += item.IsWait() ? 0 : 1;
      counted = end;
      line.remove_prefix(kCheckpointLine.size());
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      rec->checkpoints.push_back({keys, std::string(line), end});
    }
    at = end;
  }
}

}  // namespace

std::string RecordedVersion(std::string_view text) {
  if (!text.starts_with(kHeader)) return {};
  text.remove_prefix(kHeader.size());
  const std::size_t end = text.find_first_of(":\n");
  return std::string(text.substr(0, end == std::string_view::npos ? text.size() : end));
}

bool ReadRecording(std::string_view text, Recording* out, std::string* why) {
  *out = {};
  const std::size_t lastLine = text.rfind('\n') + 1;  // 0 without a line end
  std::size_t keep = text.size();
  if (lastLine < text.size()) {
    const std::size_t whole = WholeKeys(text.substr(lastLine));
    if (whole != std::string_view::npos) keep = lastLine + whole;
  }
  out->text = std::string(text.substr(0, keep));
  ScriptError error;
  if (!Parses(out->text, &out->items, &error)) {
    *why = "line " + std::to_string(error.line) + ": " + error.message;
    return false;
  }
  std::vector<ScriptItem> last;
  Parses(std::string_view(out->text).substr(std::min(lastLine, out->text.size())), &last, &error);
  for (const ScriptItem& item : last) out->endsInLine |= !item.IsWait();
  FindCheckpoints(out);
  return true;
}

bool Recording::HasKeys() const {
  return std::any_of(items.begin(), items.end(), [](const ScriptItem& i) { return !i.IsWait(); });
}

Recording Recording::UpTo(std::size_t i) const {
  Recording cut;
  const Checkpoint& at = checkpoints.at(i);
  cut.text = text.substr(0, at.end);
  cut.checkpoints.assign(checkpoints.begin(), checkpoints.begin() + static_cast<long>(i) + 1);
  ScriptError error;
  Parses(cut.text, &cut.items, &error);
  return cut;
}

}  // namespace kel
