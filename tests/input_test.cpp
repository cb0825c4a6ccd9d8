#include <gtest/gtest.h>

#include <cctype>

#include "frame/key_names.h"
#include "frame/services.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/key_script.h"
#include "test_support.h"

namespace kel {
namespace {

using test::RunRoutine;

TEST(Keys, ExtendedKeyArrivesAsZeroThenScanCode) {
  std::string a, b, c;
  auto run = RunRoutine(
      [&] {
        a = WaitKey();
        b = WaitKey();
        c = WaitKey();
        return Room::End;
      },
      "{down}x");
  EXPECT_EQ(a, std::string(1, '\0'));
  EXPECT_EQ(b, "P");  // scan code 80
  EXPECT_EQ(c, "x");
  EXPECT_EQ(run.Events("key"), (std::vector<std::string>{"{down}", "x"}));
}

TEST(Keys, UmlautsAndNamedKeys) {
  std::string keys;
  RunRoutine(
      [&] {
        for (int i = 0; i < 6; ++i) keys += WaitKey();
        return Room::End;
      },
      "äß{enter}{esc}{{ ");
  EXPECT_EQ(keys, "\x84\xE1\r\x1B{ ");
}

TEST(Keys, PollKeyLetsAFramePassAndReturnsBothHalves) {
  std::vector<std::string> got;
  auto run = RunRoutine(
      [&] {
        for (int i = 0; i < 200; ++i) {
          std::string k = PollKey();
          if (!k.empty()) got.push_back(k);
          if (got.size() == 2) break;
        }
        return Room::End;
      },
      "{wait 1}{left}q");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (std::string{'\0', 'K'}));
  EXPECT_EQ(got[1], "q");
  EXPECT_NEAR(run.seconds, 1.0, 1.0 / 60 + 1e-9);  // about 60 empty polls
}

// An empty poll lets a display frame pass only when nothing else let time
// pass since the poll before: a paced loop keeps its pace exactly, a busy
// loop cannot spin.
TEST(Keys, AnEmptyPollWaitsOnlyInABusyLoop) {
  const double drawPace = FrameOptions{}.drawPace;
  auto paced = RunRoutine(
      [] {
        for (int pass = 0; pass < 100; ++pass) {
          PollKey();
          DrawLine(0, 0, 10, 10);
          Pause(1000);
        }
        return Room::End;
      },
      "{wait 100}x");
  EXPECT_NEAR(paced.seconds, 100 * (0.1 + drawPace), 1e-9);

  auto busy = RunRoutine(
      [] {
        for (int pass = 0; pass < 61; ++pass) PollKey();
        return Room::End;
      },
      "{wait 100}x");
  EXPECT_NEAR(busy.seconds, 60 * kFrameSeconds, 1e-9);  // the first poll finds time passed
}

TEST(Keys, UsedUpScriptEndsWithStatus3) {
  auto wait = RunRoutine(
      [] {
        WaitKey();
        return Room::End;
      },
      "");
  EXPECT_EQ(wait.exitCode, 3);
  auto poll = RunRoutine(
      [] {
        for (;;) PollKey();
        return Room::End;
      },
      "{wait 2}");
  EXPECT_EQ(poll.exitCode, 3);
  EXPECT_GE(poll.seconds, 2.0);
}

// What ReadLine returns and leaves on the screen for typed keys.
TEST(ReadLine, EchoAndEditing) {
  struct Case {
    const char* keys;
    std::string line;
    std::string shown;  // row 5 from column 3
  } cases[] = {
      {"Tür{enter}", "T\x81r", "Tür   "},
      {"ab{backspace}c{enter}", "ac", "ac    "},
      {"{backspace}{backspace}x{enter}", "x", "x     "},
      {"a{f1}{tab}{left}{down}b{enter}", "ab", "ab    "},
      {"abc{esc}dir{enter}", "dir", "dir   "},
      {"{f3}{up}x{enter}", "x", "x     "},  // nothing entered before
      {"{enter}", "", "      "},
  };
  for (const Case& c : cases) {
    std::string line;
    auto run = RunRoutine(
        [&] {
          Locate(5, 3);
          line = ReadLine();
          return Room::End;
        },
        c.keys);
    EXPECT_EQ(line, c.line) << c.keys;
    EXPECT_EQ(test::RowText(run.screen, 5, 3, 6), c.shown) << c.keys;
    EXPECT_EQ(run.cursorRow, 6) << c.keys;
    EXPECT_EQ(run.cursorColumn, 1) << c.keys;
    EXPECT_TRUE(run.Events("beep").empty()) << c.keys;
  }
}

// Lines read one after the other in one input until the keys run out.
TEST(ReadLine, F3AndUpBringBackTheLastLineOfTheSameInput) {
  struct Case {
    const char* keys;
    std::vector<std::string> lines;
  } cases[] = {
      {"dir{enter}{f3}{enter}", {"dir", "dir"}},
      {"dir{enter}{up}{enter}", {"dir", "dir"}},
      {"cd dos{enter}cd{f3}{enter}", {"cd dos", "cd dos"}},
      {"dir{enter}x{f3}{enter}", {"dir", "xir"}},  // the rest of it, as DOS
      {"dir{enter}x{up}{enter}", {"dir", "dir"}},
      {"dir{enter}{f3}{f3}{backspace}{enter}", {"dir", "di"}},
      {"dir{enter}{enter}{f3}{enter}", {"dir", "", "dir"}},  // empty lines are not kept
      {"dir{enter}cd ..{enter}{up}{enter}", {"dir", "cd ..", "cd .."}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    RunRoutine(
        [&] {
          for (;;) lines.push_back(ReadLine({"shell"}));
          return Room::End;
        },
        c.keys);
    EXPECT_EQ(lines, c.lines) << c.keys;
  }
  // Another input has its own last line.
  std::string other;
  RunRoutine(
      [&] {
        ReadLine({"shell"});
        other = ReadLine({"door code"});
        return Room::End;
      },
      "dir{enter}{f3}x{enter}");
  EXPECT_EQ(other, "x");
}

// A recalled line stops at the input's longest, with one beep.
TEST(ReadLine, ARecalledLineStopsAtTheLongestLine) {
  std::vector<std::string> lines;
  auto run = RunRoutine(
      [&] {
        lines.push_back(ReadLine({"short", 5}));
        lines.push_back(ReadLine({"short", 3}));
        return Room::End;
      },
      "abcdefg{enter}{up}{enter}");
  EXPECT_EQ(lines, (std::vector<std::string>{"abcde", "abc"}));
  EXPECT_EQ(run.Events("beep").size(), 3u);
}

// Each key beyond the longest line beeps.
TEST(ReadLine, LongLinesStopAtTheLimitAndBackspaceAcrossRows) {
  std::string line;
  auto run = RunRoutine(
      [&] {
        Locate(1, 1);
        line = ReadLine();
        return Room::End;
      },
      "{space*250}{backspace*160}ok{enter}");
  EXPECT_EQ(line, std::string(40, ' ') + "ok");
  EXPECT_EQ(run.Events("beep").size(), 50u);
  EXPECT_EQ(test::RowText(run.screen, 2, 1, 4), "ok  ");
  EXPECT_TRUE(run.Has("input\t\"" + std::string(40, ' ') + "ok\""));
}

// Backspace over the first character of a row goes back to the end of the
// row above, so Enter leaves no empty row; the same for Esc after a prompt
// that filled its row.
TEST(ReadLine, BackspaceOverARowStartEndsTheRowAbove) {
  struct Case {
    int column;  // where the line starts on row 3 of 40 columns
    std::string keys;
    int endRow;  // where the cursor stands after Enter
  } cases[] = {
      {1, std::string(41, 'x') + "{backspace}{enter}", 4},
      {1, std::string(41, 'x') + "{backspace*2}y{enter}", 4},
      {1, std::string(41, 'x') + "{backspace}y{enter}", 5},
      {1, std::string(81, 'x') + "{backspace*41}{enter}", 4},
      {41, "ab{esc}{enter}", 4},  // 41: the prompt ended in the last column
      {41, "ab{enter}", 5},
  };
  for (const Case& c : cases) {
    auto run = RunRoutine(
        [&] {
          Locate(3, 1);
          if (c.column > 1) PrintInline(std::string(c.column - 1, '>'));
          ReadLine();
          return Room::End;
        },
        c.keys);
    EXPECT_EQ(run.cursorRow, c.endRow) << c.keys;
    if (c.endRow == 4) {
      EXPECT_EQ(test::RowText(run.screen, 4), std::string(40, ' ')) << c.keys;
    }
  }
}

// Every picture presented while `body` runs, with the game's time.
struct Presented {
  PresentReason why;
  double at;
  Screen screen;
};
std::vector<Presented> Watch(std::string_view keys, const std::function<void()>& body) {
  class Watcher : public HeadlessBackend {
   public:
    Watcher(std::vector<ScriptItem> script, std::vector<Presented>* seen)
        : HeadlessBackend(std::move(script), {}), seen_(seen) {}
    void Present(const Screen& screen, PresentReason why) override {
      seen_->push_back({why, Now(), screen});
    }

   private:
    std::vector<Presented>* seen_;
  };
  std::vector<ScriptItem> items;
  ScriptError err;
  EXPECT_TRUE(ParseKeyScript(keys, &items, &err)) << err.message;
  std::vector<Presented> seen;
  Watcher watcher(std::move(items), &seen);
  BeginFrame(watcher, {});
  try {
    body();
  } catch (const ProgramEnd&) {
  }
  EndFrame();
  return seen;
}

// The underscore in the cell where the next character goes, in the line's
// colour, lit or dark by the game's clock when the picture is shown.
TEST(ReadLine, ABlinkingCursorWhereTheNextCharacterGoes) {
  struct Case {
    ScreenMode mode;
    int colour, shown;
  } cases[] = {{Text80, 14, 14}, {VgaGraphics, 13, 13}, {CgaHires, 1, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ModeName(c.mode));
    const auto seen = Watch("ab{wait 0.3}c{enter}z", [&] {
      SetScreenMode(c.mode);
      SetColor(c.colour);
      Locate(5, 3);
      ReadLine();
      WaitKey();
    });
    ASSERT_EQ(seen.size(), 5u);
    const Presented& first = seen[0];  // before "a", at 0 s: lit
    const Presented& last = seen[3];   // after "c", at 0.3 s: dark
    EXPECT_EQ(first.why, PresentReason::WaitLine);
    const std::uint8_t shown = static_cast<std::uint8_t>(c.shown);
    EXPECT_EQ(first.screen.cursor, (TextCursor{true, 5, 3, shown}));
    EXPECT_EQ(seen[2].screen.cursor, (TextCursor{true, 5, 5, shown}));
    EXPECT_EQ(last.screen.cursor, (TextCursor{true, 5, 6, shown}));
    EXPECT_DOUBLE_EQ(last.at, 0.3);
    EXPECT_FALSE(seen[4].screen.cursor.on);  // a single key has none

    // Pixel rows 38 and 39 are the bottom of row 5; row 37 is above them.
    auto pixel = [](const Presented& p, int x, int y) {
      const Rgb rgb = p.screen.Render(BlinkDark(p.at))[std::size_t(y) * p.screen.ImageWidth() + x];
      for (int i = 0; i < 16; ++i) {
        if (kPalette[i].r == rgb.r && kPalette[i].g == rgb.g && kPalette[i].b == rgb.b) return i;
      }
      return -1;
    };
    for (int x = 16; x < 24; ++x) {
      EXPECT_EQ(pixel(first, x, 38), c.shown) << x;
      EXPECT_EQ(pixel(first, x, 39), c.shown) << x;
      EXPECT_EQ(pixel(first, x, 37), 0) << x;
      EXPECT_EQ(pixel(last, x + 24, 39), 0) << x;
    }
    EXPECT_EQ(pixel(first, 24, 39), 0);
  }
}

// Row 25 never scrolls, so the echo there is found where it was typed.
TEST(ReadLine, BackspaceFromRow24BackToRow25) {
  test::RunSetup setup;
  setup.mode = Text80;
  std::string line;
  auto run = RunRoutine(
      [&] {
        Locate(25, 1);
        line = ReadLine();
        return Room::End;
      },
      "{space*78}bcdefgh{backspace*7}{enter}", setup);
  EXPECT_EQ(line, std::string(78, ' '));
  EXPECT_EQ(test::RowText(run.screen, 25, 79, 2), "  ");
}

TEST(ReadLine, DropsTheSecondHalfOfAKeyTakenByWaitKey) {
  std::string after;
  RunRoutine(
      [&] {
        WaitKey();  // code 0 of {up}
        ReadLine();
        after = WaitKey();
        return Room::End;
      },
      "{up}ab{enter}z");
  EXPECT_EQ(after, "z");
}

TEST(InputNumber, RefusesWhatIsNotANumber) {
  struct Case {
    const char* typed;
    double value;
    int refusals;
  } cases[] = {
      {"42", 42, 0},
      {" -3.5 ", -3.5, 0},
      {"", 0, 0},
      {"1e3", 1000, 0},
      {".5", 0.5, 0},
      {"abc{enter}7", 7, 1},
      {"12abc{enter}1", 1, 1},
      {"1,5{enter}2", 2, 1},
      {"-{enter}.{enter}3", 3, 2},
      {"1e999{enter}4", 4, 1},
      {"1e{enter}5", 5, 1},
      {"9x{enter}{up}{backspace}", 9, 1},  // the refused line brought back and mended
  };
  for (const Case& c : cases) {
    double v = -1;
    auto run = RunRoutine(
        [&] {
          Locate(10, 1);
          v = InputNumber("Anzahl Leben");
          return Room::End;
        },
        std::string(c.typed) + "{enter}");
    EXPECT_EQ(v, c.value) << c.typed;
    int refusals = 0, prompts = 0;
    for (const test::Printed& p : run.Texts()) {
      refusals += p.text == "Korrigieren Sie die Eingabe";
      prompts += p.text == "Anzahl Leben";
    }
    EXPECT_EQ(refusals, c.refusals) << c.typed;
    EXPECT_EQ(prompts, c.refusals + 1) << c.typed;
  }
}

TEST(InputNumber, ShowsPromptQuestionMarkAndMessageOnItsOwnLine) {
  auto run = RunRoutine(
      [] {
        Locate(10, 1);
        InputNumber("Anzahl Leben");
        return Room::End;
      },
      "x{enter}3{enter}");
  EXPECT_EQ(test::RowText(run.screen, 10, 1, 15), "Anzahl Leben? x");
  EXPECT_EQ(test::RowText(run.screen, 11, 1, 27), "Korrigieren Sie die Eingabe");
  EXPECT_EQ(test::RowText(run.screen, 12, 1, 15), "Anzahl Leben? 3");
}

TEST(InputText, FieldsAndQuotes) {
  struct Case {
    const char* typed;
    std::string value;
    int refusals;
  } cases[] = {
      {"  hallo welt  ", "hallo welt", 0},
      {"a,b{enter}ok", "ok", 1},
      {"\"a, b\"", "a, b", 0},
      {"\"  offen", "  offen", 0},  // an unterminated quote takes the rest
      {"\"ab\"cd{enter}x", "x", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    std::string v = "?";
    auto run = RunRoutine(
        [&] {
          v = InputText("Name");
          return Room::End;
        },
        std::string(c.typed) + "{enter}");
    EXPECT_EQ(v, c.value) << c.typed;
    EXPECT_EQ(run.Events("text").size(), 2u * (c.refusals + 1) + c.refusals) << c.typed;
  }
}

TEST(Clock, SecondsPauseAndRandom) {
  double s0 = 0, s1 = 0;
  auto run = RunRoutine(
      [&] {
        s0 = Seconds();
        Pause(10000);
        Pause(5);
        s1 = Seconds();
        return Room::End;
      },
      "");
  EXPECT_EQ(s0, 12 * 3600);
  EXPECT_NEAR(s1 - s0, 1.0, 0.0051);
  EXPECT_EQ(run.Events("pause"), (std::vector<std::string>{"10000", "5"}));

  // The sequence is the same after every start until Randomize.
  auto draw = [] {
    std::vector<double> v;
    for (int i = 0; i < 5; ++i) v.push_back(Random());
    return v;
  };
  std::vector<double> a, b, c, d;
  RunRoutine(
      [&] {
        a = draw();
        return Room::End;
      },
      "");
  RunRoutine(
      [&] {
        b = draw();
        return Room::End;
      },
      "");
  RunRoutine(
      [&] {
        Randomize(43200);
        c = draw();
        Randomize(43201.5);
        d = draw();
        return Room::End;
      },
      "");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(c, d);
  for (double x : a) {
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 1);
  }
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

// One table names keys for scripts and traces: every name reads back, in
// any case, and a key with a character is named by the character alone.
TEST(Keys, NamesReadBackInAnyCase) {
  for (const KeyNameEntry& n : KeyNames()) {
    std::string upper(n.name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Key key;
    ASSERT_TRUE(NamedKey(upper, &key)) << n.name;
    EXPECT_EQ(key, n.key) << n.name;
    EXPECT_EQ(KeyName(key), "{" + std::string(n.name) + "}");
  }
  Key key;
  EXPECT_FALSE(NamedKey("entr", &key));
  EXPECT_EQ(KeyName(Key{13, 28}), "{enter}");
  EXPECT_EQ(KeyName(Key{0, 101}), "{scan 101}");
}

}  // namespace
}  // namespace kel
