/*
 * Runs the schoolyard and finale rooms under scripted keys and compares what they leave behind:
 * tunes, printed texts, pauses, key reads and single pixels. RunShots serves the tests that look
 * at pictures from the middle of a run, RunRoutine those content with the trace and the last
 * screen. The final test joins both rooms on a backend of its own, where keys pile up during the
 * tunes, so that what the finale does with an already filled buffer can be seen.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/services.h"
#include "frame/text.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/key_script.h"
#include "rooms/schoolyard_texts.h"
#include "speech_checks.h"
#include "test_support.h"

namespace kel {
namespace {

using test::PixelAt;
using test::RowText;
using test::RunRoutine;

// ---- Schoolyard ----

TEST(Schoolyard, RunsToTheFinaleByItselfWithItsTenTunes) {
  const test::Run run = RunRoutine(Schoolyard, "");
  // -1 means the routine returned by itself; an ended program would leave its own code here, and
  // the next room would tell nothing.
  ASSERT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.next, Room::Finale);
  EXPECT_TRUE(run.Events("key").empty());
  // Each entry is one play call, not one melody: "t120" sets a tempo and has no note, yet it
  // counts towards the ten.
  EXPECT_EQ(run.Tunes(),
            (std::vector<std::string>{
                "o4mnt128l8dd#el4c<l8e>l4c<l8e>mlcl2cp8msl8eff#mng>cdl4el8<b>l4dl2c",
                "<t128l8dd#el4c<l8e>l4c<l8e>mlcl2c.",
                "<<<t60l1c<t255l1gl2fl1gl2fl1gl2fl1gl2fl1gl2fl1gl2fl2gl4fl2gl4fl2gl4fl2gl4f",
                "l4gl8fl4gl8fl4gl8fl4gl8fl64gfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgf",
                "t32l1g.",
                "t120",
                "l4mnd<a>mll8del4mnfl2el4d<a>mll8del4mnfl2e",
                "l8defgl4aaagb-l2al8defgl4al8aal4agb-l2a",
                "<<t255l8aaaa>ccl4cddl2c<l8aaaal4gg",
                "ffgl8agl2fel4fl8mlefmnl4g>c<afmll8efmnl4el2d.",
            }));
  // Effect 14 scrolls everything away.
  EXPECT_EQ(test::Lit(run.screen).count, 0);
}

TEST(Schoolyard, TheHeroStammersAboutTheSun) {
  const test::Run run = test::RunShots(Schoolyard, "");
  // The first two texts are 34 characters wide, the second by padding, so each covers the one
  // before. This blank line then clears the row for the lone "D".
  const std::string blanks(34, ' ');
  EXPECT_EQ(run.TextsAt(3, 6),
            (std::vector<std::string>{"Juhu! Endlich bin ich im Freien!! ",
                                      "Und da oben, das ist ja die...    ", blanks, "D", "Die ",
                                      "Die Sonne!", "Die Sonne!"}));
  // Column 7 directly follows the "D" at column 6, which makes "D...". The next text, "Die ", is
  // four wide, so its trailing blank wipes out the last dot.
  EXPECT_EQ(run.TextsAt(3, 7), std::vector<std::string>{"..."});
  const std::vector<std::string> pauses = run.Events("pause");
  ASSERT_GE(pauses.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(pauses.begin(), pauses.begin() + 6),
            (std::vector<std::string>{"10", "100", "1000", "10000", "10000", "100000"}));

  // What each long pause holds on row 3.
  std::vector<std::string> held;
  for (const Screen* s : run.Pictures(PresentReason::Pause)) held.push_back(RowText(*s, 3, 6, 10));
  ASSERT_GE(held.size(), 6u);
  // The indices are those of the pause list above: 3 and 4 are the two pauses of 10000, 5 is the
  // one of 100000.
  EXPECT_EQ(held[3], "D...      ");
  EXPECT_EQ(held[4], "Die       ");
  EXPECT_EQ(held[5], "Die Sonne!");
}

TEST(Schoolyard, UnderTheSunThenARedSkyWithABlackOutline) {
  const test::Run run = test::RunShots(Schoolyard, "");
  // Pictures are picked by tune, counted from 0. Tunes 0 and 1 come before the sky turns red, so 2
  // is the first one under it.
  const Screen& sunny = run.WhilePlaying(0);
  EXPECT_EQ(PixelAt(sunny, 0, 0), 0);  // row 0 is never painted
  EXPECT_EQ(PixelAt(sunny, 319, 1), 1);
  EXPECT_EQ(PixelAt(sunny, 120, 70), 14);
  EXPECT_EQ(PixelAt(sunny, 160, 96), 15);  // the hero's snout
  // Opposite corners of the ground, which begins at row 140; the scan of the red sky below stops
  // short of it.
  EXPECT_EQ(PixelAt(sunny, 0, 140), 2);
  EXPECT_EQ(PixelAt(sunny, 319, 199), 2);

  // While the red sky's first tune plays: nothing but red, black and the
  // cyan words above the ground.
  const Screen& red = run.WhilePlaying(2);
  std::set<int> above;
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < 320; ++x) above.insert(PixelAt(red, x, y));
  }
  // Equality fails on a leftover sky 1, sun 14 or white 15, and also if the words are missing.
  // Black would be in the set through row 0 alone, so the outline needs the pixel checks that
  // follow.
  EXPECT_EQ(above, (std::set<int>{0, 3, 4}));
  EXPECT_EQ(PixelAt(red, 150, 96), 0);  // the outline at x 100
  // This pixel was 15 in the sunny picture: the figure has taken the sky's colour and only its
  // outline sets it off.
  EXPECT_EQ(PixelAt(red, 160, 96), 4);  // where the white hero stood
  EXPECT_EQ(RowText(red, 3, 6, 10), "Die Sonne!");
  EXPECT_EQ(PixelAt(red, 160, 150), 2);
  EXPECT_EQ(PixelAt(red, 106, 138), 4);  // the white hero's sole
  EXPECT_EQ(PixelAt(red, 100, 138), 0);
}

TEST(Schoolyard, LinesFitTheRow) {
  using namespace schoolyard;
  for (std::string_view line : {kOutside, kLookUp}) {
    EXPECT_LE(Length(line), kLineWidth) << line;
  }
}

// ---- Finale ----

TEST(Finale, ElevenLinesCentredOverThePicture) {
  test::RunSetup picture;
  picture.before = [] {
    // Pixel row 199 lies in text row 25, below the last printed line on row 23, so only clearing
    // the screen could remove it.
    SetColor(5);
    DrawLine(0, 199, 319, 199);
  };
  const test::Run run = RunRoutine(Finale, "x", picture);
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.next, Room::End);             // the game is won
  EXPECT_EQ(PixelAt(run.screen, 0, 199), 5);  // not cleared
  std::vector<int> rows;
  for (const test::Printed& p : run.Texts()) {
    SCOPED_TRACE(p.text);
    // The conversion gives one byte per character, so "ß" counts once: "Das Paßwort heißt:" is 18
    // long and starts at (40 - 18) / 2 = 11. An odd length rounds down, as with 7 letters at
    // column 16.
    const int length = Length(Cp437(p.text));
    rows.push_back(p.row);
    EXPECT_EQ(p.colour, 3);
    EXPECT_LE(length, 38);
    EXPECT_GE(p.column, 1);
    EXPECT_EQ(p.column, (40 - length) / 2);
  }
  EXPECT_EQ(rows, (std::vector<int>{2, 4, 6, 8, 11, 13, 15, 17, 19, 21, 23}));
  EXPECT_TRUE(run.Has(test::TextLine(4, 8, 3, "Kelmoro in FLONKAR World")));
  EXPECT_TRUE(run.Has(test::TextLine(19, 7, 3, "Dann starte KELMORO2.EXE.")));
  EXPECT_TRUE(run.Has(test::TextLine(21, 11, 3, "Das Paßwort heißt:")));
  EXPECT_TRUE(run.Has(test::TextLine(23, 16, 3, "MIRZOLT")));
  EXPECT_EQ(RowText(run.screen, 23, 16, 7), "MIRZOLT");
}

TEST(Finale, AnyKeyEndsTheGame) {
  for (const char* key : {"x", "1", "E", "{enter}", "{esc}", "{up}", "{f1}"}) {
    SCOPED_TRACE(key);
    const test::Run run = RunRoutine(Finale, key);
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.next, Room::End);
    // One read only: a second would find the script used up and end the run with a code other than
    // -1.
    EXPECT_EQ(run.Events("key").size(), 1u);
  }
}

// Keys the player presses while the schoolyard plays: one for each tune.
// They wait as a keyboard buffer does, until read or dropped.
class TypeAheadBackend : public HeadlessBackend {
 public:
  explicit TypeAheadBackend(std::vector<ScriptItem> script)
      : HeadlessBackend(std::move(script), {}) {}
  void Play(std::span<const ToneSegment> segments) override {
    HeadlessBackend::Play(segments);
    // Queued on every call, even for a tune without notes, so the number of keys equals the number
    // of play calls.
    pending_.push_back(Key{' ', 0x39});
  }
  KeyResult WaitKey() override {
    // Waiting keys go before the script, so a scripted key is reached only once the buffer is
    // empty.
    if (pending_.empty()) return HeadlessBackend::WaitKey();
    const Key k = pending_.front();
    pending_.pop_front();
    return {KeyStatus::Key, k};
  }
  void DropPendingKeys() override {
    dropped += pending_.size();
    pending_.clear();
  }
  std::size_t dropped = 0;

 private:
  std::deque<Key> pending_;
};

struct TypeAheadRun {
  // Stays -1 when the body returns without ending the program.
  int exitCode = -1;
  std::vector<std::string> keys;
  std::size_t dropped = 0;
};

TypeAheadRun RunTypingAhead(const std::function<void()>& body, std::string_view script) {
  std::vector<ScriptItem> items;
  ScriptError err;
  EXPECT_TRUE(ParseKeyScript(script, &items, &err));
  TypeAheadBackend backend(std::move(items));
  std::ostringstream trace;
  BeginFrame(backend, {});
  SetScreenMode(VgaGraphics);
  // Set after the mode change, so the trace holds only what the body does.
  SetTrace(&trace);
  TypeAheadRun run;
  try {
    body();
  } catch (const ProgramEnd& end) {
    run.exitCode = end.code;
  }
  EndFrame();
  std::istringstream lines(trace.str());
  for (std::string line; std::getline(lines, line);) {
    const std::size_t k = line.find("\tkey\t");
    // The marker is five characters long, tabs included, so the rest of the line is the key's
    // name, such as "{space}".
    if (k != std::string::npos) run.keys.push_back(line.substr(k + 5));
  }
  run.dropped = backend.dropped;
  return run;
}

TEST(Finale, KeysPressedDuringTheSchoolyardDoNotEndIt) {
  // The buffer holds a key by the finale: the first read would take it.
  const TypeAheadRun buffered = RunTypingAhead(
      [] {
        Schoolyard();
        // The script is empty, so this read can only be met from the buffer. It shows that the
        // keys do outlast the schoolyard.
        WaitOneKey();
      },
      "");
  EXPECT_EQ(buffered.keys, std::vector<std::string>{"{space}"});

  // The finale drops them and waits for a key pressed on its screen.
  const TypeAheadRun run = RunTypingAhead(
      [] {
        Schoolyard();
        EXPECT_EQ(Finale(), Room::End);  // the game is won
        EndProgram();
      },
      "x");
  EXPECT_EQ(run.exitCode, 0);
  // One key for each of the ten play calls, none of them read before the drop.
  EXPECT_EQ(run.dropped, 10u);
  EXPECT_EQ(run.keys, std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace kel
