// The ground floor's puzzle chain across rooms, from the intro on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bathunt/bat_hunt_texts.h"
#include "frame/text.h"
#include "pc/shell_texts.h"
#include "pc/word_processor_texts.h"
#include "rooms/back_exit_texts.h"
#include "rooms/corridor_guard_texts.h"
#include "rooms/music_room_texts.h"
#include "rooms/teachers_desk_texts.h"
#include "test_support.h"

namespace kel {
namespace {

TEST(Playthrough, NewspaperDictaphoneAndRecording) {
  // Spare spaces are harmless: menus ignore them, talks take them as "next".
  const char* keys =
      "{space*60}1\n"               // the intro, then run away
      "{space*10}\n"                // the editor's first visit
      "w{space*30}\n"               // the editor hands over the newspaper
      "o t{space*80}\n"             // up to the music room, meet the classmate
      "u r{space*20}3{space*20}\n"  // down, right: the fire alarm chases the guard
      "l o t{space*60}\n"           // from the computer room back up: the band plays
      "e\n";
  const test::Run run = test::RunFrom(Room::Intro, keys);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Events("flag"),
            (std::vector<std::string>{"editorsRoomVisited 1", "hasMagazine 1", "hasMagazine 0",
                                      "gaveMagazine 1", "hasDictaphone 1", "pieceRecorded 1"}));
  EXPECT_EQ(run.Events("room"),
            (std::vector<std::string>{"Intro", "EditorsRoom", "MusicRoom", "ClassmateScene",
                                      "MusicRoom", "EditorsRoom", "CorridorGuard", "ComputerRoom",
                                      "EditorsRoom", "MusicRoom", "ClassmateScene", "MusicRoom"}));
}

// ---- The whole game, from the fixtures in tests/fixtures ----

// Each flag change with the room it happens in, in order.
std::vector<std::string> FlagMoments(const test::Run& run) {
  std::vector<std::string> out;
  std::string room;
  for (const std::string& line : run.trace) {
    if (line.starts_with("room\t")) room = line.substr(5);
    if (line.starts_with("flag\t")) out.push_back(room + ": " + line.substr(5));
  }
  return out;
}

// The puzzle chain: every flag at its moment and in its direction.
const std::vector<std::string> kChain = {
    "EditorsRoom: editorsRoomVisited 1", "EditorsRoom: hasMagazine 1",
    "ClassmateScene: hasMagazine 0",     "ClassmateScene: gaveMagazine 1",
    "CorridorGuard: hasDictaphone 1",    "ClassmateScene: pieceRecorded 1",
    "SimulatedPc: hasMagazine 1",
};

const std::vector<std::string> kChainRooms = {
    "Intro",          "EditorsRoom",   "MusicRoom",    "ClassmateScene", "MusicRoom",
    "EditorsRoom",    "CorridorGuard", "ComputerRoom", "EditorsRoom",    "MusicRoom",
    "ClassmateScene", "MusicRoom",     "EditorsRoom",  "CorridorGuard",  "ComputerRoom",
    "SimulatedPc",    "ComputerRoom",  "TeachersDesk", "TeachersDesk",   "ComputerRoom",
    "BackExit",       "Schoolyard",    "Finale"};

// The finale's lines, each on its row and centred by its length.
void ExpectFinale(const test::Run& run) {
  std::vector<test::Printed> finale;
  bool in = false;
  for (const std::string& line : run.trace) {
    if (line == "room\tFinale") in = true;
    if (const auto p = test::AsPrinted(line); in && p) finale.push_back(*p);
  }
  ASSERT_EQ(finale.size(), 11u);
  const int rows[] = {2, 4, 6, 8, 11, 13, 15, 17, 19, 21, 23};
  for (std::size_t i = 0; i < finale.size(); ++i) {
    const test::Printed& p = finale[i];
    EXPECT_EQ(p, (test::Printed{rows[i], (40 - Length(Cp437(p.text))) / 2, 3, p.text}));
  }
  EXPECT_EQ(finale[8], (test::Printed{19, 7, 3, "Dann starte KELMORO2.EXE."}));
  EXPECT_EQ(finale[9], (test::Printed{21, 11, 3, "Das Paßwort heißt:"}));
  EXPECT_EQ(finale[10], (test::Printed{23, 16, 3, "MIRZOLT"}));
  EXPECT_EQ(run.trace.back(), "end\t0");
}

TEST(Playthrough, TheWholeGameEitherWayOutOfTheIntro) {
  for (const char* fixture : {"playthrough_run_away.keys", "playthrough_speak_up.keys"}) {
    SCOPED_TRACE(fixture);
    // A tune that does not parse fails the run (test_support checks it).
    const test::Run run = test::RunFrom(Room::Intro, test::Fixture(fixture));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Events("room"), kChainRooms);
    EXPECT_EQ(FlagMoments(run), kChain);
    ExpectFinale(run);
  }
}

// How often a text was printed (as UTF-8, trailing blanks aside), anywhere.
int Shown(const test::Run& run, std::string_view utf8) {
  while (!utf8.empty() && utf8.back() == ' ') utf8.remove_suffix(1);
  int n = 0;
  for (const test::Printed& p : run.Texts()) {
    std::string text = p.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text == utf8) ++n;
  }
  return n;
}

