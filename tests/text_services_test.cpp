/*
 * Checks the text layer from conversion and number format up to printing, scrolling and mode
 * switches on the screen. The pure functions are compared directly. The rest runs short lambdas
 * through RunRoutine and looks at the outcome from several sides: the trace tells where a text
 * began, the cursor where it ended, and the picture what is really visible after any scrolling.
 */
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "frame/services.h"
#include "test_support.h"

namespace kel {
namespace {

using test::RowText;
using test::RunRoutine;

TEST(Text, Cp437RoundTrip) {
  const std::string s(Cp437("Grüße, Bär! ÄÖÜ äöü ß ─│█"));
  EXPECT_EQ(s, "Grüße, Bär! ÄÖÜ äöü ß ─│█"_t);  // at compile time the same
  EXPECT_EQ(s[2], '\x81');                      // ü
  // In UTF-8 this letter takes two bytes; the length counts bytes of the code page, where it is
  // one.
  EXPECT_EQ(Length("ß"_t), 1);
  EXPECT_EQ(Utf8(s), "Grüße, Bär! ÄÖÜ äöü ß ─│█");
  // A character the code page lacks becomes a question mark.
  EXPECT_EQ(Cp437("€"), "?");
  // Graphic characters below 32 come out as themselves, never as control bytes.
  EXPECT_EQ(Utf8("\x01\x09\x0A\x0D\x7F"), "☺○◙♪⌂");
  EXPECT_EQ(Cp437("☺○◙♪⌂"), "\x01\x09\x0A\x0D\x7F");
}

TEST(Text, Operations) {
  EXPECT_EQ(ToUpper("abz äöü 1"_t), "ABZ äöü 1"_t);  // umlauts stay
  // Positions count from 1. A length beyond the end is cut, so 6 and 10 give the last two letters
  // of seven, while a start of 0 or past the end gives nothing.
  EXPECT_EQ(Mid("FLONKAR", 2, 3), "LON");
  EXPECT_EQ(Mid("FLONKAR", 6, 10), "AR");
  EXPECT_EQ(Mid("FLONKAR", 8, 1), "");
  EXPECT_EQ(Mid("FLONKAR", 0, 1), "");
  EXPECT_EQ(Spaces(3), "   ");
  EXPECT_EQ(Spaces(-1), "");
}

// A number gets a place for its sign in front and a blank behind. The zero before the point is
// dropped, a third shows seven digits, and negative zero prints like zero.
TEST(Text, NumberFormat) {
  struct Case {
    double value;
    const char* shown;
  } cases[] = {
      {1, " 1 "},
      {0, " 0 "},
      {-3, "-3 "},
      {12.5, " 12.5 "},
      {0.5, " .5 "},
      {-0.25, "-.25 "},
      {1234567, " 1234567 "},
      {1.0 / 3, " .3333333 "},
      {100, " 100 "},
      {-0.0, " 0 "},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value), c.shown) << c.value;
}

// Mode switches: to the active mode nothing happens at all.
TEST(Screen, ModeSwitchToActiveModeKeepsEverything) {
  auto run = RunRoutine(
      [] {
        SetColor(4);
        DrawLine(0, 0, 10, 0);
        Locate(5, 7);
        // RunSetup starts in this same mode, so colour, line and cursor must all survive the call.
        SetScreenMode(VgaGraphics);
        return Room::End;
      },
      "");
  EXPECT_EQ(run.colour, 4);
  EXPECT_EQ(test::PixelAt(run.screen, 5, 0), 4);
  EXPECT_EQ(run.cursorRow, 5);
  EXPECT_EQ(run.cursorColumn, 7);
  EXPECT_TRUE(run.Events("mode").empty());
}

// The width of 0 belongs to the text mode, which has cells and no pixels. The "x" at row 3, column
// 3 shows whether the old picture is gone, and the trace must hold the one switch made by the
// lambda.
TEST(Screen, ModeSwitchResetsPictureCursorAndColours) {
  struct Case {
    ScreenMode from, to;
    int colour, width;
  } cases[] = {
      {Text80, VgaGraphics, 15, 320},
      {VgaGraphics, CgaHires, 1, 640},
      {VgaGraphics, Text80, 7, 0},
  };
  for (const Case& c : cases) {
    test::RunSetup setup;
    setup.mode = c.from;
    auto run = RunRoutine(
        [&] {
          SetColor(2);
          Locate(3, 3);
          PrintInline("x");
          SetScreenMode(c.to);
          return Room::End;
        },
        "", setup);
    EXPECT_EQ(run.colour, c.colour);
    EXPECT_EQ(run.screen.width, c.width);
    EXPECT_EQ(run.cursorRow, 1);
    EXPECT_EQ(run.cursorColumn, 1);
    EXPECT_EQ(RowText(run.screen, 3, 3, 1), " ");
    EXPECT_EQ(run.Events("mode"), std::vector<std::string>{ModeName(c.to)});
  }
}

// Colour 4 reads back as 15, the white of this mode, and 0 stays black. The two points are
// opposite corners of the 640 by 200 picture.
TEST(Screen, CgaColoursAreBlackOrWhite) {
  test::RunSetup setup;
  setup.mode = CgaHires;
  auto run = RunRoutine(
      [] {
        SetColor(4);
        PlotPoint(639, 199);
        SetColor(0);
        PlotPoint(0, 0);
        return Room::End;
      },
      "", setup);
  EXPECT_EQ(test::PixelAt(run.screen, 639, 199), 15);
  EXPECT_EQ(test::PixelAt(run.screen, 0, 0), 0);
}

TEST(Print, InlineContinuesOnTheSameRow) {
  auto run = RunRoutine(
      [] {
        Locate(2, 20);
        PrintInline("Kelmoro ");
        PrintText("in:");
        return Room::End;
      },
      "");
  EXPECT_EQ(RowText(run.screen, 2, 20, 11), "Kelmoro in:");
  // The first text fills columns 20 to 27, so the second starts at 28. PrintText then ends the
  // line, which puts the cursor at the start of row 3.
  EXPECT_TRUE(run.Has(test::TextLine(2, 28, 15, "in:")));
  EXPECT_EQ(run.cursorRow, 3);
  EXPECT_EQ(run.cursorColumn, 1);
}

// Quotes and backslashes in a text survive the trace both ways.
TEST(Print, TheTraceQuotesWhatItPrints) {
  // The text ends in backslashes on purpose: their escapes stand right before the closing quote,
  // where a careless reader would lose the end.
  const std::string text = R"(C:\> "ja" \\)";
  auto run = RunRoutine(
      [&] {
        Locate(5, 3);
        PrintText(text);
        return Room::End;
      },
      "");
  EXPECT_TRUE(run.Has(test::TextLine(5, 3, 15, text))) << run.trace.back();
  EXPECT_EQ(run.Texts(), (std::vector<test::Printed>{{5, 3, 15, text}}));
}

// Where the cursor ends up, and where a text starts, for the line rules.
TEST(Print, LineEndsAndWrapping) {
  // Column 41 after an inline text means that the line is full but not yet ended, which is why 40
  // letters cost one row and not two. Ten letters from column 35 would reach 44, so they move to
  // row 6 whole. Fifty from column 1 cannot fit any row and wrap, ending on row 7.
  struct Case {
    const char* name;
    int row, col, length;
    bool inline_;
    int startRow, startCol;  // where the text began
    int endRow, endCol;      // cursor afterwards
  } cases[] = {
      {"fits", 5, 1, 10, false, 5, 1, 6, 1},
      {"ends in last column: one line end", 5, 1, 40, false, 5, 1, 6, 1},
      {"ends in last column, inline", 5, 31, 10, true, 5, 31, 5, 41},
      {"too long for the rest: new line first", 5, 35, 10, false, 6, 1, 7, 1},
      {"too long, at column 1: wraps", 5, 1, 50, false, 5, 1, 7, 1},
      {"row 23 moves down", 23, 1, 3, false, 23, 1, 24, 1},
      {"row 24 stays", 24, 1, 3, false, 24, 1, 24, 1},
      {"row 25 goes to 24", 25, 1, 3, false, 25, 1, 24, 1},
  };
  for (const Case& c : cases) {
    auto run = RunRoutine(
        [&] {
          Locate(c.row, c.col);
          const std::string text(static_cast<std::size_t>(c.length), 'a');
          c.inline_ ? PrintInline(text) : PrintText(text);
          return Room::End;
        },
        "");
    const std::vector<test::Printed> texts = run.Texts();
    // A text that wraps or moves to a new row is still one event in the trace.
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0].row, c.startRow) << c.name;
    EXPECT_EQ(texts[0].column, c.startCol) << c.name;
    EXPECT_EQ(run.cursorRow, c.endRow) << c.name;
    EXPECT_EQ(run.cursorColumn, c.endCol) << c.name;
  }
}

