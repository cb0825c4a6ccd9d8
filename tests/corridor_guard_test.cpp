#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/services.h"
#include "platform/replay/key_script.h"
#include "test_support.h"

namespace kel {
namespace {

using test::CellInk;
using test::ExpectDots;
using test::PixelAt;
using test::RowText;
using test::RunRoutine;
using test::TextLine;

// Keys for the whole opening talk (ten boxes), and what each answer takes
// until the scene hands over (or the choice comes back, for "2").
constexpr std::string_view kOpening = "oooooooooo";
constexpr std::string_view kThreat = "4tttt";
constexpr std::string_view kBeg = "2bbb";
constexpr std::string_view kSameBlood = "1ssss";
constexpr std::string_view kFire = "3fffffff";

std::string Keys(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

const std::string kBegLine = TextLine(3, 2, 3, "Bitte, bitte, laß mich doch   ");
const std::string kOpeningLine = TextLine(3, 2, 3, "Was ist denn das schon wieder ");
const test::Printed kGotIt{3, 1, 4, "Kelmoro hat das Mini-Diktiergerät!"};

// ---- Hand-overs and flags ----

struct PathCase {
  const char* name;
  std::string keys;  // after the opening
  Room next;
  int hasDictaphone;
  int begs;      // how often the hero begs
  bool cleared;  // the screen is left black
  int colour;    // the colour left set
};

TEST(CorridorGuard, EachAnswerEndsWhereItShouldAndTouchesOnlyTheDictaphone) {
  const PathCase cases[] = {
      {"threat", Keys({kThreat}), Room::EditorsRoom, 0, 0, true, 15},
      {"same blood", Keys({kSameBlood}), Room::EditorsRoom, 0, 0, true, 15},
      {"fire", Keys({kFire}), Room::ComputerRoom, 1, 0, false, 4},
      {"beg twice, then threat", Keys({kBeg, kBeg, kThreat}), Room::EditorsRoom, 0, 2, true, 15},
      {"beg, then fire", Keys({kBeg, kFire}), Room::ComputerRoom, 1, 1, false, 4},
      {"other keys, then same blood", Keys({"05a9Z{enter}", kSameBlood}), Room::EditorsRoom, 0, 0,
       true, 15},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string keys = Keys({kOpening, c.keys});
    int flag = -1;
    const test::Run run = RunRoutine(
        [&] {
          const Room next = CorridorGuard();
          flag = game.hasDictaphone;
          return next;
        },
        keys);
    ASSERT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.next, c.next);
    EXPECT_EQ(flag, c.hasDictaphone);
    // Every key of the script was taken, none more.
    std::vector<ScriptItem> items;
    ScriptError err;
    ASSERT_TRUE(ParseKeyScript(keys, &items, &err));
    EXPECT_EQ(run.Events("key").size(), items.size());
    EXPECT_EQ(run.Count(kBegLine), c.begs);
    EXPECT_EQ(run.colour, c.colour);
    EXPECT_EQ(std::all_of(run.screen.pixels.begin(), run.screen.pixels.end(),
                          [](std::uint8_t p) { return p == 0; }),
              c.cleared);
    const std::vector<std::string> flags = run.Events("flag");
    if (c.hasDictaphone) {
      EXPECT_EQ(flags, std::vector<std::string>{"hasDictaphone 1"});
    } else {
      EXPECT_TRUE(flags.empty());
    }
  }
}

TEST(CorridorGuard, TheDictaphoneIsTakenAfterTheRedMessagesKey) {
  const test::Run run = RunRoutine(CorridorGuard, Keys({kOpening, kFire}));
  const int message = run.IndexOf(TextLine(kGotIt));
  ASSERT_GE(message, 0);
  // The hero's four boxes come first, the last of them wiped.
  const int lastBox = run.IndexOf(TextLine(4, 2, 3, "Flurwächter wiederfinde!      "));
  ASSERT_GE(lastBox, 0);
  EXPECT_LT(lastBox, message);
  ASSERT_EQ(int(run.trace.size()), message + 3);
  EXPECT_EQ(run.trace[message + 1].rfind("key\t", 0), 0u);
  EXPECT_EQ(run.trace[message + 2], "flag\thasDictaphone 1");
}

TEST(CorridorGuard, OnceTheGuardHasFledTheCorridorIsPassedAtOnce) {
  // Straight in with the dictaphone: no key, no text, the screen as it was.
  test::RunSetup setup;
  setup.before = [] {
    SetColor(2);
    DrawBox(10, 10, 300, 190);
    game.hasDictaphone = 1;
  };
  const test::Run skipped = RunRoutine(CorridorGuard, "", setup);
  EXPECT_EQ(skipped.exitCode, -1);
  EXPECT_EQ(skipped.next, Room::ComputerRoom);
  EXPECT_EQ(skipped.trace, std::vector<std::string>{"flag\thasDictaphone 1"});
  EXPECT_EQ(PixelAt(skipped.screen, 10, 10), 2);
  EXPECT_EQ(PixelAt(skipped.screen, 300, 190), 2);
  EXPECT_EQ(PixelAt(skipped.screen, 50, 138), 0);   // no hero
  EXPECT_EQ(PixelAt(skipped.screen, 100, 150), 0);  // no floor

  // After the flight within one run: the second entry takes nothing either.
  const test::Run run = RunRoutine(
      [&] {
        CorridorGuard();
        return CorridorGuard();
      },
      Keys({kOpening, kFire}));
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.next, Room::ComputerRoom);
  EXPECT_EQ(run.IndexOf("flag\thasDictaphone 1") + 1, int(run.trace.size()));
}

TEST(CorridorGuard, AfterAFailedAnswerTheWholeSceneStartsAgain) {
  for (std::string_view answer : {kThreat, kSameBlood}) {
    SCOPED_TRACE(std::string(answer));
    const test::Run run = RunRoutine(
        [] {
          EXPECT_EQ(CorridorGuard(), Room::EditorsRoom);
          return CorridorGuard();
        },
        Keys({kOpening, answer, kOpening, kFire}));
    EXPECT_EQ(run.next, Room::ComputerRoom);
    EXPECT_EQ(run.Count(kOpeningLine), 2);
  }
}

// ---- The choice ----

std::vector<std::string> TextAfter(const test::Run& run, int from, int n) {
  std::vector<std::string> out;
  for (int i = from; i < int(run.trace.size()) && int(out.size()) < n; ++i) {
    if (run.trace[i].rfind("text\t", 0) == 0) out.push_back(run.trace[i]);
  }
  return out;
}

const std::vector<std::string> kChoice = {
    TextLine(23, 1, 14, "4 "), TextLine(23, 3, 4, "Ich hetze die Lehrer auf dich!       "),
    TextLine(22, 1, 14, "3 "), TextLine(22, 3, 4, "Die Schule brennt! Hilfe!            "),
    TextLine(21, 1, 14, "2 "), TextLine(21, 3, 4, "Bitte, BITTE!!!                      "),
    TextLine(20, 1, 14, "1 "), TextLine(20, 3, 4, "Dann darfst du aber auch nicht durch!"),
};

TEST(CorridorGuard, TheChoiceIsPrintedBottomUpAndReadsTopDown) {
  const test::Run run = RunRoutine(CorridorGuard, kOpening);
  ASSERT_EQ(run.exitCode, 3);  // waiting at the choice
  int afterOpening = -1;
  for (int i = 0; i < 10; ++i) afterOpening = run.IndexOf("key\to", afterOpening + 1);
  ASSERT_GE(afterOpening, 0);
  // The wipe of the guard's last line, then the four answers.
  const std::vector<std::string> printed = TextAfter(run, afterOpening, 9);
  ASSERT_EQ(printed.size(), 9u);
  EXPECT_EQ(printed[0], TextLine(3, 10, 14, std::string(30, ' ')));
  EXPECT_EQ(std::vector<std::string>(printed.begin() + 1, printed.end()), kChoice);

  EXPECT_EQ(RowText(run.screen, 20), "1 Dann darfst du aber auch nicht durch! ");
  EXPECT_EQ(RowText(run.screen, 21), "2 Bitte, BITTE!!!                       ");
  EXPECT_EQ(RowText(run.screen, 22), "3 Die Schule brennt! Hilfe!             ");
  EXPECT_EQ(RowText(run.screen, 23), "4 Ich hetze die Lehrer auf dich!        ");
  // The digit yellow, the answer red.
  EXPECT_EQ(CellInk(run.screen, 20, 1), 14);
  EXPECT_EQ(CellInk(run.screen, 20, 3), 4);
  EXPECT_EQ(CellInk(run.screen, 23, 1), 14);
  EXPECT_EQ(CellInk(run.screen, 23, 3), 4);
}

TEST(CorridorGuard, KeysThatAreNoAnswerOnlyPrintTheChoiceAgain) {
  const test::Run waiting = RunRoutine(CorridorGuard, kOpening);
  // Letters (a, A), digits other than 1-4 and keys without a character.
  const test::Run run = RunRoutine(CorridorGuard, Keys({kOpening, "aA05689{enter}{up}"}));
  ASSERT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.screen.pixels, waiting.screen.pixels);
  // Between the keys nothing but the choice is printed.
  std::vector<std::string> afterKeys;
  const int first = run.IndexOf("key\ta");
  ASSERT_GE(first, 0);
  for (int i = first; i < int(run.trace.size()); ++i) {
    const std::string& l = run.trace[i];
    if (l.rfind("key\t", 0) == 0 || l.rfind("end\t", 0) == 0) continue;
    afterKeys.push_back(l);
  }
  std::vector<std::string> expected;
  // {up} counts as one key: the choice is printed once per key, nine times.
  for (int i = 0; i < 9; ++i) expected.insert(expected.end(), kChoice.begin(), kChoice.end());
  EXPECT_EQ(afterKeys, expected);
}

