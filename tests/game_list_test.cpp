// The list of kept games at the start: its keys, its lines, its columns.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/text.h"
#include "game/resume.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/key_script.h"

namespace kel {
namespace {

// Noon of a day in the middle of a year, local time.
std::int64_t Noon(int day, int month = 6, int year = 2026) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_min = 5;
  // -1 leaves it to mktime whether summer time holds on that day. With 0, a June noon would come
  // out an hour later wherever the clocks are put forward, and the rows that expect "12:05" would
  // fail.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

ListedGame Game(int number, std::string name, std::string room, bool finished = false,
                bool busy = false) {
  // Each game gets 4000 seconds of play, shown as "1 Std. 6 Min.", and was last played on 10 June
  // at 12:05; the tests choose their "now" to suit that day.
  return {number, std::move(name), std::move(room), 4000, Noon(10), finished, busy};
}

// Reads the screen as the last run left it, so it is called after Ask. The cells hold CP437; the
// row comes back as UTF-8, where an umlaut or a frame character takes several bytes, so a position
// in the string is not a column.
std::string Row(int row) {
  const Screen& s = CurrentScreen();
  std::string cp437;
  for (int col = 1; col <= 80; ++col) cp437 += static_cast<char>(s.At(row, col).ch);
  return Utf8(cp437);
}

std::string AllRows() {
  std::string all;
  for (int row = 1; row <= 25; ++row) all += Row(row) + "\n";
  return all;
}

// Plays the keys against the list and returns the answer; when they run out before a choice, the
// answer is Quit. The picture stays behind for Row and AllRows.
GameListAnswer Ask(const std::string& keys, const GameList& list) {
  std::vector<ScriptItem> items;
  ScriptError error;
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_TRUE(ParseKeyScript(keys, &items, &error)) << error.message;
  HeadlessBackend backend(std::move(items), {});
  return AskWhichGame(backend, list);
}

TEST(GameList, KeysOnTheList) {
  // One game of each sort: named, unnamed, finished and busy. In "9452x1" the 9 and 4 are no
  // games, 5 is finished, 2 is busy and x is no key, so only the 1 counts.
  const std::vector<ListedGame> games{Game(3, "Lena", "MusicRoom"), Game(1, "", ""),
                                      Game(5, "", "BatHunt", true), Game(2, "", "", false, true)};
  const GameList list{games, 4, false, false, Noon(10)};
  struct Case {
    const char* keys;
    GameListAnswer::Kind kind;
    int number;
    std::string name;
  } cases[] = {
      {"3", GameListAnswer::GoOn, 3, ""},
      {"1", GameListAnswer::GoOn, 1, ""},
      {"n", GameListAnswer::NewGame, 0, ""},
      {"E", GameListAnswer::Quit, 0, ""},
      {"{esc}", GameListAnswer::Quit, 0, ""},
      // Digits of no game, a finished one and a busy one are not taken.
      {"9452x1", GameListAnswer::GoOn, 1, ""},
      {"{f1}3", GameListAnswer::GoOn, 3, ""},
      // A name typed with the game's line input, blanks around it dropped.
      {"t1  Jule Sommer {enter}", GameListAnswer::Name, 1, "Jule Sommer"},
      {"T7x3Tim{backspace}m{enter}", GameListAnswer::Name, 3, "Tim"},
      {"t3ö{enter}", GameListAnswer::Name, 3, "ö"},
      {"t3{enter}", GameListAnswer::Name, 3, ""},
      // The window closed (the keys run out).
      {"", GameListAnswer::Quit, 0, ""},
  };
  for (const Case& k : cases) {
    const GameListAnswer a = Ask(k.keys, list);
    EXPECT_EQ(a.kind, k.kind) << k.keys;
    EXPECT_EQ(a.number, k.number) << k.keys;
    EXPECT_EQ(a.name, k.name) << k.keys;
  }
}

TEST(GameList, ShowsEachGameAndWhatTheKeysDo) {
  const std::vector<ListedGame> games{Game(3, "Lena", "MusicRoom"), Game(1, "", ""),
                                      Game(7, "Ein sehr langer Name", "BatHunt", true),
                                      Game(2, "Tim", "SimulatedPc", false, true)};
  // No keys: the list is drawn and left at once, and only its picture matters. Now is 11 June, a
  // day after the games were played, hence "gestern".
  Ask("", {games, 7, true, false, Noon(11)});
  const std::string all = AllRows();
  EXPECT_NE(Row(4).find("Deine Spielstände"), std::string::npos) << all;
  EXPECT_NE(Row(6).find("3 Lena           im Musikraum"), std::string::npos) << all;
  // 4000 s is one hour and 400 s, that is 6 whole minutes; the other 40 s are dropped.
  EXPECT_NE(Row(6).find("gestern 12:05  1 Std. 6 Min."), std::string::npos) << all;
  EXPECT_NE(Row(7).find("1 (ohne Namen)   irgendwo in der Schule"), std::string::npos) << all;
  // The name's column is 15 wide and the name is cut to 14 characters, so a blank is left before
  // the next column.
  EXPECT_NE(Row(8).find("7 Ein sehr lange geschafft!"), std::string::npos) << all;
  EXPECT_NE(Row(9).find("2 Tim            in einem anderen Fenster"), std::string::npos) << all;
  // All nine used: the new game's line says which gives way.
  EXPECT_NE(all.find("N = Neues Spiel (statt Spiel 7, das geschaffte)"), std::string::npos) << all;
  // The full stop matters: row 9 has the same words without it, and only the message about a busy
  // game ends with one.
  EXPECT_EQ(all.find("anderen Fenster."), std::string::npos) << all;
  // Every line stays inside the frame.
  for (int row = 6; row <= 9; ++row) {
    // Looks at the cell itself, since text running too long would overwrite the frame's right edge
    // in column 78.
    EXPECT_EQ(CurrentScreen().At(row, 78).ch, 0xBA) << Row(row);
  }

  // Asked for a game another window plays: said at once.
  Ask("", {games, 1, false, true, Noon(11)});
  EXPECT_NE(AllRows().find("Dieses Spiel läuft gerade in einem anderen Fenster."),
            std::string::npos)
      << AllRows();
  EXPECT_EQ(AllRows().find("statt Spiel"), std::string::npos);
}

TEST(GameList, Columns) {
  struct When {
    std::int64_t at;
    const char* text;
  } whens[] = {
      {Noon(10), "heute 12:05"},
      {Noon(9), "gestern 12:05"},
      {Noon(2), "am 2.6."},
      {Noon(24, 12, 2025), "am 24.12.2025"},
  };
  // Now is 13:05 on 10 June. A day of the same year is shown without its year, one of the year
  // before with it.
  for (const When& w : whens) EXPECT_EQ(WhenPlayed(w.at, Noon(10) + 3600), w.text) << w.text;
  struct Long {
    double seconds;
    const char* text;
  } longs[] = {{0, "kaum 1 Min."}, {59.9, "kaum 1 Min."},   {60, "1 Min."},
               {3599, "59 Min."},  {3600, "1 Std. 0 Min."}, {36000 + 59 * 60, "10 Std. 59 Min."}};
  // Parts of a minute are dropped, never rounded up: 3599 s is 59 minutes, 39540 s is 10 hours 59.
  for (const Long& l : longs) EXPECT_EQ(HowLong(l.seconds), l.text) << l.seconds;
  // The place's name comes in CP437, so its umlaut must be converted before comparing.
  EXPECT_EQ(Utf8(WhereItStands("CorridorGuard")), "beim Flurwächter");
  EXPECT_EQ(WhereItStands("NoSuchRoom"), "irgendwo in der Schule");
}

// What the list says when reading aloud is on: the list once as it
// appears, each word below it once as it comes; nothing with it off.
class Listening : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  // Both ways of speaking go into one list, in the order they come, so the test counts everything
  // said. The text is copied, as the view may not outlast the call.
  void Speak(Voice, std::string_view utf8) override { said.emplace_back(utf8); }
  void SpeakNext(Voice, std::string_view utf8) override { said.emplace_back(utf8); }
  std::vector<std::string> said;
};

TEST(GameList, SaidOnceAsItAppearsWhenReadingAloud) {
  const std::vector<ListedGame> games{Game(3, "Lena", "MusicRoom"), Game(2, "", "", false, true)};
  auto said = [&](const std::string& keys, bool aloud) {
    std::vector<ScriptItem> items;
    ScriptError error;
    EXPECT_TRUE(ParseKeyScript(keys, &items, &error)) << error.message;
    // Ask makes its own silent backend, so the keys are parsed here again for one that listens.
    Listening backend(std::move(items), {});
    AskWhichGame(backend, {games, 1, false, false, Noon(10), aloud});
    return backend.said;
  };
  EXPECT_TRUE(said("x 2 x n", false).empty());
  // The list is said first, then the message when the busy game 2 is pressed; the x and blanks add
  // nothing, and n ends it.
  const std::vector<std::string> got = said("x 2 x n", true);
  // ASSERT stops the test here if the count is off, so got[0] and got[1] below exist.
  ASSERT_EQ(got.size(), 2u) << (got.empty() ? "" : got[0]);
  EXPECT_TRUE(got[0].starts_with("Deine Spielstände. Spiel 3, Lena, im Musikraum, heute 12:05, "))
      << got[0];
  EXPECT_NE(got[0].find("Spiel 2, in einem anderen Fenster"), std::string::npos) << got[0];
  EXPECT_TRUE(
      got[0].ends_with("N: Neues Spiel. T: ein Spiel taufen (ihm einen Namen geben). "
                       "E: Ende."))
      << got[0];
  EXPECT_EQ(got[1],
            "Dieses Spiel läuft gerade in einem anderen Fenster. Nimm ein anderes, fang ein neues "
            "an oder hör auf.");
}

}  // namespace
}  // namespace kel
