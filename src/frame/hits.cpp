// Clicks on the picture: the hit map the frame keeps and hands the backend.
#include <algorithm>
#include <cctype>
#include <optional>

#include "frame/frame_state.h"
#include "frame/present.h"
#include "frame/services.h"

namespace kel {
namespace detail {

// Whether `sent` is the map SendHits would build now.
bool AlreadySent(const FrameState& st, bool line) {
  const HitMap& s = st.sent;
  if (s.line != line || s.anyKey != st.nextKey.anyKey) return false;
  // A pad's keys alone (a polling scene's round): one compare.
  if (s.areas.empty() && st.lastingAreas.empty() && st.nextKey.areas.empty() &&
      st.nextKey.keys.empty()) {
    return s.keys == st.modeKeys;
  }
  const std::size_t lasting = st.lastingAreas.size(), modeKeys = st.modeKeys.size();
  return s.line == line && s.anyKey == st.nextKey.anyKey &&
         s.areas.size() == lasting + st.nextKey.areas.size() &&
         std::equal(st.lastingAreas.begin(), st.lastingAreas.end(), s.areas.begin()) &&
         std::equal(st.nextKey.areas.begin(), st.nextKey.areas.end(),
                    s.areas.begin() + std::ptrdiff_t(lasting)) &&
         s.keys.size() == modeKeys + st.nextKey.keys.size() &&
         s.keys.compare(0, modeKeys, st.modeKeys) == 0 &&
         s.keys.compare(modeKeys, std::string::npos, st.nextKey.keys) == 0;
}

void SendHits(bool line) {
  FrameState& st = S();
  // A polling scene hands over the same map at every poll.
  if (AlreadySent(st, line)) return;
  HitMap map;
  map.areas = st.lastingAreas;
  map.areas.insert(map.areas.end(), st.nextKey.areas.begin(), st.nextKey.areas.end());
  map.keys = st.modeKeys + st.nextKey.keys;
  map.anyKey = st.nextKey.anyKey;
  map.line = line;
  if (map == st.sent) return;
  st.sent = map;
  B().Accepts(map);
}

void KeyWaitOver() { S().nextKey = HitMap{}; }

void CellsPrinted(int row, int col, std::string_view chars) {
  FrameState& st = S();
  if (st.capturing) {
    for (std::size_t i = 0; i < chars.size(); ++i) {
      st.printed.push_back({row, col + int(i), static_cast<unsigned char>(chars[i])});
    }
  }
  if (st.lastingAreas.empty() || chars.empty()) return;
  const int last = col + int(chars.size()) - 1;
  std::erase_if(st.lastingAreas, [&](const HitArea& a) {
    return a.row == row && a.width > 0 && a.col <= last && col < a.col + a.width;
  });
}

void HitsCleared(bool modeChanged) {
  S().lastingAreas.clear();
  if (modeChanged) S().modeKeys.clear();
}

namespace {

// Runs `print` and returns the cells it printed.
template <typename Print>
std::vector<FrameState::PrintedCell> Captured(Print print) {
  FrameState& st = S();
  st.capturing = true;
  st.printed.clear();
  print();
  st.capturing = false;
  return std::move(st.printed);
}

// The area of cells [from, to) of one row, its trailing blanks left out.
std::optional<HitArea> AreaOf(const std::vector<FrameState::PrintedCell>& cells, std::size_t from,
                              std::size_t to, Key key) {
  while (to > from && cells[to - 1].ch == ' ') --to;
  if (to <= from) return std::nullopt;
  HitArea a{cells[from].row, cells[from].col, 0, key, {}};
  for (std::size_t i = from; i < to && cells[i].row == a.row; ++i) {
    a.label += static_cast<char>(cells[i].ch);
    a.width = cells[i].col - a.col + 1;
  }
  return a;
}

}  // namespace

// The menu's words, each from its hot key to its last letter.
void OfferMenu(std::span<const MenuEntry> entries, const std::function<void()>& print) {
  const auto cells = Captured(print);
  std::size_t at = 0;
  std::vector<HitArea> areas;
  for (const MenuEntry& e : entries) {
    const std::size_t n = e.key.size() + e.rest.size();
    if (at + n > cells.size()) break;
    if (!e.key.empty()) {
      // The letter as typed without Shift; the menu takes either case.
      const auto letter =
          static_cast<std::uint8_t>(std::tolower(static_cast<unsigned char>(e.key[0])));
      if (auto a = AreaOf(cells, at, at + n, Key{letter, 0})) {
        areas.push_back(*a);
      }
    }
    at += n;
  }
  S().lastingAreas.insert(S().lastingAreas.end(), areas.begin(), areas.end());
}

// Each digit printed, with what follows it up to the next option, a comma
// or a closing mark: "1=Wegrennen", "4 Ich warte hier", "(1/2)".
void OfferDigits(std::string_view digits, const std::function<void()>& ask) {
  const auto cells = Captured(ask);
  HitMap& next = S().nextKey;
  auto isDigit = [&](unsigned char ch) {
    return ch != 0 && digits.find(static_cast<char>(ch)) != std::string_view::npos;
  };
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!isDigit(cells[i].ch)) continue;
    std::size_t end = i + 1;
    while (end < cells.size() && cells[end].row == cells[i].row &&
           cells[end].col == cells[end - 1].col + 1 && !isDigit(cells[end].ch) &&
           std::string_view(",/)?").find(static_cast<char>(cells[end].ch)) ==
               std::string_view::npos) {
      ++end;
    }
    if (auto a = AreaOf(cells, i, end, Key{cells[i].ch, 0})) next.areas.push_back(*a);
  }
  next.keys += digits;
}

}  // namespace detail

using namespace detail;

void OfferKey(int row, int col, int width, std::string_view key, std::string_view label) {
  if (key.empty() || width <= 0) return;
  HitMap& next = S().nextKey;
  next.areas.push_back(
      {row, col, width, Key{static_cast<std::uint8_t>(key[0]), 0}, std::string(label)});
  next.keys += key.substr(0, 1);
}

void OfferModeKeys(std::string_view keys) { S().modeKeys = keys; }

void GoOnWithAnyKey() { S().nextKey.anyKey = true; }

}  // namespace kel
