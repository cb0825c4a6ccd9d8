#include "platform/replay/recording.h"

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

}  // namespace

std::string RecordedVersion(std::string_view text) {
  if (!text.starts_with(kHeader)) return {};
  text.remove_prefix(kHeader.size());
  const std::size_t end = text.find_first_of(":\n");
  return std::string(text.substr(0, end == std::string_view::npos ? text.size() : end));
}

RecordingCheck ReadRecording(std::string_view text, std::string_view version, Recording* out,
                             std::string* why) {
  *out = {};
  if (const std::string v = RecordedVersion(text); !v.empty() && v != version) {
    *why = "recorded by kelmoro " + v + ", this is " + std::string(version);
    return RecordingCheck::OtherVersion;
  }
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
    return RecordingCheck::BadLine;
  }
  std::vector<ScriptItem> last;
  Parses(std::string_view(out->text).substr(lastLine), &last, &error);
  for (const ScriptItem& item : last) out->endsInLine |= !item.IsWait();
  return RecordingCheck::Fine;
}

}  // namespace kel
