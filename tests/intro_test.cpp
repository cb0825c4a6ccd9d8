/*
 * Checks the intro in two ways: its text and tune tables on their own, and the whole routine
 * played headless from a string of keys. One group of tests shares a single run that stops at the
 * arrival's first box, and picks its pictures by the number of the tune playing at the time. That
 * makes the order of the tune list below the common clock of those tests. The others play on
 * through the choice, once along each branch, and look at the room returned, the last picture, the
 * printed texts and the colour and music left behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "frame/services.h"
#include "frame/text.h"
#include "intro/intro_texts.h"
#include "speech_checks.h"
#include "stage/figures.h"
#include "test_support.h"

namespace kel {
namespace {

// The title key, the arrival's 11 boxes, the villain's 6, the hero's 4.
constexpr std::string_view kToTheChoice =
    "k\n"
    "aaaaaaaaaaa\n"
    "bbbbbb\n"
    "cccc\n";

// The program starts on the system's text screen.
test::RunSetup FromText() {
  test::RunSetup setup;
  setup.mode = Text80;
  return setup;
}

std::string Utf8Padded(std::string_view text, int width) {
  // The blanks are added before the conversion because a letter such as ü takes two bytes in
  // UTF-8; padding the converted text by its byte count would leave it short.
  return Utf8(std::string(text) + Spaces(width - Length(text)));
}

TEST(IntroTexts, EveryLineFitsItsBox) {
  auto check = [](const SpeechStep& step) {
    EXPECT_TRUE(step.who.column == 2 || step.who.column == 10) << Utf8(step.line1);
    // Columns count from 1 and the last one is included, so a box of 31 characters at column 10
    // ends at 10 + 31 - 1 = 40, just inside the limit.
    EXPECT_LE(step.who.column + step.width - 1, 40) << Utf8(step.line1);
    for (std::string_view line : {step.line1, step.line2}) {
      EXPECT_LE(Length(line), step.width) << Utf8(line);
    }
  };
  for (auto talk : intro::kTalks) {
    for (const SpeechStep& step : talk) check(step);
  }
  for (auto talk : intro::kPacedTalks) {
    for (const intro::PacedBox& paced : talk) check(paced.box);
  }
  for (const PlacedLine& line : intro::kPlacedLines) {
    EXPECT_LE(Length(line.text), line.width) << Utf8(line.text);
    EXPECT_LE(line.column + line.width - 1, 40) << Utf8(line.text);
  }
}

TEST(IntroTunes, TimeTravelFragmentsSpellTheFourTunes) {
  const auto& f = intro::kTimeTravelTune;
  ASSERT_EQ(std::size(f), 52u);
  std::string joined;
  // Stops one short: the last fragment, f[51], is compared by itself below, so a wrong ending
  // shows up apart from the four joined tunes.
  for (std::size_t i = 0; i + 1 < std::size(f); ++i) joined += f[i];
  EXPECT_EQ(joined,
            "mnl8agf#a>cl4el8dc<a>l2d"
            "<t128l8dd#el4c<l8e>l4c<l8e>mlcl2c"
            "msp8l8>cdd#mnecdl4el8<b>l4dl2cp4"
            "l8cdecdl4el8dcdecdl4el8cdcecdl4el8<b>l4d");
  EXPECT_EQ(f[51], "l2c.");
}

// Every tune of the intro, in order, up to the time travel.
const std::vector<std::string> kStoryTunes = [] {
  const std::string theme = "mnt128l8dd#el4c<l8e>l4c<l8e>mlcl2cp8msl8eff#mng>cdl4el8<b>l4dl2c";
  const std::string held = "<t128l8dd#el4c<l8e>l4c<l8e>mlcl2c.";
  const std::string a = "mnl8agf#a>cl4el8dc<a>l2d";
  const std::string b = "<t128l8dd#el4c<l8e>l4c<l8e>mlcl2c";
  const std::string c = "msp8l8>cdd#mnecdl4el8<b>l4dl2cp4";
  const std::string d = "l8cdecdl4el8dcdecdl4el8cdcecdl4el8<b>l4d";
  const std::string scale = "ba#ag#gf#fed#dc#c<";
  // The length checked further down adds up as 16 characters for the first piece, 9 for the
  // second, 18 for a scale and 1 for the b, which makes 44; the loop adds nine more scales, 9 * 18
  // = 162, for 206 in all.
  std::string herd =
      "t255l8<<msbababa"
      "l64gfedc<" +
      scale + "b";
  for (int i = 1; i < 10; ++i) herd += scale;
  // Tests below refer to these entries by position, counted from 0: the herd's run is 2, the
  // falling scales 3, the first theme 4, the swallowed tune 18. Adding or removing an entry shifts
  // the later numbers, and the 24 at the end of the paced lines test has to follow.
  return std::vector<std::string>{
      "aab->c<",
      "b->cd<p4b->cdp4cdep4cdep4cecel2c<",
      herd,
      "ba#ag#gf#fed#dc#c<ba#ag#gf#fed#dc#c",
      theme,
      held,
      a,
      b,
      c,  // the hero alone
      d,
      "l2c.<",
      theme,
      held,
      a,
      b,
      c,
      d,
      "l2cp8msl8eff#",                                         // the machine
      "l4gl8al4gl8mseff#mnl4gl8al4gl8msec<gab>cdedcd<l2mng.",  // swallowed
      "msl8>efmnl4gl8al4gmsl8eff#mnl4gl8al4gl8gaa#bl4bl8bl4bl8afdmll2gl8gmseff#mn",
      "l4gl8al4gl8mseff#l4mngl8al4gl8msec<gab>cdedcdl2mlcl8cms<gf#g>mnl4c<l8a>l4cl8ms<a>c<a",
      "g>cel4mlgmsl8ec<gl4a>cmnl8el4d.l2c.",
      theme,
      held,
  };
}();

// The intro up to the first box of the arrival, where the keys run out.
const test::Run& UpToTheArrival() {
  // Played at the first call and then kept for the rest of the program, so the tests share one run
  // and the pointers they take into its pictures stay valid.
  static const test::Run run = test::RunShots(Intro, "k", Text80);
  return run;
}

TEST(IntroTunes, HerdRunIs206Characters) {
  const std::vector<std::string> tunes = UpToTheArrival().Tunes();
  // An ASSERT, not an EXPECT: the test has to stop here if the list is too short, or the next
  // lines would index past its end.
  ASSERT_GT(tunes.size(), 2u);
  EXPECT_EQ(tunes[2].size(), 206u);
  EXPECT_TRUE(tunes[2].starts_with("t255")) << tunes[2];
}

TEST(Intro, PlaysEveryTuneInOrder) {
  const test::Run& run = UpToTheArrival();
  std::vector<std::string> want = kStoryTunes;
  for (std::string_view f : intro::kTimeTravelTune) want.emplace_back(f);
  EXPECT_EQ(run.Tunes(), want);
}

TEST(Intro, LabelSitsInABlackBandAcrossTheSmear) {
  const Screen& s = UpToTheArrival().WhilePlaying(1);
  // The blank rows 13 and 16 are checked from column 3 to 37, the lettered rows 14 and 15 from
  // column 2 to 38.
  EXPECT_EQ(test::RowText(s, 13, 3, 35), std::string(35, ' '));
  EXPECT_EQ(test::RowText(s, 14, 2, 37), "          Wumbli Supergames          ");
  EXPECT_EQ(test::RowText(s, 15, 2, 37), "              presents               ");
  EXPECT_EQ(test::RowText(s, 16, 3, 35), std::string(35, ' '));
  // With cells of 8 by 8 pixels, (300, 100) lies in row 13, column 38, one cell to the right of
  // the blanks checked in that row.
  EXPECT_EQ(test::PixelAt(s, 300, 100), 15);  // the smear beside the band
}

TEST(Intro, TitleSharesRowTwoInTwoColours) {
  const test::Run& run = UpToTheArrival();
  const std::vector<const Screen*> waits = run.Pictures(PresentReason::WaitKey);
  ASSERT_FALSE(waits.empty());
  const Screen* title = waits[0];
  EXPECT_EQ(test::RowText(*title, 2, 20, 11), "Kelmoro in:");
  EXPECT_EQ(test::CellInk(*title, 2, 20), 4);
  // "Kelmoro" fills columns 20 to 26, so column 28 is the i of "in:", where the second colour has
  // begun.
  EXPECT_EQ(test::CellInk(*title, 2, 28), 14);
  EXPECT_EQ(test::CellInk(*title, 6, 19), 15);
  EXPECT_EQ(test::CellInk(*title, 18, 13), 3);
  EXPECT_EQ(test::RowText(*title, 6, 19, 13), "FLONKAR World");
  EXPECT_EQ(test::RowText(*title, 18, 8, 31), "     (C) Wumbli Supergames     ");
}

// The colours of the lit pixels.
std::set<int> LitColours(const Screen& s) {
  std::set<int> out;
  for (std::uint8_t p : s.pixels) {
    if (p != 0) out.insert(p);
  }
  return out;
}

// The colours of the letters that a box has printed.
std::set<int> LetterColours(const Screen& s, const SpeechStep& box) {
  std::set<int> out;
  for (int row : {3, 4}) {
    // A box that doesn't use both rows has nothing of its own in row 4, so whatever is there must
    // not count as its letters.
    if (row == 4 && box.rows != Rows::Both) break;
    for (int col = box.who.column; col < box.who.column + box.width; ++col) {
      const std::string cell = test::RowText(s, row, col, 1);
      if (cell == " " || cell == "?") continue;  // a blank, or the picture
      // Rows and columns count from 1, pixels from 0: row 3 covers y 16 to 23, and column 10
      // covers x 72 to 79.
      for (int y = 8 * (row - 1); y < 8 * row; ++y) {
        for (int x = 8 * (col - 1); x < 8 * col; ++x) {
          if (s.Pixel(x, y) != 0) out.insert(s.Pixel(x, y));
        }
      }
    }
  }
  return out;
}

TEST(Intro, HerdInCyanHeroInWhite) {
  const test::Run& run = UpToTheArrival();
  // The pictures held by the pauses after the n-th tune, up to the next one.
  auto heldAfter = [&](std::size_t n) {
    std::vector<const Screen*> held;
    std::size_t tunes = 0;
    for (const test::Shot& shot : run.shots) {
      if (shot.why == PresentReason::Music) ++tunes;
      // n counts from 0, so the n-th tune has started once n + 1 Music shots have gone by. The
      // match ends with the next Music shot, which relies on the shots being in the order they
      // were shown.
      if (tunes == n + 1 && shot.why == PresentReason::Pause) held.push_back(&shot.screen);
    }
    return held;
  };
  // After the falling scales: the gathering (108 frames), three walks of 30,
  // then the hero alone.
  const auto herd = heldAfter(3);
  ASSERT_EQ(herd.size(), 108u + 3 * 30 + 1);
  // Leaves out the last of the 199 pictures, the hero alone, which is checked for white after the
  // loop.
  for (std::size_t i = 0; i + 1 < herd.size(); ++i) {
    ASSERT_EQ(LitColours(*herd[i]), std::set<int>{3}) << "frame " << i;
  }
  EXPECT_EQ(LitColours(*herd.back()), std::set<int>{15});
  // After "I'll go and have a look" the hero follows, in white.
  const auto follows = heldAfter(8);
  ASSERT_EQ(follows.size(), 30u);
  for (const Screen* s : follows) EXPECT_EQ(LitColours(*s), std::set<int>{15});
}

// Lines paced by music: each stays alone on rows 3 and 4 while its tunes
// play, in the hero's colour, over the picture of its step.
TEST(Intro, PacedLinesShowOverTheirPictures) {
  const test::Run& run = UpToTheArrival();
  std::size_t tune = 4;  // the first after the falling scales
  for (std::span<const intro::PacedBox> talk : intro::kPacedTalks) {
    for (const intro::PacedBox& paced : talk) {
      SCOPED_TRACE(paced.box.line1);
      for (std::string_view t : paced.tunes) {
        // An empty entry stands for no tune in the run. Counting it would move each later box on
        // to the wrong picture.
        if (t.empty()) continue;
        const Screen& s = run.WhilePlaying(tune++);
        test::ExpectOnlyBox(s, paced.box, 1, 40);
        EXPECT_EQ(LetterColours(s, paced.box), std::set<int>{3});
      }
    }
  }
  // Starting at 4 and ending at 24 shows that the paced boxes account for the rest of the story
  // tunes, so the time travel begins at number 24.
  EXPECT_EQ(tune, 24u);

  struct Case {
    std::size_t tune;
    std::vector<test::Dot> dots;
  } cases[] = {
      {4, {{50, 100, 15}}},  // the hero alone
      // The machine at the right, a friend in cyan, the hero in white.
      {9, {{162, 90, 15}, {210, 100, 15}, {120, 100, 3}, {50, 100, 15}}},
      // Inside the machine.
      {18, {{12, 100, 15}, {60, 90, 15}, {10, 90, 15}, {100, 100, 15}}},
  };
  for (const Case& c : cases) {
    test::ExpectDots(run.WhilePlaying(c.tune), c.dots, "tune " + std::to_string(c.tune));
  }
}

TEST(Intro, TimeTravelTumblesThroughFiftyTwoFrames) {
  const test::Run& run = UpToTheArrival();
  ASSERT_EQ(run.Tunes().size(), kStoryTunes.size() + 52);
  for (int k = 0; k < 52; ++k) {
    const Screen& got = run.WhilePlaying(kStoryTunes.size() + k);
    // The expected frame is drawn afresh with the same DrawLine, so the comparison tests where the
    // seven points are, not how a line is rasterised. Several points leave the 320 pixel wide
    // picture as k grows: the first has x = 100 + 20 * 11 = 320 at k = 11.
    const Screen want = test::RunRoutine(
                            [&] {
                              const double p[7][2] = {
                                  {100. + 20 * k, 180. + 2 * k}, {110. + 20 * k, 106. + 2 * k},
                                  {180. + 2 * k, 102. + 20 * k}, {140. + 2 * k, 116. + 20 * k},
                                  {200. + 2 * k, 124. + 20 * k}, {180. + 2 * k, 1. + 3 * k},
                                  {162. + 2 * k, 180. + 20 * k},
                              };
                              for (int i = 0; i < 6; ++i) {
                                DrawLine(p[i][0], p[i][1], p[i + 1][0], p[i + 1][1]);
                              }
                              return Room::End;
                            },
                            "")
                            .screen;
    ASSERT_EQ(got.pixels, want.pixels) << "frame " << k;
  }
  // Fixed pixels, independent of the redrawn frames: two blank pictures would match each other
  // above but fail here. The last one is the sixth point at k = 51: 180 + 2 * 51 = 282 and 1 + 3 *
  // 51 = 154.
  const Screen& first = run.WhilePlaying(kStoryTunes.size());
  EXPECT_EQ(test::PixelAt(first, 180, 1), 15);
  EXPECT_EQ(test::PixelAt(first, 100, 180), 15);
  EXPECT_EQ(test::PixelAt(run.WhilePlaying(kStoryTunes.size() + 51), 282, 154), 15);
}

TEST(Intro, ArrivalPromptLiftsThePictureByARow) {
  const test::Run& run = UpToTheArrival();
  ASSERT_EQ(run.exitCode, 3);  // waiting at the first box
  const Screen& s = run.screen;
  // One text row is 8 pixels, so a line lifted from y = 140 is now at 132, and its old place has
  // to be dark.
  for (int x = 100; x < 320; ++x) EXPECT_EQ(test::PixelAt(s, x, 132), 15) << x;
  for (int x = 180; x < 320; ++x) EXPECT_EQ(test::PixelAt(s, x, 140), 0) << x;
  EXPECT_EQ(test::PixelAt(s, 200, 92), 15);  // the hero's tail root, 100 - 8
  EXPECT_EQ(test::RowText(s, 23, 1, 31), "ZWISCHENSEQUENZ. Taste drücken!");
  EXPECT_EQ(test::RowText(s, 24), std::string(40, ' '));
  EXPECT_EQ(test::RowText(s, 3, 10, 31), Utf8Padded(intro::kArrival[0].line1, 31));
}

TEST(Intro, ChoiceRepeatsUntilOneThenTheHeroFlees) {
  const test::Run run =
      test::RunRoutine(Intro, std::string(kToTheChoice) + "x3{enter}1", FromText());
  ASSERT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.next, Room::EditorsRoom);
  // Each of the four keys x, 3, Enter and 1 answers one asking, so the prompt and the offer are
  // both printed four times. The comparisons add 1 for a match and 0 otherwise.
  int prompts = 0, offers = 0;
  for (const test::Printed& p : run.Texts()) {
    prompts += p == test::Printed{23, 1, 4, "Eine von den gegebenen Tasten drücken!"};
    offers += p == test::Printed{4, 10, 3, Utf8Padded(intro::kChoiceOffer.text, 31)};
  }
  EXPECT_EQ(prompts, 4);
  EXPECT_EQ(offers, 4);
  // The last of the three jumps, from 200 to 300.
  const Screen flight = test::Picture([] {
    // Every position is drawn in turn, not just the one at 300, because what the earlier steps
    // leave on the screen belongs to the picture compared.
    for (int x = 200; x <= 300; ++x) DrawDino(x, 100);
  });
  EXPECT_EQ(run.screen.pixels, flight.pixels);
  EXPECT_EQ(run.colour, 15);
  EXPECT_EQ(run.music, (MusicState{3, 2, 128, Articulation::Normal}));
  EXPECT_TRUE(run.Events("flag").empty());
}

TEST(Intro, SpeakingUpEndsWithTheVillainInYellow) {
  const std::string keys = std::string(kToTheChoice) + "2" + "aaaaaaaaaa";
  const test::Run run = test::RunRoutine(Intro, keys, FromText());
  ASSERT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.next, Room::EditorsRoom);
  // The seven blanks bring this prompt to 38 characters, the length of "Eine von den gegebenen
  // Tasten drücken!", which was printed from the same row and column at the choice. Without them
  // the end of that longer line would stay visible.
  EXPECT_TRUE(run.Has(test::TextLine(23, 1, 4, "ZWISCHENSEQUENZ. Taste drücken!       ")));
  EXPECT_EQ(test::RowText(run.screen, 23, 1, 31), "ZWISCHENSEQUENZ. Taste drücken!");
  const SpeechStep& last = intro::kVillainMissed[std::size(intro::kVillainMissed) - 1];
  EXPECT_EQ(test::RowText(run.screen, 3, 2, 31), Utf8Padded(last.line1, 31));
  EXPECT_EQ(run.colour, 14);
  EXPECT_EQ(run.music, (MusicState{3, 2, 128, Articulation::Normal}));

  // One key fewer and the villain is still waiting at his last box.
  EXPECT_EQ(test::RunRoutine(Intro, keys.substr(0, keys.size() - 1), FromText()).exitCode, 3);
}

TEST(Intro, BoxesLeaveNothingBehind) {
  const std::string keys = std::string(kToTheChoice) + "2" + "aaaaaaaaaa";
  const test::Run run = test::RunShots(Intro, keys, Text80);
  ASSERT_EQ(run.next, Room::EditorsRoom);
  const std::vector<const Screen*> waits = run.Pictures(PresentReason::WaitKey);
  // The choice is stored as separate placed lines, not as a step of a talk, so its box is put
  // together here. It has to outlive the list below, which keeps a pointer to it.
  const SpeechStep choice =
      Box(kHeroRight, 31, intro::kChoiceQuestion.text, intro::kChoiceOffer.text);
  std::vector<const SpeechStep*> boxes;
  for (std::span<const SpeechStep> talk : {std::span<const SpeechStep>(intro::kArrival),
                                           std::span<const SpeechStep>(intro::kVillainPlan),
                                           std::span<const SpeechStep>(intro::kHeroThinks)}) {
    for (const SpeechStep* box : test::Boxes(talk)) boxes.push_back(box);
  }
  boxes.push_back(&choice);
  for (std::span<const SpeechStep> talk : {std::span<const SpeechStep>(intro::kSpeakUp),
                                           std::span<const SpeechStep>(intro::kVillainMissed)}) {
    for (const SpeechStep* box : test::Boxes(talk)) boxes.push_back(box);
  }
  // The boxes are listed in the order the intro shows them, since each is matched with a key wait
  // by position. The script holds 1 + 11 + 6 + 4 + 1 + 10 = 33 keys: one for the title and 32 for
  // boxes, hence the i + 1 in the loop.
  ASSERT_EQ(waits.size(), 1 + boxes.size());  // the title first
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(boxes[i]->line1);
    test::ExpectOnlyBox(*waits[i + 1], *boxes[i], 1, 40);
  }
}

}  // namespace
}  // namespace kel