// A line end on row 24 pushes rows 1-24, drawings included, up by one text row.
TEST(Print, ScrollMovesThePictureButNotRow25) {
  auto run = RunRoutine(
      [] {
        DrawLine(0, 100, 319, 100);
        Locate(25, 1);
        PrintInline("unten");
        Locate(24, 1);
        PrintText("eins");
        return Room::End;
      },
      "");
  // One text row is 8 pixels, so the line goes from 100 to 92. "eins" likewise moves from row 24
  // to 23, while the row below it stays.
  EXPECT_EQ(test::PixelAt(run.screen, 50, 100), 0);
  EXPECT_EQ(test::PixelAt(run.screen, 50, 92), 15);
  EXPECT_EQ(RowText(run.screen, 23, 1, 4), "eins");
  EXPECT_EQ(RowText(run.screen, 24, 1, 4), "    ");
  EXPECT_EQ(RowText(run.screen, 25, 1, 5), "unten");
  EXPECT_EQ(run.cursorRow, 24);
}

TEST(Print, TwentyScrollsMoveAPicture160PixelsUp) {
  auto run = RunRoutine(
      [] {
        DrawLine(0, 170, 319, 170);
        DrawLine(0, 10, 319, 10);
        for (int i = 0; i < 20; ++i) {
          Locate(24, 1);
          // An empty text still ends its line, and on row 24 that scrolls by one row.
          PrintText("");
        }
        return Room::End;
      },
      "");
  EXPECT_EQ(test::PixelAt(run.screen, 7, 10), 15);  // 170 - 160
  // The 192 pixel rows are text rows 1 to 24. The line from 170 must be the sole one left, as the
  // one drawn at 10 has left at the top.
  for (int y = 0; y < 192; ++y) {
    if (y != 10) {
      EXPECT_EQ(test::PixelAt(run.screen, 7, y), 0) << y;
    }
  }
}