TEST(Playthrough, TheWholeGameWithItsDetours) {
  const test::Run run = test::RunFrom(Room::Intro, test::Fixture("playthrough_detours.keys"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(
      run.Events("room"),
      (std::vector<std::string>{
          "Intro",          "EditorsRoom",   "MusicRoom",    "EditorsRoom",    "CorridorGuard",
          "ComputerRoom",   "ComputerRoom",  "TeachersDesk", "TeachersDesk",   "ComputerRoom",
          "EditorsRoom",    "CorridorGuard", "ComputerRoom", "TeachersDesk",   "TeachersDesk",
          "ComputerRoom",   "EditorsRoom",   "MusicRoom",    "ClassmateScene", "MusicRoom",
          "ClassmateScene", "MusicRoom",     "EditorsRoom",  "CorridorGuard",  "ComputerRoom",
          "SimulatedPc",    "BatHunt",       "SimulatedPc",  "BatHunt",        "SimulatedPc",
          "ComputerRoom",   "TeachersDesk",  "TeachersDesk", "ComputerRoom",   "BackExit",
          "ComputerRoom",   "BackExit",      "ComputerRoom", "BackExit",       "ComputerRoom",
          "BackExit",       "Schoolyard",    "Finale"}));
  EXPECT_EQ(FlagMoments(run), (std::vector<std::string>{
                                  "EditorsRoom: editorsRoomVisited 1",
                                  "CorridorGuard: hasDictaphone 1", "EditorsRoom: hasMagazine 1",
                                  "ClassmateScene: hasMagazine 0", "ClassmateScene: gaveMagazine 1",
                                  "ClassmateScene: pieceRecorded 1", "SimulatedPc: returnToShell 1",
                                  "SimulatedPc: returnToShell 0", "SimulatedPc: returnToShell 1",
                                  "SimulatedPc: returnToShell 0", "SimulatedPc: hasMagazine 1"}));
  // The detours, each seen as it should be.
  struct Seen {
    std::string_view text;
    int times;
  };
  const Seen seen[] = {
      {music_room::kTvWonder[0].line1, 1},
      {music_room::kTvTalk[0].line1, 1},
      {corridor_guard::kAnswer2[0].line1, 1},
      {"Ich rühre keine fremden Dinge"_t, 1},
      {teachers_desk::kRemark[0].line1, 2},  // the mix-up follows it
      {teachers_desk::kMixUp[1].line1, 1},
      {"Das sind:", 1},
      {pc::kRootListing[0], 1},
      {pc::kDosListing[0], 1},
      {pc::kFlatzoListing[0], 1},
      {pc::kWwordListing[0], 1},
      {pc::kNotNow, 2},
      {pc::kNotFound, 1},  // KEYB
      {bathunt::kBatControls[2], 1},
      {bathunt::kHunterControls[2], 1},
      {bathunt::kGameOver, 2},
      {pc::kSecret[0], 1},
      {pc::kNoSuchFile, 1},
      {pc::kPrinted, 1},
      {back_exit::kWrongCode, 2},
      {back_exit::kRightCode1, 1},
  };
  for (const Seen& s : seen) {
    ASSERT_FALSE(s.text.empty());
    EXPECT_EQ(Shown(run, Utf8(s.text)), s.times) << Utf8(s.text);
  }
  ExpectFinale(run);
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

// --speed 2 plays the same game in half the time: pauses, drawing and tunes
// (whose tempo doubles; their notes stay) and the bell. The speed of
// recordings from before doubles pauses and drawing only.
TEST(Playthrough, SpeedTwoPlaysTheSameGameInHalfTheTime) {
  const std::string keys = test::Fixture("playthrough_run_away.keys");
  auto at = [&](double speed, double oldSpeed) {
    test::RunSetup setup;
    setup.frame.speed = speed;
    setup.frame.oldSpeed = oldSpeed;
    return test::RunFrom(Room::Intro, keys, setup);
  };
  const test::Run one = at(1, 1), two = at(2, 1), old = at(1, 2);
  // Everything but the tunes' lengths, in the same order.
  auto events = [](const test::Run& r) {
    std::vector<std::string> out;
    for (const std::string& line : r.trace) out.push_back(line.substr(0, line.rfind("\" ")));
    return out;
  };
  EXPECT_EQ(two.exitCode, 0);
  EXPECT_EQ(events(two), events(one));
  EXPECT_EQ(events(old), events(one));
  double tunes = 0;
  for (const std::string& m : one.Events("music")) tunes += std::stod(m.substr(m.rfind(' ')));
  tunes += 0.25 * double(one.Events("beep").size());  // the bell keeps its length too
  ASSERT_GT(tunes, 100);
  EXPECT_NEAR(two.seconds / one.seconds, 0.5, 1e-3) << one.seconds << " s against " << two.seconds;
  EXPECT_NEAR(old.seconds, 2 * (one.seconds - tunes) + tunes, 0.1);
}

}  // namespace
}  // namespace kel
