#include "pc/word_processor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/services.h"
#include "frame/text.h"
#include "pc/shell.h"
#include "pc/word_processor_texts.h"
#include "test_support.h"

namespace kel {
namespace {

using test::Row;

// The word processor on the text screen, its first line printed at `row`.
test::Run RunWord(std::string_view keys, int row = 1, bool keepShots = false) {
  test::RunSetup setup;
  setup.mode = Text80;
  setup.keepShots = keepShots;
  setup.before = [row] {
    SetColor(15);
    Locate(row, 1);
  };
  return test::RunRoutine(
      [] {
        pc::WumbliWord();
        return Room::End;
      },
      keys, setup);
}

// The texts printed after the last typed line, unquoted.
std::vector<std::string> TextsAfterLastInput(const test::Run& run) {
  std::vector<std::string> out;
  for (const std::string& line : run.trace) {
    if (line.starts_with("input\t")) out.clear();
    if (const auto p = test::AsPrinted(line)) out.push_back(p->text);
  }
  return out;
}

TEST(WumbliWord, WhichNamesAreFound) {
  struct Case {
    const char* keys;
    std::string_view answer;  // the first line after the name
    int refused;              // "Korrigieren Sie die Eingabe" lines
    bool printed;
  };
  const std::string_view heading = pc::kSecret[0];
  const Case cases[] = {
      {"flonkar{enter}x", pc::kTooBig, 0, true},
      {"FLONKAR{enter}x", pc::kTooBig, 0, true},
      {"  flonkar {enter}x", pc::kTooBig, 0, true},
      {"geheim!{enter}x", heading, 0, false},
      {"   Geheim!  {enter}x", heading, 0, false},
      {"geheim{enter}", pc::kNoSuchFile, 0, false},
      {"geheim!.doc{enter}", pc::kNoSuchFile, 0, false},
      {"flon kar{enter}", pc::kNoSuchFile, 0, false},
      {"{enter}", pc::kNoSuchFile, 0, false},
      // A comma is refused by the input itself, and the question comes again.
      {"flonkar,geheim!{enter}flonkar{enter}x", pc::kTooBig, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const test::Run run = RunWord(c.keys);
    ASSERT_EQ(run.exitCode, -1);
    const std::vector<std::string> after = TextsAfterLastInput(run);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0], Utf8(c.answer));
    int refused = 0;
    for (const test::Printed& p : run.Texts()) {
      refused += p.colour == 15 && p.text == "Korrigieren Sie die Eingabe";
    }
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(run.Events("flag"),
              c.printed ? std::vector<std::string>{"hasMagazine 1"} : std::vector<std::string>{});
  }
}

TEST(WumbliWord, TheQuestionLineAndThePrintout) {
  const test::Run run = RunWord("flonkar{enter}x");
  const std::vector<std::string> want = {
      "Wumbli Word V1.0",
      "Wie heißt der Name der Datei, die geladen werden soll (ohne .DOC)?",
      "Es gibt zwei Möglichkeiten: GEHEIM! oder FLONKAR",
      "? flonkar",
      "Diese Datei ist zu groß, um sie zu zeigen! Sie wird ausgedruckt.",
      "Drücke eine Taste!",
      "Fertig! Kelmoro hat die neue 'FLONKAR'!",
      "",
  };
  for (int row = 1; row <= int(want.size()); ++row) {
    EXPECT_EQ(Row(run.screen, row), want[row - 1]) << "row " << row;
  }
  // The printer works after the key, and the copy is there once it is done.
  const std::vector<std::string> tail(run.trace.end() - 4, run.trace.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "key\tx", "music\t\"o3l4ccl8ccl4cc\" 2.500000",
                      test::TextLine(7, 1, 15, "Fertig! Kelmoro hat die neue 'FLONKAR'!"),
                      "flag\thasMagazine 1"}));
  EXPECT_EQ(run.colour, 15);
}

TEST(WumbliWord, PrintingTwiceFromTheShellKeepsTheCopy) {
  test::RunSetup setup;
  setup.mode = Text80;
  setup.before = [] {
    SetColor(15);
    game.hasMagazine = 1;
    game.hasMagazine = 0;  // given to the classmate
  };
  const test::Run run = test::RunRoutine(
      [] { return pc::Shell(pc::Directory::Wword); },
      "wword{enter}flonkar{enter}xwword.exe{enter}FLONKAR{enter}ydir{enter}exit{enter}", setup);
  ASSERT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.next, Room::ComputerRoom);
  EXPECT_EQ(run.Events("flag"), (std::vector<std::string>{"hasMagazine 1", "hasMagazine 0",
                                                          "hasMagazine 1", "hasMagazine 1"}));
  EXPECT_EQ(game.hasMagazine, 1);
  EXPECT_EQ(run.Tunes(), (std::vector<std::string>{"o3l4ccl8ccl4cc", "o3l4ccl8ccl4cc"}));
  // Each run ends at the WWORD prompt.
  const std::vector<std::string> inputs = run.Events("input");
  EXPECT_EQ(inputs, (std::vector<std::string>{"\"wword\"", "\"flonkar\"", "\"wword.exe\"",
                                              "\"FLONKAR\"", "\"dir\"", "\"exit\""}));
  EXPECT_EQ(Row(run.screen, 23), R"(C:\WWORD\>exit)");
}

TEST(WumbliWord, TheSecretKeepsItsHeadingOnScreenAtThePageBreak) {
  const std::string readOn = "Beliebige Taste drücken, um weiterzulesen!!!";
  // Wherever it starts, page 1 fills the window with the prompt on row 24.
  for (int start : {1, 12, 24}) {
    SCOPED_TRACE(start);
    const test::Run run = RunWord("geheim!{enter}x", start, true);
    ASSERT_EQ(run.exitCode, -1);
    ASSERT_EQ(run.shots.size(), 1u);  // the page break's key
    const Screen& page1 = run.shots[0].screen;
    for (int row = 1; row <= 23; ++row) {
      EXPECT_EQ(Row(page1, row), Utf8(pc::kSecret[row - 1])) << "row " << row;
    }
    EXPECT_EQ(Row(page1, 24), readOn);
    // Page 2 starts on a line of its own and fills the window in turn.
    for (int row = 1; row <= 23; ++row) {
      EXPECT_EQ(Row(run.screen, row), Utf8(pc::kSecret[row + 22])) << "row " << row;
    }
    EXPECT_EQ(Row(run.screen, 24), "");
    EXPECT_EQ(run.cursorRow, 24);
    EXPECT_EQ(run.cursorColumn, 1);
  }
}

TEST(WumbliWord, TheSecretsLinesFit) {
  for (std::string_view line : pc::kSecret) EXPECT_LE(Length(line), 77) << Utf8(line);
  EXPECT_EQ(pc::kSecret[42], "");
}

}  // namespace
}  // namespace kel
