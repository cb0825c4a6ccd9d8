// Bad input is answered as the game answers it: refused and asked again,
// treated as a wrong answer, or ignored; nothing crashes, hangs or is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace kel {
namespace {

test::RunSetup OnTheTextScreen() {
  test::RunSetup setup;
  setup.mode = Text80;
  return setup;
}

constexpr std::string_view kRefused = "Korrigieren Sie die Eingabe";

// How often a text starting with `text` was printed.
int Count(const test::Run& run, std::string_view text) {
  return static_cast<int>(std::ranges::count_if(
      run.Texts(), [&](const test::Printed& p) { return p.text.starts_with(text); }));
}

// Lives and time limit: letters, an overflow and a 200-digit number are
// refused; "-0" is taken (and ends the game at once, as any answer <= 0).
TEST(BadInput, LivesAndTimeLimit) {
  const std::string digits200(200, '9');
  for (const char* mode : {"1", "x"}) {
    SCOPED_TRACE(mode);
    const test::Run run = test::RunRoutine(
        BatHunt,
        std::string(mode) + "zehn{enter}1e999{enter}" + digits200 + "{enter}12,5{enter}-0{enter}",
        OnTheTextScreen());
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.next, Room::SimulatedPc);
    EXPECT_EQ(Count(run, kRefused), 4);
    EXPECT_EQ(Count(run, "Game over!"), 1);
  }
}

TEST(BadInput, FileNamesInTheWordProcessor) {
  struct Case {
    const char* typed;
    int refusals;
    const char* shown;  // the answer's first text
  };
  const Case cases[] = {
      {"GEHEIM!,x{enter}geheim!{enter}k", 1, "MEINE GEHEIMNISSE"},
      {"\"geheim!\"{enter}k", 0, "MEINE GEHEIMNISSE"},
      {"\"a,b\"{enter}", 0, "Datei nicht gefunden!"},
      {"\"flonkar{enter}k", 0, "Datei ist zu groß"},  // an open quote takes the rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const test::Run run = test::RunFrom(
        Room::SimulatedPc, std::string("cd wword{enter}wword{enter}") + c.typed, OnTheTextScreen());
    EXPECT_EQ(Count(run, kRefused), c.refusals);
    bool shown = false;
    for (const test::Printed& p : run.Texts()) shown |= p.text.find(c.shown) != std::string::npos;
    EXPECT_TRUE(shown);
  }
}

TEST(BadInput, ATenThousandLetterDoorCodeIsWrong) {
  std::string code;
  for (int i = 0; i < 400; ++i) code += "GABBAGFACEGABBAGFACEDABBA";
  const test::Run run = test::RunRoutine(BackExit, "1k" + code + "{enter}k");
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.next, Room::ComputerRoom);
}

std::vector<std::string> WithoutKeys(const test::Run& run) {
  std::vector<std::string> out;
  for (const std::string& line : run.timedTrace) {
    if (line.find("\tkey\t") == std::string::npos) out.push_back(line);
  }
  return out;
}

// Where the whole game takes a blank to go on or to be ignored, any key
// without a letter or digit of a menu does the same: cursor and function
// keys, Escape, Tab, Backspace. The game then runs exactly as with blanks.
TEST(BadInput, ControlAndFunctionKeysInEveryMenuAndTalk) {
  const std::string keys = test::Fixture("playthrough_detours.keys");
  const test::Run plain = test::RunFrom(Room::Intro, keys);
  ASSERT_EQ(plain.exitCode, 0);
  for (const char* other : {"f1", "up", "end", "ins", "esc", "tab", "backspace", "scan 101"}) {
    SCOPED_TRACE(other);
    std::string swapped = keys;
    const std::string from = "{space", to = "{" + std::string(other);
    for (std::size_t at = swapped.find(from); at != std::string::npos;
         at = swapped.find(from, at + to.size())) {
      swapped.replace(at, from.size(), to);
    }
    const test::Run run = test::RunFrom(Room::Intro, swapped);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(WithoutKeys(run), WithoutKeys(plain));
  }
}

// A key held down through the intro: the talks race by, the choice asks
// again for every blank, and the game goes on as usual.
TEST(BadInput, AKeyHeldThroughTheIntro) {
  const test::Run run = test::RunFrom(Room::Intro, "{space*3000}1{space*50}e");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Events("room"), (std::vector<std::string>{"Intro", "EditorsRoom"}));
}

}  // namespace
}  // namespace kel
