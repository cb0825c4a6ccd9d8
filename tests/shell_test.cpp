/*
 * Checks the simulated DOS prompt at two levels. The lookup tests are plain table checks: a
 * directory and an upper-cased line go in, an Effect comes out, and no screen is needed. The shell
 * tests feed a key script to pc::Shell and then compare the screen it leaves, row by row, with
 * rows counted from 1. The next room and the logged flag show how the shell hands control on.
 */
#include "pc/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/services.h"
#include "frame/text.h"
#include "pc/shell_texts.h"
#include "test_support.h"

namespace kel {
namespace {

using pc::Action;
using pc::Cd;
using pc::Directory;
using pc::Do;
using pc::Effect;
using enum pc::Directory;

// The Effect a refused line gives. Only its action is compared below, so its target directory
// plays no part.
constexpr Effect kNone{};

struct LookupCase {
  Directory directory;
  std::string_view line;  // as upper-cased by the shell
  Effect want;
};

// The refused lines matter as much as the accepted ones, because the same text can differ by
// directory: WWORD starts the word processor in Wword and is unknown in the root. When a directory
// learns a new line, add its row here, and a kNone row wherever another directory must go on
// refusing it.
TEST(ShellLookup, EachDirectoryAcceptsItsOwnLinesInFull) {
  const LookupCase cases[] = {
      {Root, "EXIT", Do(Action::Exit)},
      {Root, "DIR", Do(Action::List)},
      {Root, "AUTOEXEC", Do(Action::Autoexec)},
      {Root, "AUTOEXEC.BAT", Do(Action::Autoexec)},
      {Root, "CD FLATZO", Cd(Flatzo)},
      {Root, R"(CD C:\FLATZO)", Cd(Flatzo)},
      {Root, R"(CD \FLATZO)", Cd(Flatzo)},
      {Root, "CD DOS", Cd(Dos)},
      {Root, R"(CD C:\DOS)", Cd(Dos)},
      {Root, R"(CD \DOS)", Cd(Dos)},
      {Root, "CD WWORD", Cd(Wword)},
      {Root, R"(CD C:\WWORD)", Cd(Wword)},
      {Root, R"(CD \WWORD)", Cd(Wword)},
      // Up from the root, and other directories' programs.
      {Root, "CD..", kNone},
      {Root, R"(CD \)", kNone},
      {Root, "FLATZOSP", kNone},
      {Root, "WWORD", kNone},
      {Root, "SMARTDRV", kNone},

      {Flatzo, "EXIT", Do(Action::Exit)},
      {Flatzo, "DIR", Do(Action::List)},
      {Flatzo, "FLATZOSP", Do(Action::BatHunt)},
      {Flatzo, "FLATZOSP.EXE", Do(Action::BatHunt)},
      {Flatzo, "CD..", Cd(Root)},
      {Flatzo, R"(CD\)", Cd(Root)},
      {Flatzo, "CD ..", Cd(Root)},
      {Flatzo, R"(CD \)", Cd(Root)},
      {Flatzo, R"(CD C:\DOS)", Cd(Dos)},
      {Flatzo, R"(CD \DOS)", Cd(Dos)},
      {Flatzo, R"(CD C:\WWORD)", Cd(Wword)},
      {Flatzo, R"(CD \WWORD)", Cd(Wword)},
      // The short form belongs to the root; the start-up's batch to the root.
      {Flatzo, "CD DOS", kNone},
      {Flatzo, "AUTOEXEC", kNone},
      {Flatzo, R"(CD \FLATZO)", kNone},

      {Dos, "EXIT", Do(Action::Exit)},
      {Dos, "DIR", Do(Action::List)},
      {Dos, "QBASIC", Do(Action::NotNow)},
      {Dos, "QBASIC.EXE", Do(Action::NotNow)},
      {Dos, "SMARTDRV", Do(Action::NotNow)},
      {Dos, "SMARTDRV.COM", Do(Action::NotNow)},
      {Dos, "CD..", Cd(Root)},
      {Dos, R"(CD\)", Cd(Root)},
      {Dos, "CD ..", Cd(Root)},
      {Dos, R"(CD \)", Cd(Root)},
      {Dos, R"(CD C:\FLATZO)", Cd(Flatzo)},
      {Dos, R"(CD \FLATZO)", Cd(Flatzo)},
      {Dos, R"(CD C:\WWORD)", Cd(Wword)},
      {Dos, R"(CD \WWORD)", Cd(Wword)},
      {Dos, "CD FLATZO", kNone},
      {Dos, "AUTOEXEC.BAT", kNone},
      {Dos, "SMARTDRV /X", kNone},

      {Wword, "EXIT", Do(Action::Exit)},
      {Wword, "DIR", Do(Action::List)},
      {Wword, "WWORD", Do(Action::WordProcessor)},
      {Wword, "WWORD.EXE", Do(Action::WordProcessor)},
      {Wword, "CD..", Cd(Root)},
      {Wword, R"(CD\)", Cd(Root)},
      {Wword, "CD ..", Cd(Root)},
      {Wword, R"(CD \)", Cd(Root)},
      {Wword, R"(CD C:\DOS)", Cd(Dos)},
      {Wword, R"(CD \DOS)", Cd(Dos)},
      // No way from here to FLATZO.
      {Wword, R"(CD \FLATZO)", kNone},
      {Wword, R"(CD C:\FLATZO)", kNone},
      {Wword, "FLATZOSP", kNone},
      {Wword, "GEHEIM!", kNone},
  };
  for (const LookupCase& c : cases) {
    // Prompt and line together read as on the screen, for example C:\DOS\>QBASIC, which tells a
    // failing row from the same line in another directory.
    SCOPED_TRACE(std::string(pc::Prompt(c.directory)) + std::string(c.line));
    const Effect got = pc::Lookup(c.directory, c.line);
    EXPECT_EQ(got.action, c.want.action);
    if (c.want.action == Action::ChangeDirectory) {
      EXPECT_EQ(got.to, c.want.to);
    }
  }
}

// Tries 17 lines in four directories, 68 lookups, and each must miss. The lower-case exit shows
// that Lookup does not fold case itself: the caller has to upper-case the line first.
TEST(ShellLookup, LinesNoDirectoryAccepts) {
  // Whole lines only: no trimming, no splitting off arguments, no wildcards.
  const std::string_view lines[] = {
      "",      " DIR",     "DIR ", "DIR *.*", "DIR ?", "KEYB",  "KEYB GR", "VER",  "EXIT ",
      "EXIT.", R"(CD  \)", "CD",   "CD C:",   "C:",    "DIR/W", "CLS",     "exit",
  };
  for (Directory d : {Root, Dos, Flatzo, Wword}) {
    for (std::string_view line : lines) {
      EXPECT_EQ(pc::Lookup(d, line).action, Action::NotFound)
          << pc::Prompt(d) << "\"" << line << "\"";
    }
  }
}

// A typed line is upper-cased before the lookup, so a table entry with a lower-case letter could
// never match. The loops walk pc::kDirectories itself and so take in new entries without a change
// here.
TEST(ShellLookup, AcceptedLinesAreUpperCaseSoTypedLinesCanReachThem) {
  for (const pc::DirectoryTable& t : pc::kDirectories) {
    for (const pc::Command& c : t.commands) {
      for (std::string_view line : c.lines) EXPECT_EQ(ToUpper(line), line) << t.prompt << line;
    }
  }
}

using test::Row;

// Enters the shell directly, without the start-up that would otherwise prepare the screen, so text
// mode and white are set here. The first prompt then stands on row 1, which the row numbers in the
// tests using this helper rely on.
test::Run RunShell(Directory from, std::string_view keys) {
  test::RunSetup setup;
  setup.mode = Text80;
  setup.before = [] { SetColor(15); };
  return test::RunRoutine([from] { return pc::Shell(from); }, keys, setup);
}

// The echo keeps the typed lower case although the lookup works on upper case, an empty line
// counts as an unknown command, and a refused cd leaves the prompt where it was. The 19 expected
// rows fit on the screen, so nothing scrolls and row n is want[n - 1].
TEST(Shell, ATranscriptThroughTheDirectories) {
  const test::Run run = RunShell(Root,
                                 "cd flatzo{enter}dir{enter}"
                                 R"(cd \dos{enter})"
                                 "smartdrv{enter}qbasic.exe{enter}keyb{enter}{enter}"
                                 R"(cd \wword{enter}cd \flatzo{enter})"
                                 "exit{enter}");
  ASSERT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.next, Room::ComputerRoom);
  const std::vector<std::string> want = {
      R"(C:\>cd flatzo)",
      R"(C:\FLATZO\>dir)",
      R"(Directory von C:\FLATZO\)",
      "   flatzosp.exe",
      R"(2,097,152 KByte gesamt in Laufwerk C:\)",
      R"(2,083,940 KByte verfügbar auf Laufwerk C:\)",
      R"(C:\FLATZO\>cd \dos)",
      R"(C:\DOS\>smartdrv)",
      "Jetzt nicht!",
      R"(C:\DOS\>qbasic.exe)",
      "Jetzt nicht!",
      R"(C:\DOS\>keyb)",
      "Befehl oder Dateiname nicht gefunden",
      R"(C:\DOS\>)",
      "Befehl oder Dateiname nicht gefunden",
      R"(C:\DOS\>cd \wword)",
      R"(C:\WWORD\>cd \flatzo)",
      "Befehl oder Dateiname nicht gefunden",
      R"(C:\WWORD\>exit)",
  };
  for (int row = 1; row <= int(want.size()); ++row) {
    EXPECT_EQ(Row(run.screen, row), want[row - 1]) << "row " << row;
  }
  // Exit prints nothing after its own line, not even a new prompt.
  EXPECT_EQ(Row(run.screen, int(want.size()) + 1), "");
}

// Flatzo is left out because the transcript above already shows its listing. The keys stop after
// DIR, so the last row compared is the fresh prompt.
TEST(Shell, ListingsEndWithTheDriveSizes) {
  struct Case {
    Directory directory;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {Root,
       {R"(Directory von C:\)", "  <DOS>", "  <FLATZO>", "  <WWORD>", "  autoexec.bat",
        "  config.sys"}},
      {Dos,
       {R"(Directory von C:\DOS\)", "   smartdrv.com", "   keyboard.sys", "   qbasic.exe",
        "(und unzähliges mehr)"}},
      {Wword, {R"(Directory von C:\WWORD\)", "   wword.exe", "   flonkar.doc", "   geheim!.doc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pc::Prompt(c.directory));
    const test::Run run = RunShell(c.directory, "DIR{enter}");
    std::vector<std::string> lines = c.lines;
    lines.push_back(R"(2,097,152 KByte gesamt in Laufwerk C:\)");
    lines.push_back(R"(2,083,940 KByte verfügbar auf Laufwerk C:\)");
    lines.push_back(std::string(pc::Prompt(c.directory)));
    // Row 1 holds the prompt with the typed DIR, so lines[0] belongs on row 2. For the root, six
    // listing lines take rows 2 to 7, the sizes 8 and 9, and the new prompt row 10.
    for (int i = 0; i < int(lines.size()); ++i) EXPECT_EQ(Row(run.screen, i + 2), lines[i]);
  }
}

// The flag must be logged exactly once. SimulatedPc reads it on its next call to tell a return
// from the game from a fresh switch-on.
TEST(Shell, TheMiniGameSetsTheReturnFlagAndHandsOver) {
  const test::Run run = RunShell(Flatzo, "flatzosp.exe{enter}");
  EXPECT_EQ(run.next, Room::BatHunt);
  EXPECT_EQ(run.Events("flag"), std::vector<std::string>{"returnToShell 1"});
}

TEST(Shell, OutputScrollsAtTheBottomAndALongLineIsJustUnknown) {
  // Start on row 21, where the start-up leaves the first prompt.
  test::RunSetup setup;
  setup.mode = Text80;
  setup.before = [] {
    SetColor(15);
    PrintText("top line");
    Locate(21, 1);
  };
  // Echoed in full, 5000 characters would fill 63 rows of 80 columns and push the listing off the
  // screen. That the listing is still found below shows that the shell takes in far fewer.
  const std::string keys = "dir{enter}" + std::string(5000, 'x') + "{enter}exit{enter}";
  const test::Run run = test::RunRoutine([] { return pc::Shell(Root); }, keys, setup);
  ASSERT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.next, Room::ComputerRoom);
  // The last line end scrolled too.
  EXPECT_EQ(Row(run.screen, 24), "");
  EXPECT_EQ(Row(run.screen, 23), R"(C:\>exit)");
  EXPECT_EQ(Row(run.screen, 22), "Befehl oder Dateiname nicht gefunden");
  // Text scrolls within the top 24 rows: the exit line stood on row 24 until its line end moved it
  // to 23 and left the cursor on the empty row 24.
  EXPECT_EQ(run.cursorRow, 24);
  // The listing sits in one piece above the echoed long line.
  int dir = 0;
  // Where the listing ends up depends on how many rows the long line took, so its first row is
  // searched for. From there the heading is at +1, five entries follow, and the sizes are at +7
  // and +8.
  for (int row = 1; row <= 24; ++row) {
    if (Row(run.screen, row) == R"(C:\>dir)") dir = row;
  }
  ASSERT_GT(dir, 0);
  EXPECT_EQ(Row(run.screen, dir + 1), R"(Directory von C:\)");
  EXPECT_EQ(Row(run.screen, dir + 8), R"(2,083,940 KByte verfügbar auf Laufwerk C:\)");
  EXPECT_EQ(Row(run.screen, dir + 9).substr(0, 6), R"(C:\>xx)");
  for (int row = 1; row <= 24; ++row) EXPECT_NE(Row(run.screen, row), "top line");
}

}  // namespace
}  // namespace kel
