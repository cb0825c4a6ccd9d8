#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frame/text.h"
#include "rooms/editors_room_texts.h"
#include "speech_checks.h"
#include "test_support.h"

namespace kel {
namespace {

using namespace test;
using namespace editors_room;

// The room on a later entry, with the flags given.
RunSetup Entered(int hasMagazine = 0, int gaveMagazine = 0) {
  RunSetup setup;
  setup.before = [=] {
    game.editorsRoomVisited = 1;
    if (hasMagazine) game.hasMagazine = 1;
    if (gaveMagazine) game.gaveMagazine = 1;
  };
  return setup;
}

test::Run Enter(std::string_view keys, const RunSetup& setup) {
  return RunRoutine(EditorsRoom, keys, setup);
}

std::string Utf8Padded(std::string_view text, int width) {
  return Utf8(text) + std::string(width - Length(text), ' ');
}

int MenusShown(const test::Run& run) {
  int n = 0;
  for (const std::string& t : run.TextsAt(23, 21)) n += t == "NDE";
  return n;
}

const std::vector<std::string> kFirstVisitTunes{
    "l4mnd<a>mll8del4mnfl2el4d<a>mll8del4mnfl2e",
    "l8defgl4aaagb-",
    "l2al8defgl4al8aal4agb-l2a",
    "l8aaaa>ccl4cddl2c<l8aaaal4gg",
    "ffgl8agl2fel4fl8mlefmnl4g>c<afmll8efmnl4el2d.",
};

TEST(EditorsRoom, FirstVisitShowsTheCardThenPlaysFiveTunes) {
  const test::Run card = RunRoutine(EditorsRoom, "");
  EXPECT_EQ(RowText(card.screen, 9, 15, 12), "| GAME ON! |");
  EXPECT_TRUE(card.Tunes().empty());

  const test::Run run = RunRoutine(EditorsRoom, "ko");
  EXPECT_EQ(run.next, Room::MusicRoom);
  EXPECT_EQ(run.Tunes(), kFirstVisitTunes);
  EXPECT_EQ(run.Events("flag"), std::vector<std::string>{"editorsRoomVisited 1"});
  EXPECT_EQ(MenusShown(run), 1);
}

TEST(EditorsRoom, FirstVisitOncePerRun) {
  // Up and down again twice, then quit.
  const test::Run run = RunFrom(Room::EditorsRoom, "kououe");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Tunes(), kFirstVisitTunes);
  EXPECT_EQ(run.Events("room"), (std::vector<std::string>{"EditorsRoom", "MusicRoom", "EditorsRoom",
                                                          "MusicRoom", "EditorsRoom"}));
}

TEST(EditorsRoom, LaterEntryShowsTheRoomAtOnce) {
  const test::Run run = Enter("o", Entered());
  EXPECT_EQ(run.next, Room::MusicRoom);
  EXPECT_TRUE(run.Tunes().empty());
  EXPECT_EQ(run.Events("key").size(), 1u);
}

TEST(EditorsRoom, HotKeysInEitherCase) {
  struct Case {
    const char* keys;
    int exitCode;
    Room next;
  } cases[] = {
      {"o", -1, Room::MusicRoom},     {"O", -1, Room::MusicRoom}, {"r", -1, Room::CorridorGuard},
      {"R", -1, Room::CorridorGuard}, {"e", 0, Room::End},        {"E", 0, Room::End},
  };
  for (const Case& c : cases) {
    const test::Run run = Enter(c.keys, Entered());
    EXPECT_EQ(run.exitCode, c.exitCode) << c.keys;
    EXPECT_EQ(run.next, c.next) << c.keys;
  }
}

TEST(EditorsRoom, OtherKeysChangeNothing) {
  const test::Run before = Enter("", Entered());
  // {down} (code 0, then "P") counts as one key and matches nothing.
  const test::Run after = Enter("x1{enter}{down}X", Entered());
  EXPECT_EQ(after.exitCode, 3);
  EXPECT_EQ(after.screen.pixels, before.screen.pixels);
  EXPECT_EQ(MenusShown(after), 6);
  EXPECT_EQ(after.Events("flag"), before.Events("flag"));
  EXPECT_EQ(Enter("x1{enter}{down}Xo", Entered()).next, Room::MusicRoom);
}

TEST(EditorsRoom, Picture) {
  const test::Run run = Enter("", Entered());
  const Screen& s = run.screen;
  // The back wall's lower edge is open behind the editor, x 181 to 229.
  EXPECT_EQ(PixelAt(s, 180, 50), 15);
  for (int x : {181, 184, 200, 210, 220}) EXPECT_EQ(PixelAt(s, x, 50), 0) << x;
  EXPECT_EQ(PixelAt(s, 230, 50), 15);
  EXPECT_EQ(PixelAt(s, 100, 50), 15);
  // Lines that run off the screen are clipped, not lost.
  EXPECT_EQ(PixelAt(s, 243, 199), 15);  // corner of the room, to y 201
  EXPECT_EQ(PixelAt(s, 319, 115), 15);  // the box at the right edge
  bool ceiling = false;                 // ceiling edge, to x 321
  for (int y = 0; y <= 2; ++y) ceiling |= PixelAt(s, 319, y) == 15;
  EXPECT_TRUE(ceiling);
  // The board's stand is yellow, the editor white, the hero white.
  EXPECT_EQ(PixelAt(s, 25, 80), 14);
  EXPECT_EQ(PixelAt(s, 195, 30), 15);  // the head's left edge
  EXPECT_EQ(PixelAt(s, 54, 138), 15);  // hind sole
  EXPECT_EQ(RowText(s, 23, 1, 23), "OBEN RECHTS WUMBLI ENDE");
}

// ---- the talk ----

struct Variant {
  const char* name;
  std::span<const SpeechStep> steps;
  int extraKeys;  // key waits after the last box
};
const Variant kPraise{"praise", kPraiseTalk, 0};
const Variant kFirstMeeting{"first meeting", kFirstMeetingTalk, 1};
const Variant kCopyGivenAway{"copy given away", kCopyGivenAwayTalk, 0};

std::string TalkKeys(const Variant& v) {
  return "w" + Repeat("k", Boxes(v.steps).size() + v.extraKeys);
}

bool Shown(const test::Run& run, const Variant& v) {
  const SpeechStep& first = *Boxes(v.steps).front();
  for (const std::string& t : run.TextsAt(3, first.who.column)) {
    if (t == Utf8Padded(first.line1, first.width)) return true;
  }
  return false;
}

TEST(EditorsRoom, TalkVariantByFlags) {
  struct Case {
    int hasMagazine, gaveMagazine;
    const Variant* variant;
    int hasMagazineAfter;
  } cases[] = {
      {0, 0, &kFirstMeeting, 1},
      {1, 0, &kPraise, 1},
      {0, 1, &kCopyGivenAway, 0},
      {1, 1, &kPraise, 1},
  };
  for (const Case& c : cases) {
    const test::Run run = Enter(TalkKeys(*c.variant), Entered(c.hasMagazine, c.gaveMagazine));
    SCOPED_TRACE(c.variant->name);
    EXPECT_EQ(run.exitCode, 3);  // back at the menu, waiting
    for (const Variant* v : {&kPraise, &kFirstMeeting, &kCopyGivenAway}) {
      EXPECT_EQ(Shown(run, *v), v == c.variant) << v->name;
    }
    EXPECT_EQ(game.hasMagazine, c.hasMagazineAfter);
    EXPECT_EQ(game.gaveMagazine, c.gaveMagazine);
    EXPECT_EQ(MenusShown(run), 2);  // the room is drawn again after the talk
  }
}

TEST(EditorsRoom, FirstMeetingThenPraise) {
  const test::Run run = Enter(TalkKeys(kFirstMeeting) + TalkKeys(kPraise) + "e", Entered());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Shown(run, kFirstMeeting));
  EXPECT_TRUE(Shown(run, kPraise));
  EXPECT_EQ(run.Events("flag"),
            (std::vector<std::string>{"editorsRoomVisited 1", "hasMagazine 1"}));
  EXPECT_EQ(MenusShown(run), 3);
}

