/*
 * Plays the teacher's desk room headless with scripted keys and compares the picture, the trace
 * and the exit code with what two game flags should bring about. The flags choose the view and the
 * talk: a musician stands there when both are set, otherwise the teacher does, with a shorter or
 * longer talk. Expected talks are joined from the room's own step tables, so key counts and box
 * checks follow those tables. A test starts the room afresh for every key script, since a run
 * stops where its keys end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frame/text.h"
#include "rooms/door_code.h"
#include "rooms/teachers_desk_texts.h"
#include "speech_checks.h"
#include "test_support.h"

namespace kel {
namespace {

using namespace test;
using namespace teachers_desk;

// The lambda copies both arguments because it runs later, inside the test run, when this call has
// long returned. A zero writes nothing, so that flag keeps its starting value.
RunSetup Flags(int pieceRecorded, int hasMagazine) {
  RunSetup setup;
  setup.before = [=] {
    if (pieceRecorded) game.pieceRecorded = 1;
    if (hasMagazine) game.hasMagazine = 1;
  };
  return setup;
}

// Counts menu prints by the tail of the last word. In "UNTEN LEHRER ENDE" from column 1 the last E
// stands in column 14, so "NDE" begins in column 15.
int MenusShown(const test::Run& run) {
  int n = 0;
  for (const std::string& t : run.TextsAt(23, 15)) n += t == "NDE";
  return n;
}

// Copies the steps of the parts, in order, into one vector that owns them. Pointers that Boxes
// takes into the constants below therefore stay valid through a test.
std::vector<SpeechStep> Steps(std::initializer_list<std::span<const SpeechStep>> parts) {
  std::vector<SpeechStep> out;
  for (std::span<const SpeechStep> p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const std::vector<SpeechStep> kRemarkOnly = Steps({kRemark});
const std::vector<SpeechStep> kWholeMixUp = Steps({kRemark, kMixUp});
const std::vector<SpeechStep> kMusicianTalk =
    Steps({kMusicianCalled, kAskingTheMusician, kNotesNamed});

// Asks for both a pixel of the drawing and the label, so a half-drawn musician does not count.
bool MusicianDrawn(const Screen& s) {
  return PixelAt(s, 200, 2) == 6 && RowText(s, 2, 13, 10) == "-> MUSIKER";
}

TEST(TeachersDesk, TheViewAndTheTalkFollowBothFlags) {
  struct Case {
    int pieceRecorded, hasMagazine;
    bool musician;
    const std::vector<SpeechStep>* talk;
  } cases[] = {
      {0, 0, false, &kRemarkOnly},
      {1, 0, false, &kRemarkOnly},
      {0, 1, false, &kWholeMixUp},
      {1, 1, true, &kMusicianTalk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pieceRecorded << c.hasMagazine);
    const RunSetup flags = Flags(c.pieceRecorded, c.hasMagazine);
    // With no keys the run stops at the menu's first key wait with code 3, which leaves the
    // untouched view to look at.
    const test::Run menu = RunRoutine(TeachersDesk, "", flags);
    ASSERT_EQ(menu.exitCode, 3);
    EXPECT_EQ(MusicianDrawn(menu.screen), c.musician);
    // The musician's scribbles run across the sign.
    EXPECT_EQ(RowText(menu.screen, 7, 22, 11) == "LEHRERTISCH", !c.musician);
    EXPECT_EQ(RowText(menu.screen, 23, 1, 17), "UNTEN LEHRER ENDE");

    // One key per box, and the room starts again.
    const std::string keys = "l" + Repeat("k", Boxes(*c.talk).size());
    const test::Run talk = RunRoutine(TeachersDesk, keys, flags);
    ASSERT_EQ(talk.exitCode, -1);
    EXPECT_EQ(talk.next, Room::TeachersDesk);
    // One key fewer must leave the last box waiting. Together with the full run this pins the
    // number of key waits exactly: a missing wait fails here, an extra one above.
    EXPECT_EQ(RunRoutine(TeachersDesk, keys.substr(0, keys.size() - 1), flags).exitCode, 3);
    EXPECT_EQ(talk.Has(test::TextLine(3, 10, 4, std::string(kDoorCode) + "      ")), c.musician);
  }
}

TEST(TeachersDesk, TheMusicianIsDrawnBeforeTheMenu) {
  const test::Run run = RunRoutine(TeachersDesk, "", Flags(1, 1));
  const std::vector<test::Printed> texts = run.Texts();
  // Guards the two indexes below; a shorter list ends the test here.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[1], (test::Printed{2, 13, 15, "-> MUSIKER"}));
  EXPECT_EQ(texts[2], (test::Printed{23, 1, 14, "U"}));
}

TEST(TeachersDesk, HotKeysInEitherCaseInBothViews) {
  struct Case {
    std::string keys;
    int exitCode;
  } cases[] = {{"u", -1}, {"U", -1}, {"e", 0}, {"E", 0}};
  // The magazine flag is set in both rounds, so the recorded piece alone decides who is there.
  for (int musician : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.keys + (musician ? " musician" : " teacher"));
      const test::Run run = RunRoutine(TeachersDesk, c.keys, Flags(musician, 1));
      EXPECT_EQ(run.exitCode, c.exitCode);
      if (c.exitCode == -1) {
        EXPECT_EQ(run.next, Room::ComputerRoom);
      }
    }
  }
}

TEST(TeachersDesk, OtherKeysReprintTheMenuForTheTeacherOnly) {
  // Five keys without a meaning in the menu. For the teacher that makes the first menu and five
  // reprints, six in all.
  const std::string others = "x5ä{enter}{up}";
  const test::Run teacher = RunRoutine(TeachersDesk, others + "u", Flags(0, 1));
  EXPECT_EQ(teacher.next, Room::ComputerRoom);
  EXPECT_EQ(MenusShown(teacher), 6);
  const test::Run plain = RunRoutine(TeachersDesk, "u", Flags(0, 1));
  EXPECT_EQ(teacher.drawCalls, plain.drawCalls);  // no redraw

  const test::Run musician = RunRoutine(TeachersDesk, others + "u", Flags(1, 1));
  EXPECT_EQ(musician.next, Room::ComputerRoom);
  // Traces carry no time stamps, so the two runs can be compared line by line although one handled
  // more keys.
  const std::vector<std::string> direct = RunRoutine(TeachersDesk, "u", Flags(1, 1)).trace;
  // The same trace but for the keys: nothing printed or drawn for them.
  std::vector<std::string> withoutKeys;
  for (const std::string& l : musician.trace) {
    if (!l.starts_with("key\t")) withoutKeys.push_back(l);
  }
  std::vector<std::string> directWithoutKeys;
  for (const std::string& l : direct) {
    if (!l.starts_with("key\t")) directWithoutKeys.push_back(l);
  }
  EXPECT_EQ(withoutKeys, directWithoutKeys);
}

TEST(TeachersDesk, TheMusicianNamesTheNotes) {
  const std::string keys = "l" + Repeat("k", Boxes(kMusicianTalk).size());
  const test::Run run = RunRoutine(TeachersDesk, keys, Flags(1, 1));
  ASSERT_EQ(run.next, Room::TeachersDesk);
  EXPECT_EQ(run.Tunes(), std::vector<std::string>{"o3" + std::string(kDoorCodeTune)});
  EXPECT_EQ(run.Events("pause"), std::vector<std::string>{"10000"});
  EXPECT_EQ(run.TextsAt(2, 13).size(), 3u);  // the musician, drawn three times

  // After the tune: "Das sind:", the code over it, the thanks, the note.
  std::vector<test::Printed> after;
  bool played = false;
  // Texts count from the first tune on. The music line is no text itself, so raising the flag on
  // it adds nothing.
  for (const std::string& l : run.trace) {
    if (l.starts_with("music\t")) played = true;
    if (const auto p = test::AsPrinted(l); played && p) after.push_back(*p);
  }
  // The padding is part of the check: "Das sind:" and the code both fill 31 columns, so the later
  // text covers the earlier one whole. The strings of blanks wipe a box, and the note's 39 columns
  // reach from 2 to 40.
  const std::vector<test::Printed> want = {
      {3, 10, 4, "Das sind:                      "},
      {3, 10, 4, "GABBAGFACEGABBAGFACEDABBA      "},
      {3, 10, 4, std::string(31, ' ')},
      {3, 2, 3, "Vielen Dank, Herr Gorgonzola!  "},
      {3, 2, 15, "Anmerkung des Programmierers: Die Noten"},
      {4, 2, 15, "ergeben ohne Zwischenräume einen Code. "},
      {3, 2, 15, std::string(39, ' ')},
      {4, 2, 15, std::string(39, ' ')},
  };
  EXPECT_EQ(after, want);
}

TEST(TeachersDesk, EachBoxLeavesNothingOfTheOnesBefore) {
  struct Case {
    const char* name;
    int pieceRecorded;
    const std::vector<SpeechStep>* talk;
  } cases[] = {{"mix-up", 0, &kWholeMixUp}, {"musician", 1, &kMusicianTalk}};
  for (const Case& c : cases) {
    const auto boxes = Boxes(*c.talk);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      SCOPED_TRACE(std::string(c.name) + " box " + std::to_string(i + 1));
      // After "l", i further keys close i boxes and leave the next one waiting: "l" alone shows
      // box 1, "lkk" box 3.
      const test::Run run =
          RunRoutine(TeachersDesk, "l" + Repeat("k", i), Flags(c.pieceRecorded, 1));
      ASSERT_EQ(run.exitCode, 3);
      ExpectOnlyBox(run.screen, *boxes[i], 2, 40);
    }
  }
}

// Reads the step tables directly without running the room, so it also names a line that is too
// long for its box.
TEST(TeachersDesk, LinesFitTheirBoxes) {
  ExpectLinesFit("remark", kRemark);
  ExpectLinesFit("mix-up", kMixUp);
  ExpectLinesFit("musician called", kMusicianCalled);
  ExpectLinesFit("asking the musician", kAskingTheMusician);
  ExpectLinesFit("notes named", kNotesNamed);
}

}  // namespace
}  // namespace kel