// A line end on row 25 scrolls the rows above it too, yet the text just printed there remains.
TEST(Print, Row25AlsoScrollsAndKeepsItsText) {
  auto run = RunRoutine(
      [] {
        Locate(1, 1);
        PrintInline("oben");
        Locate(25, 1);
        PrintText("Zeile 25");
        return Room::End;
      },
      "");
  EXPECT_EQ(RowText(run.screen, 25, 1, 8), "Zeile 25");
  EXPECT_EQ(RowText(run.screen, 1, 1, 4), "    ");  // scrolled away
}

// The scroll carries the cell from row 2 to row 1 with its character and both colours. Writing
// inline in column 80 must not move to a new line first.
TEST(Print, TextScreenCellsCarryColoursAndScroll) {
  test::RunSetup setup;
  setup.mode = Text80;
  auto run = RunRoutine(
      [] {
        SetColor(14 + 16, 1, 4);
        Locate(2, 80);
        PrintInline("x");
        Locate(24, 1);
        PrintText("y");
        return Room::End;
      },
      "", setup);
  const Cell& c = run.screen.At(1, 80);
  EXPECT_EQ(c.ch, 'x');
  EXPECT_EQ(c.fg, 30);
  EXPECT_EQ(c.bg, 1);
  EXPECT_EQ(run.screen.border, 4);
  EXPECT_EQ(run.screen.At(23, 1).ch, 'y');
  EXPECT_EQ(run.screen.At(24, 1).bg, 1);  // new row in the background colour
}

TEST(Print, NumbersUseTheSpacedFormat) {
  auto run = RunRoutine(
      [] {
        Locate(1, 1);
        PrintNumberInline(1);
        PrintNumber(-2.5);
        return Room::End;
      },
      "");
  // The blank after the 1 and the minus sign meet without a further gap: " 1 " and "-2.5 " make
  // eight characters.
  EXPECT_EQ(RowText(run.screen, 1, 1, 8), " 1 -2.5 ");
  EXPECT_EQ(run.cursorRow, 2);
}

// Measured with an independent BASIC interpreter (single precision).
TEST(Print, NumbersAsBasicWritesThem) {
  struct Case {
    double value;
    const char* text;
  };
  // Seven significant digits are kept. Plain notation holds while the digits fit: 9999999 stays
  // and 1E+7 changes over, .000001 stays, but .001234567 would need nine places and takes an
  // exponent.
  const Case cases[] = {
      {1E-6, " .000001 "},
      {1E-5, " .00001 "},
      {-.000123, "-.000123 "},
      {1.234567E-3, " 1.234567E-03 "},
      {2.5E-8, " 2.5E-08 "},
      {1.5E-10, " 1.5E-10 "},
      {12345678, " 1.234568E+07 "},
      {9999999, " 9999999 "},
      {1E+7, " 1E+07 "},
      {100000000, " 1E+08 "},
      {.123456789, " .1234568 "},
      {3.1415926, " 3.141593 "},
      {86399.99, " 86399.99 "},
      {-86350.5, "-86350.5 "},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace kel
