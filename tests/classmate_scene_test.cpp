/*
 * Plays the scene with Tobrink from scripted keys and checks its three courses: speech masked as
 * x's, the meeting in which the newspaper is handed over and read, and the band's piece. Flags set
 * before the run decide which one is played. Many tests give fewer keys than the scene asks for,
 * so that it stops at a chosen point and the screen there can be examined. Others give enough to
 * finish and check flags, tunes, keys taken and the next room. Near the end a longer run goes
 * through the neighbouring rooms as well, which ties the key counts of the single parts together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "rooms/classmate_scene_texts.h"
#include "rooms/door_code.h"
#include "speech_checks.h"
#include "test_support.h"

namespace kel {
namespace {

using namespace test;
using namespace classmate_scene;

// The rows the hero sees while he cannot understand Tobrink.
constexpr std::string_view kQuotedRow1 = "Xxx xxx Xxxxxxx xxx xxxx xx";
constexpr std::string_view kQuotedRow2 = "xxx Xxxxx, xx Xxxxxxxxxxx!!!";

// A zero leaves the flag as the run starts it instead of writing it, so the flag events hold
// nothing but the ones asked for. The values are captured by copy because the hook runs after this
// function has returned.
RunSetup Flags(int hasMagazine, int gaveMagazine, int hasDictaphone) {
  RunSetup setup;
  setup.before = [=] {
    if (hasMagazine) game.hasMagazine = 1;
    if (gaveMagazine) game.gaveMagazine = 1;
    if (hasDictaphone) game.hasDictaphone = 1;
  };
  return setup;
}

test::Run Enter(std::string_view keys, const RunSetup& setup) {
  return RunRoutine(ClassmateScene, keys, setup);
}

std::string TrimRight(std::string s) {
  // For a string of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole string is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Letters to "X" and "x", umlauts and ß included.
std::string Mask(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const std::string_view rest = utf8.substr(i);
    bool umlaut = false;
    for (std::string_view u : {"Ä", "Ö", "Ü", "ä", "ö", "ü", "ß"}) {
      if (rest.starts_with(u)) {
        out += (u == "Ä" || u == "Ö" || u == "Ü") ? 'X' : 'x';
        // An umlaut is two bytes in UTF-8. This skips the first and the loop's own step skips the
        // second, so one letter gives one "x" and the word lengths stay right.
        i += u.size() - 1;
        umlaut = true;
        break;
      }
    }
    if (umlaut) continue;
    const char c = utf8[i];
    // Digits, blanks and punctuation pass unchanged, as they do in the game's MaskLetters, which
    // is tested on its own below.
    out += (c >= 'A' && c <= 'Z') ? 'X' : (c >= 'a' && c <= 'z') ? 'x' : c;
  }
  return out;
}

TEST(ClassmateScene, MaskedRowsAreTobrinksFirstLineMasked) {
  // One key: the hero's question is past, Tobrink speaks.
  const test::Run masked = Enter("k", Flags(0, 0, 0));
  ASSERT_EQ(masked.exitCode, 3);
  // The two rows are 27 and 28 characters long. Reading 30 columns also shows that nothing is left
  // standing to their right.
  EXPECT_EQ(RowText(masked.screen, 3, 10, 30), std::string(kQuotedRow1) + "   ");
  EXPECT_EQ(RowText(masked.screen, 4, 10, 30), std::string(kQuotedRow2) + "  ");

  const test::Run meeting = Enter("k", Flags(1, 0, 0));
  ASSERT_EQ(meeting.exitCode, 3);
  const std::string row1 = TrimRight(RowText(meeting.screen, 3, 10, 30));
  const std::string row2 = TrimRight(RowText(meeting.screen, 4, 10, 30));
  // The same constants are compared with the masked screen above and with the readable line masked
  // here. If either text is edited alone, one of the two checks fails.
  EXPECT_EQ(Mask(row1), kQuotedRow1) << row1;
  EXPECT_EQ(Mask(row2), kQuotedRow2) << row2;
  // Checks the name itself, which the mask would hide. The offset counts bytes, so it holds only
  // while no umlaut stands before the name.
  EXPECT_EQ(row1.substr(8, 7), "Tobrink");
}

TEST(ClassmateScene, MaskLetters) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"Äpfel, ßüÖ!"_t, "Xxxxx, xxX!"},
      {"a1 B-c?", "x1 X-x?"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskLetters(c.in).View(), c.out) << c.in;
}

enum class Part { Masked, Meeting, Band };

Part Played(const test::Run& run) {
  const std::vector<test::Printed> texts = run.Texts();
  auto shown = [&](std::string_view what) {
    return std::ranges::any_of(
        texts, [&](const test::Printed& p) { return p.text.find(what) != std::string::npos; });
  };
  // Each part is known by a text of its own. Exactly one must have been shown; without this check
  // a run that printed none of them would pass as Masked.
  EXPECT_EQ(shown(kQuotedRow1) + shown("TQ'S BAND") + shown(kTitle), 1);
  if (shown("TQ'S BAND")) return Part::Meeting;
  if (shown(kTitle)) return Part::Band;
  return Part::Masked;
}

TEST(ClassmateScene, PartAndFlagsByFlags) {
  struct Case {
    int hasMagazine, gaveMagazine, hasDictaphone;
    Part part;
    int hasMagazineAfter, gaveMagazineAfter, pieceRecordedAfter;
    // How many keys the part takes. 100 are offered, so this is the number the scene waits for and
    // not the number it was given.
    std::size_t keys;
  } cases[] = {
      {0, 0, 0, Part::Masked, 0, 0, 0, 3},   {0, 0, 1, Part::Masked, 0, 0, 0, 3},
      {1, 0, 0, Part::Meeting, 0, 1, 0, 31}, {1, 0, 1, Part::Meeting, 0, 1, 0, 31},
      {0, 1, 0, Part::Band, 0, 1, 0, 3},     {1, 1, 0, Part::Band, 1, 1, 0, 3},
      {0, 1, 1, Part::Band, 0, 1, 1, 3},     {1, 1, 1, Part::Band, 1, 1, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "flags " << c.hasMagazine << c.gaveMagazine << c.hasDictaphone);
    const test::Run run =
        Enter(Repeat("k", 100), Flags(c.hasMagazine, c.gaveMagazine, c.hasDictaphone));
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.next, Room::MusicRoom);
    EXPECT_EQ(Played(run), c.part);
    EXPECT_EQ(run.Events("key").size(), c.keys);
    // `game` still holds the state the run left, so it has to be read before the next case starts
    // another run.
    EXPECT_EQ(game.hasMagazine, c.hasMagazineAfter);
    EXPECT_EQ(game.gaveMagazine, c.gaveMagazineAfter);
    EXPECT_EQ(game.hasDictaphone, c.hasDictaphone);
    EXPECT_EQ(game.pieceRecorded, c.pieceRecordedAfter);
  }
}

// From the cover on: T a line on row 3, M a tune, K a key, P the prompt.
std::string ReadingPace(const test::Run& run) {
  std::string pace;
  bool cover = false;
  for (const std::string& line : run.trace) {
    if (!cover) {
      // The line that shows the cover is skipped too; counting starts with the event after it.
      cover = line.find("TQ'S BAND") != line.npos;
      continue;
    }
    if (const auto p = test::AsPrinted(line)) {
      if (p->row == 3 && p->column == 2) pace += 'T';
      if (p->row == 23 && p->column == 1) pace += 'P';
    }
    if (line.starts_with("music\t")) pace += 'M';
    if (line.starts_with("key\t")) pace += 'K';
  }
  return pace;
}

TEST(ClassmateScene, ReadingPacedByTunesThenByKeys) {
  const test::Run run = Enter(Repeat("k", 31), Flags(1, 0, 0));
  ASSERT_EQ(run.exitCode, -1);
  // Eleven lines go with a tune each, then the prompt appears and eight lines wait for a key. One
  // line has a tune, the next has two, and sixteen more wait for keys. That is 24 keys in the
  // reading; the other 7 of the 31 are spent on the talk before the cover.
  EXPECT_EQ(ReadingPace(run),
            Repeat("TM", 11) + "P" + Repeat("TK", 8) + "TM" + "TMM" + Repeat("TK", 16));
  std::vector<std::string> tunes;
  for (const ReadingLine& line : kReadingToMusic) tunes.emplace_back(line.tunes[0]);
  tunes.insert(tunes.end(), {"t255l8<<msbababa", std::string(kFallingRun), ">>"});
  EXPECT_EQ(run.Tunes(), tunes);
  // The run sinks to octave 0 and stays there; ">>" leaves octave 2.
  EXPECT_EQ(run.music, (MusicState{2, 64, 255, Articulation::Staccato}));
  EXPECT_TRUE(run.Has(test::TextLine(23, 1, 4, "ZWISCHENSEQUENZ. TASTE DRÜCKEN!")));
}

TEST(ClassmateScene, FallingRun) {
  const std::string run = "ba#ag#gf#fed#dc#c<";
  // One round is the twelve notes from b down to c and a step to the lower octave, 18 characters.
  // The sum is 9 + 18 + 1 + 9 * 18 = 190.
  EXPECT_EQ(kFallingRun, "l64gfedc<" + run + "b" + Repeat(run, 9));
  EXPECT_EQ(kFallingRun.size(), 190u);
}

TEST(ClassmateScene, Cover) {
  // Keys for the talk; the reading then waits at its first key.
  const test::Run run = Enter(Repeat("k", Boxes(kMeetingTalk).size()), Flags(1, 0, 0));
  ASSERT_EQ(run.exitCode, 3);
  const Screen& s = run.screen;
  EXPECT_EQ(RowText(s, 12, 5, 7), "FLONKAR");
  EXPECT_EQ(RowText(s, 14, 2, 13), "Stundenprofil");
  EXPECT_EQ(RowText(s, 15, 3, 10), "Mathematik");
  // The prompt covers the start of the sticker's text.
  EXPECT_EQ(RowText(s, 23, 1, 36), "ZWISCHENSEQUENZ. TASTE DRÜCKEN! BAND");
  // The line is padded to 38 columns, so a shorter line wipes what a longer one left on the row.
  EXPECT_EQ(RowText(s, 3, 2, 38),
            Utf8(kReadingByKeys[0].text) + std::string(38 - Length(kReadingByKeys[0].text), ' '));
  // This dot and the next fix the circle's centre at (210, 100), with 90 dots to the left and 75
  // up. Row 3 ends at y 23, so the top at y 25 is not wiped by the reading.
  EXPECT_EQ(PixelAt(s, 120, 100), 4);  // the red circle's left edge
  EXPECT_EQ(PixelAt(s, 210, 25), 4);   // its top, on row 4 below the reading
  EXPECT_EQ(PixelAt(s, 55, 82), 10);   // top edge of the page
  // The article's lines: the last visible pair at y 196, its right end at 114.
  EXPECT_EQ(PixelAt(s, 4, 132), 15);
  EXPECT_EQ(PixelAt(s, 106, 130), 15);
  EXPECT_EQ(PixelAt(s, 4, 196), 15);
  EXPECT_EQ(PixelAt(s, 114, 194), 15);
  EXPECT_EQ(PixelAt(s, 115, 194), 0);
  // The three lowest rows of dots must be empty here: another pair of article lines would show up
  // in them.
  for (int y = 197; y < 200; ++y) EXPECT_EQ(PixelAt(s, 4, y), 0) << y;
  EXPECT_EQ(PixelAt(s, 206, 185), 1);  // the blue lines, the second clipped
  // x 319 is the last dot of the screen, so the line is drawn right up to the edge.
  EXPECT_EQ(PixelAt(s, 319, 189), 1);
  EXPECT_EQ(PixelAt(s, 246, 170), 14);  // the disc, out to its outer ring
  EXPECT_EQ(PixelAt(s, 261, 175), 14);
  EXPECT_EQ(PixelAt(s, 263, 175), 0);
  EXPECT_EQ(PixelAt(s, 250, 180), 0);  // a blank of the text printed over it
}

TEST(ClassmateScene, BandPiece) {
  // The part takes three keys, so with two it stops while the title is still on the screen.
  const test::Run run = Enter("kk", Flags(0, 1, 0));
  ASSERT_EQ(run.exitCode, 3);  // waiting for the last key
  std::vector<int> colours;
  for (const test::Printed& p : run.Texts()) {
    if (p.text.find(kTitle) != std::string::npos) colours.push_back(p.colour);
  }
  std::vector<int> flashes;
  // The title is printed 30 times in place, going through colours 1, 2 and 3 ten times.
  for (int i = 0; i < 10; ++i) flashes.insert(flashes.end(), {1, 2, 3});
  EXPECT_EQ(colours, flashes);
  EXPECT_EQ(run.Tunes(), (std::vector<std::string>{
                             std::string(kDoorCodeTune),
                             "p2l4e-.gd.age-.gd.age-.e.e.e-d.c.>l8ccccccccc",
                             std::string(kDoorCodeTune),
                             std::string(kDoorCodeBandTune),
                             "p4l8<c<l4g.l8gl4c.>>",
                         }));
  EXPECT_EQ(RowText(run.screen, 3, 2, 38), kTitle);
  std::set<int> inks;  // the title is left in colour 3
  // y 16 to 23 is text row 3, and x 8 to 311 covers columns 2 to 39, the 38 characters of the
  // title. Finding just 0 and 3 shows that no dot of an earlier colour is left.
  for (int y = 16; y < 24; ++y) {
    for (int x = 8; x < 312; ++x) inks.insert(PixelAt(run.screen, x, y));
  }
  EXPECT_EQ(inks, (std::set<int>{0, 3}));
  // This one event comes from the set-up. The scene itself changes no flag when there is no
  // dictaphone.
  EXPECT_EQ(run.Events("flag"), std::vector<std::string>{"gaveMagazine 1"});
}

TEST(ClassmateScene, BandPieceRecorded) {
  const test::Run run = Enter("kk", Flags(0, 1, 1));
  ASSERT_EQ(run.exitCode, 3);
  EXPECT_TRUE(run.Has(test::TextLine(3, 2, 3, "So, das Musikstück ist aufgenommen!  ")));
  // The message is printed 37 characters wide, one less than the title, so column 39 has to be
  // blank already.
  EXPECT_EQ(RowText(run.screen, 3, 2, 38), "So, das Musikstück ist aufgenommen!   ");
  EXPECT_EQ(game.pieceRecorded, 1);
}

// Tobrink not understood, the newspaper from the editor, to Tobrink, the
// editor's next talk, the band.
TEST(ClassmateScene, ThroughTheGroundFloor) {
  // "ot" leads from the editor through the music room to Tobrink and "uw" leads back. The 3, 31
  // and 3 keys at Tobrink's are the counts from the table of parts above. A wrong count in any row
  // would shift the keys after it and send the run elsewhere.
  const std::string keys = "k" +                                 // the first visit's card
                           std::string("ot") + Repeat("k", 3) +  // masked speech
                           "uw" + Repeat("k", 26) +              // first meeting, red message
                           "ot" + Repeat("k", 31) +              // the meeting with Tobrink
                           "uw" + Repeat("k", 6) +               // the editor has no copy left
                           "ot" + Repeat("k", 3) +               // the band plays
                           "e";
  const test::Run run = RunFrom(Room::EditorsRoom, keys);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Events("flag"), (std::vector<std::string>{"editorsRoomVisited 1", "hasMagazine 1",
                                                          "hasMagazine 0", "gaveMagazine 1"}));
  std::vector<std::string> rooms{"EditorsRoom"};
  for (int visit = 0; visit < 3; ++visit) {
    rooms.insert(rooms.end(), {"MusicRoom", "ClassmateScene", "MusicRoom", "EditorsRoom"});
  }
  rooms.pop_back();  // the game ends in the music centre
  EXPECT_EQ(run.Events("room"), rooms);
  EXPECT_TRUE(run.Has(test::TextLine(3, 10, 3, "Wumbli, ich habe Tobrink    ")));
  // 11 + 3 are the tunes of the meeting and the last 5 those of the band; the first 5 are played
  // outside these two parts.
  EXPECT_EQ(run.Tunes().size(), 5 + 11 + 3 + 5u);
}

TEST(ClassmateScene, BoxesLeaveNothingBehind) {
  struct Case {
    const char* name;
    std::span<const SpeechStep> steps;
    int hasMagazine;
  } cases[] = {{"masked", kMaskedTalk, 0}, {"meeting", kMeetingTalk, 1}};
  for (const Case& c : cases) {
    const auto boxes = Boxes(c.steps);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      SCOPED_TRACE(std::string(c.name) + " box " + std::to_string(i + 1));
      // After i keys box i + 1 is waiting, so each box gets a run of its own and is examined
      // before the next key removes it.
      const test::Run run = Enter(Repeat("k", i), Flags(c.hasMagazine, 0, 0));
      ASSERT_EQ(run.exitCode, 3);
      ExpectOnlyBox(run.screen, *boxes[i], 2, 39);
    }
  }
}

TEST(ClassmateScene, LinesFit) {
  ExpectLinesFit("masked", kMaskedTalk);
  ExpectLinesFit("meeting", kMeetingTalk);
  std::vector<SpeechStep> lines;
  // The reading lines are not speech steps, so they are wrapped as such with the width they are
  // printed in, and the same check can measure them.
  for (const ReadingLine& l : kReadingToMusic) lines.push_back(Line3(l.who, kReadingWidth, l.text));
  for (const ReadingLine& l : kReadingByKeys) lines.push_back(Line3(l.who, kReadingWidth, l.text));
  lines.push_back(Line3(kHero, kReadingWidth, kAskForPiece));
  lines.push_back(Line3(kHero, kReadingWidth, kAnnouncePiece));
  lines.push_back(Line3(kHero, kRecordedWidth, kRecorded));
  ExpectLinesFit("reading and band", lines);
  // The title is printed from column 2 without padding, so 38 characters take it exactly to column
  // 39.
  EXPECT_EQ(kTitle.size(), 38u);
}

}  // namespace
}  // namespace kel