// ---- Talks ----

TEST(CorridorGuard, TheGuardsFamilyHasFiftySixUrs) {
  // The fifth to eighth key of the opening each answer one of his boxes.
  std::vector<std::string> boxes;
  for (int box = 0; box < 4; ++box) {
    const test::Run run = RunRoutine(CorridorGuard, kOpening.substr(0, 4 + box));
    ASSERT_EQ(run.exitCode, 3);
    boxes.push_back(RowText(run.screen, 3, 10, 31) + "|" + RowText(run.screen, 4, 10, 31));
  }
  const std::string ten = "Ur-Ur-Ur-Ur-Ur-Ur-Ur-Ur-Ur-Ur- ";
  EXPECT_EQ(boxes[0].substr(boxes[0].find('|') + 1), "Außerdem war mein Ur-Ur-Ur-Ur- ");
  EXPECT_EQ(boxes[1], ten + "|" + ten);
  EXPECT_EQ(boxes[2], ten + "|" + ten);
  EXPECT_EQ(boxes[3].substr(0, ten.size()), ten);
  const std::string last = boxes[3].substr(boxes[3].find('|') + 1);
  EXPECT_EQ(last.substr(0, 6), "Ur-Ur-");
  EXPECT_NE(last.substr(6, 3), "Ur-");
  int urs = 0;
  for (const std::string& b : boxes) {
    for (std::size_t p = b.find("Ur-"); p != std::string::npos; p = b.find("Ur-", p + 1)) ++urs;
  }
  EXPECT_EQ(urs, 56);
}

