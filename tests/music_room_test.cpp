/*
 * Plays the music room headless with scripted keys and checks its flashing frame, its picture, its
 * hot keys and the talk at the television. The helpers read the recorded prints: the top edge of
 * the frame gives the sequence of colours, and the sign tells how often the room was drawn from
 * the start. A script without a closing key runs out with exit code 3 and leaves the picture of
 * that moment to look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "rooms/music_room_texts.h"
#include "speech_checks.h"
#include "test_support.h"

namespace kel {
namespace {

using namespace test;
using namespace music_room;

RunSetup WithMagazine(int hasMagazine) {
  RunSetup setup;
  // The lambda is called after this function has returned, so it must hold the argument by copy.
  // With 0 the flag is not touched at all, and no flag event is recorded.
  setup.before = [=] {
    if (hasMagazine) game.hasMagazine = 1;
  };
  return setup;
}

test::Run Enter(std::string_view keys, const RunSetup& setup = {}) {
  return RunRoutine(MusicRoom, keys, setup);
}

// The colour of every top edge of the frame, in the order drawn.
std::vector<int> FrameColours(const test::Run& run) {
  std::vector<int> colours;
  for (const test::Printed& p : run.Texts()) {
    // The upper left corner of the frame is printed anew with each step of the cycle, so this
    // position yields one colour per step.
    if (p.row == 2 && p.column == 9) colours.push_back(p.colour);
  }
  return colours;
}

int RoomStarts(const test::Run& run) {
  // The sign is printed once for each drawing of the room, while the frame around it is printed
  // over and over, so its count is the number of starts.
  return static_cast<int>(std::ranges::count(run.Texts(), test::Printed{3, 10, 4, "MUSIC-CENTER"}));
}

TEST(MusicRoom, FrameCyclesOneToFourteenThenTheRoomIsDrawnAgain) {
  // 3 seconds of polling: one whole cycle and part of the next.
  const test::Run run = Enter("{wait 3}e");
  EXPECT_EQ(run.exitCode, 0);
  const std::vector<int> colours = FrameColours(run);
  ASSERT_GT(colours.size(), 151u);
  // Colour 1 lasts 20 steps and the colours 2 to 14 last 10 each: 20 + 13 * 10 = 150. Entry 150 is
  // therefore the first of the next cycle and has colour 1 again.
  std::vector<int> cycle(20, 1);
  for (int k = 2; k <= 14; ++k) cycle.insert(cycle.end(), 10, k);
  EXPECT_EQ(std::vector<int>(colours.begin(), colours.begin() + 150), cycle);
  EXPECT_EQ(colours[150], 1);
  EXPECT_EQ(std::ranges::count(colours, 15), 0);
  EXPECT_EQ(RoomStarts(run), 2);
}

// Each pass of the cycle lasts its display frames, within one frame.
TEST(MusicRoom, TheCycleKeepsItsPace) {
  const test::Run run = Enter("{wait 10}e");
  std::vector<double> starts;
  for (const std::string& line : run.timedTrace) {
    // A timed line begins with its time in seconds; stod reads that number and stops at the first
    // character that does not belong to it.
    if (line.ends_with(test::TextLine(3, 10, 4, "MUSIC-CENTER"))) starts.push_back(std::stod(line));
  }
  ASSERT_GE(starts.size(), 3u);
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_NEAR(starts[i] - starts[i - 1], kFrameSteps * kFrameSeconds, kFrameSeconds + 0.02);
  }
}

TEST(MusicRoom, SignAndFrame) {
  const test::Run run = Enter("");
  const Screen& s = run.screen;
  EXPECT_EQ(RowText(s, 2, 9, 14), "--------------");
  EXPECT_EQ(RowText(s, 3, 9, 14), "-MUSIC-CENTER-");
  EXPECT_EQ(RowText(s, 4, 9, 14), "--------------");
  EXPECT_EQ(RoomStarts(run), 1);
  EXPECT_EQ(RowText(s, 23, 1, 28), "FERNSEHER UNTEN TOBRINK ENDE");
}

TEST(MusicRoom, Picture) {
  const test::Run run = Enter("");
  const Screen& s = run.screen;
  EXPECT_EQ(PixelAt(s, 319, 9), 15);   // the long line, clipped at the right edge
  EXPECT_EQ(PixelAt(s, 0, 55), 15);    // the short one at the left edge
  EXPECT_EQ(PixelAt(s, 90, 1), 15);    // the roof's top
  EXPECT_EQ(PixelAt(s, 197, 75), 1);   // TV screen
  EXPECT_EQ(PixelAt(s, 200, 75), 6);   // cabinet
  EXPECT_EQ(PixelAt(s, 210, 75), 14);  // on the cabinet's side
  EXPECT_EQ(PixelAt(s, 290, 80), 4);   // Tobrink's head
  EXPECT_EQ(PixelAt(s, 277, 140), 1);  // his leg
  EXPECT_EQ(PixelAt(s, 3, 110), 14);   // the box's stand
  EXPECT_EQ(PixelAt(s, 54, 138), 15);  // the hero's hind sole
}

TEST(MusicRoom, HotKeysInEitherCase) {
  // E ends the program with code 0, while U and T let the routine return the next room, which
  // leaves the exit code at -1.
  struct Case {
    const char* keys;
    int exitCode;
    Room next;
  } cases[] = {
      {"u", -1, Room::EditorsRoom},
      {"U", -1, Room::EditorsRoom},
      {"t", -1, Room::ClassmateScene},
      {"T", -1, Room::ClassmateScene},
      {"e", 0, Room::End},
      {"E", 0, Room::End},
  };
  for (const Case& c : cases) {
    const test::Run run = Enter(c.keys);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.keys;
    EXPECT_EQ(run.next, c.next) << c.keys;
  }
}

TEST(MusicRoom, DownClearsTheScreenTobrinkKeepsThePicture) {
  const test::Run down = Enter("u");
  EXPECT_EQ(std::ranges::count(down.screen.pixels, 0), 320 * 200);
  EXPECT_EQ(down.colour, 15);

  const test::Run tobrink = Enter("t");
  EXPECT_EQ(PixelAt(tobrink.screen, 319, 9), 15);
  EXPECT_EQ(RowText(tobrink.screen, 3, 10, 12), "MUSIC-CENTER");
}

TEST(MusicRoom, OtherKeysDrawTheRoomAgainAtOnce) {
  const test::Run run = Enter("{wait 1}x");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(RoomStarts(run), 2);
  const std::vector<int> colours = FrameColours(run);
  // The last colour belongs to the room's second start, so the one before it shows how far the
  // first cycle had come when the key arrived.
  EXPECT_GT(colours[colours.size() - 2], 1);  // the first cycle had got on
  EXPECT_EQ(colours.back(), 1);
  // A key without a character arrives as one two-character text.
  EXPECT_EQ(RoomStarts(Enter("{down}1")), 3);
}

TEST(MusicRoom, TvTalkWithTheNewspaper) {
  const auto boxes = Boxes(kTvTalk);
  // One key opens the talk, one closes each box, and the e then leaves the room that has been
  // drawn again.
  const test::Run run = Enter("f" + Repeat("k", boxes.size()) + "e", WithMagazine(1));
  EXPECT_EQ(run.exitCode, 0);
  for (const SpeechStep* box : boxes) {
    const std::vector<std::string> texts = run.TextsAt(3, box->who.column);
    // Row 3 at column 10 also holds the sign, so the box's line is searched among the texts there
    // and not compared with all of them.
    EXPECT_TRUE(std::ranges::any_of(texts, [&](const std::string& t) {
      return t.starts_with(Utf8(box->line1));
    })) << Utf8(box->line1);
  }
  // The only flag event is the one made by the setup, so the talk itself sets nothing.
  EXPECT_EQ(run.Events("flag"), std::vector<std::string>{"hasMagazine 1"});
  EXPECT_EQ(RoomStarts(run), 2);
}

TEST(MusicRoom, TvWithoutTheNewspaper) {
  const test::Run run = Enter("fkfke", WithMagazine(0));
  EXPECT_EQ(run.exitCode, 0);
  const std::vector<std::string> hero = run.TextsAt(3, 2);
  EXPECT_EQ(hero, std::vector<std::string>(2, "Was ist das bloß für ein Ding? "));
  EXPECT_EQ(run.TextsAt(3, 10).size(), 3u);  // only the sign, once per start
  EXPECT_TRUE(run.Events("flag").empty());
  EXPECT_EQ(RoomStarts(run), 3);
}

TEST(MusicRoom, TvBoxesLeaveNothingBehind) {
  const auto boxes = Boxes(kTvTalk);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE("box " + std::to_string(i + 1));
    // With i keys after the f, the run stops while box i, counted from 0, is still waiting, so its
    // picture can be checked before anything replaces it.
    const test::Run run = Enter("f" + Repeat("k", i), WithMagazine(1));
    ASSERT_EQ(run.exitCode, 3);
    ExpectOnlyBox(run.screen, *boxes[i], 2, 40);
  }
}

TEST(MusicRoom, LinesFitTheirBoxes) {
  ExpectLinesFit("TV", kTvTalk);
  ExpectLinesFit("TV, not understood", kTvWonder);
}

}  // namespace
}  // namespace kel
