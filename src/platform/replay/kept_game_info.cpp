// What the list of kept games knows without a file: a recording read,
// which game gives way, one found by number or name. The page uses these
// too.
#include <algorithm>
#include <cctype>

#include "frame/frame.h"
#include "platform/replay/kept_games.h"
#include "platform/replay/key_script.h"

namespace kel {
namespace {

// A recording's checkpoint line: the room, then its flags.
void ReadCheckpoint(std::string_view line, KeptGameInfo* info) {
  if (!line.starts_with(kCheckpointLine)) return;
  line.remove_prefix(kCheckpointLine.size());
  const std::size_t from = line.find_first_not_of(' ');
  if (from == std::string_view::npos) return;
  line.remove_prefix(from);
  info->room = std::string(line.substr(0, line.find(' ')));
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

KeptGameInfo ReadKeptGameInfo(std::string_view recording) {
  KeptGameInfo info;
  std::size_t at = 0;
  while (at < recording.size()) {
    std::size_t end = recording.find('\n', at);
    if (end == std::string_view::npos) end = recording.size();
    const std::string_view line = recording.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    if (line.front() == '#') {
      ReadCheckpoint(line, &info);
      continue;
    }
    // Line by line, so a line cut short spoils nothing before it.
    std::vector<ScriptItem> items;
    ScriptError error;
    if (!ParseKeyScript(line, &items, &error)) continue;
    for (const ScriptItem& item : items) {
      if (item.IsWait()) {
        info.played += item.wait;
      } else {
        info.anyKey = true;
      }
    }
  }
  return info;
}

int GivesWay(const std::vector<KeptGame>& games) {
  for (int n = 1; n <= kKeptGames; ++n) {
    if (std::none_of(games.begin(), games.end(), [n](const KeptGame& g) { return g.number == n; }))
      return n;
  }
  const KeptGame* best = nullptr;
  for (const KeptGame& g : games) {
    if (g.busy) continue;
    const bool better =
        !best || (g.finished != best->finished
                      ? g.finished
                      : g.lastPlayed < best->lastPlayed ||
                            (g.lastPlayed == best->lastPlayed && g.number < best->number));
    if (better) best = &g;
  }
  return best ? best->number : 0;
}

const KeptGame* FindKeptGame(const std::vector<KeptGame>& games, std::string_view numberOrName) {
  for (const KeptGame& g : games) {
    if (numberOrName == std::to_string(g.number)) return &g;
  }
  for (const KeptGame& g : games) {
    if (!g.name.empty() && SameText(g.name, numberOrName)) return &g;
  }
  return nullptr;
}

}  // namespace kel
