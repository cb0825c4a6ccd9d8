// The ground floor's puzzle chain across rooms, from the intro on.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kel
