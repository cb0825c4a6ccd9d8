// What the game learns by playing parts of itself offstage: a start past
// the intro, and the window's icon.
#include "game/offstage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/run_game.h"
#include "platform/headless/headless_backend.h"

namespace kel {
namespace {

// The trace of a whole run, time stamps removed, from the line `from` on.
std::vector<std::string> TraceFrom(const std::string& keys, const GameStart& start,
                                   const std::string& from) {
  std::vector<ScriptItem> items;
  ScriptError error;
  EXPECT_TRUE(ParseKeyScript(keys, &items, &error)) << error.message;
  std::ostringstream trace;
  FrameOptions options;
  options.trace = &trace;
  HeadlessBackend backend(std::move(items), {});
  RunGame(backend, options, nullptr, start);
  std::vector<std::string> lines;
  std::istringstream in(trace.str());
  bool on = false;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(line.find('\t') + 1);
    on = on || line == from;
    if (on) lines.push_back(line);
  }
  return lines;
}

TEST(SkipIntro, StartsInTheEditorsRoomAsTheIntroLeavesIt) {
  IntroEnd end;
  ASSERT_TRUE(IntroEndState(&end));
  EXPECT_EQ(end.next, Room::EditorsRoom);
  EXPECT_EQ(end.mode, VgaGraphics);
  EXPECT_NE(end.music, MusicState{}) << "the intro's tunes change the settings";

  // The same keys after the intro, with it and without it: the same room
  // from its first line to the end, tunes and their lengths included.
  const std::string intro = "k" + std::string(22, '1');  // title, 21 boxes, the choice
  const std::string after = "x{wait 2}e";
  const auto whole = TraceFrom(intro + after, {}, "room\tEditorsRoom");
  const auto skipped = TraceFrom(after, {.skipIntro = true}, "room\tEditorsRoom");
  ASSERT_GT(whole.size(), 10u);
  EXPECT_EQ(skipped, whole);
  EXPECT_EQ(whole.back(), "end\t0");
}

TEST(HeroIcon, TheFigureFillsARoundedSquareAtEverySize) {
  for (int size : {16, 32, 64, 128}) {
    const std::vector<std::uint32_t> icon = HeroIcon(size);
    ASSERT_EQ(icon.size(), std::size_t(size) * size);
    auto at = [&](int x, int y) { return icon[std::size_t(y) * size + x]; };
    EXPECT_EQ(at(0, 0), 0u) << size << ": the corners are clear";
    EXPECT_EQ(at(size - 1, size - 1), 0u) << size;
    EXPECT_EQ(at(size / 2, 1), 0xFF000000) << size << ": on black";
    int x0 = size, x1 = -1, y0 = size, y1 = -1;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (at(x, y) != 0xFFFFFFFF) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
    // The figure is wider than high: 80 % of the width, centred.
    EXPECT_NEAR(x1 - x0 + 1, 0.8 * size, 1.5) << size;
    EXPECT_NEAR(x0, size - 1 - x1, 1) << size;
    EXPECT_NEAR(y0, size - 1 - y1, 1) << size;
    EXPECT_LT(y1 - y0, x1 - x0) << size;
  }
}

}  // namespace
}  // namespace kel