TEST(CorridorGuard, EveryBoxIsThirtyWideAtItsSpeakersColumn) {
  // All four answers in one run, so every talk of the scene is printed.
  const test::Run run = RunRoutine(
      [] {
        CorridorGuard();
        CorridorGuard();
        return CorridorGuard();
      },
      Keys({kOpening, kBeg, kThreat, kOpening, kSameBlood, kOpening, kFire}));
  ASSERT_EQ(run.next, Room::ComputerRoom);
  int boxes = 0;
  for (const test::Printed& p : run.Texts()) {
    if ((p.row != 3 && p.row != 4) || p == kGotIt) continue;
    SCOPED_TRACE(p.text);
    ++boxes;
    EXPECT_EQ(Length(Cp437(p.text)), 30);
    EXPECT_TRUE((p.column == 2 && p.colour == 3) || (p.column == 10 && p.colour == 14));
  }
  EXPECT_GT(boxes, 60);
}

TEST(CorridorGuard, TheHeroQuotesHisAnswersAndTheFiftySixUrs) {
  const test::Run fire = RunRoutine(CorridorGuard, Keys({kOpening, "3"}));
  EXPECT_EQ(RowText(fire.screen, 3, 2, 30), "Die Schule brennt! Hilfe!     ");
  EXPECT_EQ(RowText(fire.screen, 4, 2, 30), std::string(30, ' '));
  // The answers stay on the screen meanwhile.
  EXPECT_EQ(RowText(fire.screen, 22, 1, 27), "3 Die Schule brennt! Hilfe!");
  const test::Run blood = RunRoutine(CorridorGuard, Keys({kOpening, "1s"}));
  EXPECT_NE((RowText(blood.screen, 3, 2, 30) + RowText(blood.screen, 4, 2, 30)).find("56"),
            std::string::npos);
}

