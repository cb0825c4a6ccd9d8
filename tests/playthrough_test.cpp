// The ground floor's puzzle chain across rooms, from the intro on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/text.h"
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

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KELMORO_SOURCE_DIR) + "/tests/fixtures/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), {}};
}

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
  std::vector<std::string> finale;
  bool in = false;
  for (const std::string& line : run.trace) {
    if (line == "room\tFinale") in = true;
    if (in && line.starts_with("text\t")) finale.push_back(line.substr(5));
  }
  ASSERT_EQ(finale.size(), 11u);
  const int rows[] = {2, 4, 6, 8, 11, 13, 15, 17, 19, 21, 23};
  for (std::size_t i = 0; i < finale.size(); ++i) {
    const std::string& e = finale[i];
    const std::string text = e.substr(e.find('"') + 1, e.size() - e.find('"') - 2);
    const int column = (40 - Length(Cp437(text))) / 2;
    EXPECT_EQ(e, std::to_string(rows[i]) + " " + std::to_string(column) + " 3 \"" + text + "\"");
  }
  EXPECT_EQ(finale[4 - 1].substr(0, 2), "8 ");
  EXPECT_EQ(finale[8], "19 7 3 \"Dann starte KELMORO2.EXE.\"");
  EXPECT_EQ(finale[9], "21 11 3 \"Das Paßwort heißt:\"");
  EXPECT_EQ(finale[10], "23 16 3 \"MIRZOLT\"");
  EXPECT_EQ(run.trace.back(), "end\t0");
}

TEST(Playthrough, TheWholeGameEitherWayOutOfTheIntro) {
  for (const char* fixture : {"playthrough_run_away.keys", "playthrough_speak_up.keys"}) {
    SCOPED_TRACE(fixture);
    // A tune that does not parse fails the run (test_support checks it).
    const test::Run run = test::RunFrom(Room::Intro, Fixture(fixture));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Events("room"), kChainRooms);
    EXPECT_EQ(FlagMoments(run), kChain);
    ExpectFinale(run);
  }
}

}  // namespace
}  // namespace kel