// The red message covers the start of the hero's last line; the rest of
// that line stays.
TEST(EditorsRoom, RedMessageOverTheHerosLastLine) {
  const test::Run run =
      Enter(TalkKeys(kFirstMeeting).substr(0, TalkKeys(kFirstMeeting).size() - 1), Entered());
  ASSERT_EQ(run.exitCode, 3);
  EXPECT_EQ(game.hasMagazine, 1);
  const SpeechStep& last = *Boxes(kFirstMeetingTalk).back();
  const std::string message(kGotMagazine);
  const std::string hero = Cp437(Utf8Padded(last.line1, last.width));
  const std::size_t covered = message.size() + 1 - last.who.column;
  EXPECT_EQ(RowText(run.screen, 3, 1, 10 + last.width - 1), message + Utf8(hero.substr(covered)));
  EXPECT_TRUE(run.Has(test::TextLine(3, 1, 4, message)));
}

TEST(EditorsRoom, CopyGivenAwayWipesTheHerosThanks) {
  const test::Run run = Enter(TalkKeys(kCopyGivenAway), Entered(0, 1));
  EXPECT_EQ(run.TextsAt(3, 10).back(), std::string(27, ' '));
}

// At every box of every talk rows 3 and 4 hold that box and nothing that an
// earlier box left behind.
TEST(EditorsRoom, BoxesLeaveNothingBehind) {
  struct Case {
    const Variant* variant;
    int hasMagazine, gaveMagazine;
  } cases[] = {{&kPraise, 1, 0}, {&kFirstMeeting, 0, 0}, {&kCopyGivenAway, 0, 1}};
  for (const Case& c : cases) {
    const auto boxes = Boxes(c.variant->steps);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      SCOPED_TRACE(std::string(c.variant->name) + " box " + std::to_string(i + 1));
      const test::Run run = Enter("w" + Repeat("k", i), Entered(c.hasMagazine, c.gaveMagazine));
      ASSERT_EQ(run.exitCode, 3);
      ExpectOnlyBox(run.screen, *boxes[i], 2, 39);
    }
  }
}

TEST(EditorsRoom, LinesFitTheirBoxes) {
  ExpectLinesFit("praise", kPraiseTalk);
  ExpectLinesFit("first meeting", kFirstMeetingTalk);
  ExpectLinesFit("copy given away", kCopyGivenAwayTalk);
}

}  // namespace
}  // namespace kel