// ---- Pictures ----

TEST(CorridorGuard, TheCorridorWithTheGuard) {
  const test::Run run = RunRoutine(CorridorGuard, "");
  ExpectDots(run.screen, {
                             {0, 150, 15},    // front edge of the floor, both ends
                             {319, 150, 15},  //
                             {20, 126, 15},   // back edge left of the hero's legs
                             {51, 126, 0},    // open between his legs
                             {100, 126, 15},  // back edge, middle part
                             {204, 126, 15},  //
                             {230, 126, 0},   // open behind the guard's body
                             {300, 126, 15},  // back edge, right part
                             {319, 126, 15},  //
                             {100, 96, 15},   // the hero's snout
                             {270, 100, 15},  // the guard's body and hands
                             {180, 110, 15},  //
                             {260, 110, 15},  //
                             {220, 52, 15},   // the top of his head
                             {210, 90, 15},   // the tie
                             {204, 140, 15},  // his feet
                             {256, 140, 15},  //
                         });
}

// The pictures held by each Pause of the flight, and the one after it.
std::vector<Screen> FlightShots(Screen* after) {
  const test::Run run = test::RunShots(CorridorGuard, Keys({kOpening, "3ff"}));
  *after = run.screen;
  std::vector<Screen> shots;
  for (const Screen* s : run.Pictures(PresentReason::Pause)) shots.push_back(*s);
  return shots;
}

TEST(CorridorGuard, TheGuardsHeadTurnsRedAndHeRunsOffInTwentyOneFrames) {
  Screen after;
  const std::vector<Screen> shots = FlightShots(&after);
  ASSERT_EQ(shots.size(), 2u + 21u);
  // His head goes red and moves right: 220, then 230.
  ExpectDots(shots[0], {{220, 52, 4}, {230, 126, 0}, {20, 126, 15}});
  ExpectDots(shots[1], {{230, 52, 4}, {220, 52, 0}});
  // His last words are not wiped: they stay up while his head turns.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(RowText(shots[i], 3, 10, 30), "Was?! Hilfe! Da renne ich     ") << i;
    EXPECT_EQ(RowText(shots[i], 4, 10, 30), "lieber weg, bevor ich brenne! ") << i;
  }
  for (int f = 0; f < 21; ++f) {
    SCOPED_TRACE(f);
    const int off = 10 * f;
    const Screen& s = shots[2 + f];
    ExpectDots(s, {
                      {240 - off, 52, 4},    // red head
                      {270 - off, 100, 15},  // body, right edge
                      {256 - off, 140, 15},  // foot
                      {260 - off, 110, 15},  // hand
                  });
    // Neither the floor nor the hero: row 150 is dark, and so is the hero's
    // place while the guard is still right of it.
    for (int x = 0; x < 320; ++x) ASSERT_EQ(PixelAt(s, x, 150), 0) << x;
    for (int x = 0; off <= 70 && x <= 100; ++x) {
      for (int y = 86; y <= 138; ++y) ASSERT_EQ(PixelAt(s, x, y), 0) << x << "," << y;
    }
    if (off <= 190) {
      EXPECT_EQ(PixelAt(s, 190 - off, 100), 15);  // body, left edge
    }
  }
  // The tie is gone with the first running frame.
  ExpectDots(shots[2], {{210, 90, 0}, {190, 100, 15}});
  // In the last frame the body is cut at the left edge.
  ExpectDots(shots[22], {{40, 52, 4}, {70, 100, 15}});
  int leftEdge = 0;
  for (int y = 60; y < 140; ++y) leftEdge += PixelAt(shots[22], 0, y) == 15;
  EXPECT_GT(leftEdge, 0);

  // Then the tie lies on the floor, which is closed behind the guard now.
  ExpectDots(after, {
                        {204, 130, 15},
                        {190, 146, 15},
                        {200, 140, 15},
                        {206, 146, 15},
                        {210, 130, 15},
                        {207, 130, 15},  // the closing top edge
                        {230, 126, 15},
                        {51, 126, 0},
                        {319, 150, 15},
                        {100, 96, 15},
                        {220, 52, 0},
                    });
}

}  // namespace
}  // namespace kel
