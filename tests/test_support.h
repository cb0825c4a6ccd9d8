// Running scenes headless inside the test process, and reading what they left.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bathunt/bat_hunt.h"
#include "frame/frame.h"
#include "frame/game_state.h"
#include "frame/screen.h"
#include "intro/intro.h"
#include "pc/simulated_pc.h"
#include "rooms/room_routines.h"

namespace kel::test {

// The picture as shown when the game paused, played a tune or waited for a key.
struct Shot {
  PresentReason why;
  Screen screen;
};

// A text the game printed: where, in which colour, and what.
struct Printed {
  int row = 0, column = 0, colour = 0;
  std::string text;  // UTF-8
  bool operator==(const Printed&) const = default;
};
// A trace text event's details taken apart.
Printed ParsePrinted(const std::string& details);
// The printed text of a whole trace line; none for other events.
std::optional<Printed> AsPrinted(const std::string& line);
// The trace line of a printed text, for finding it among other events:
// TextLine(3, 2, 14, "Hallo") is text\t3 2 14 "Hallo".
std::string TextLine(int row, int column, int colour, std::string_view text);
std::string TextLine(const Printed& p);
void PrintTo(const Printed& p, std::ostream* out);

struct Run {
  int exitCode = -1;                    // 0 EndProgram, 3 keys used up, -1 the routine returned
  Room next = Room::End;                // what the routine handed over to (exitCode -1)
  std::vector<std::string> trace;       // "kind\tdetails" lines, time stamps removed
  std::vector<std::string> timedTrace;  // whole lines with their time stamps
  Screen screen;                        // the picture when the run stopped
  MusicState music;
  int cursorRow = 0, cursorColumn = 0, colour = 0;
  double seconds = 0;       // virtual time at the end
  long drawCalls = 0;       // lines, boxes, circles and points
  std::vector<Shot> shots;  // with RunSetup::keepShots

  // The tunes played, in order.
  std::vector<std::string> Tunes() const;
  // The picture while the n-th tune played (needs keepShots).
  const Screen& WhilePlaying(std::size_t n) const;
  // The pictures shown at each pause, tune or key wait, in order (needs keepShots).
  std::vector<const Screen*> Pictures(PresentReason why) const;

  // Trace lines of one kind ("text", "music", "flag", ...), details only.
  std::vector<std::string> Events(std::string_view kind) const;
  bool Has(std::string_view line) const;  // a "kind\tdetails" line
  // How often a "kind\tdetails" line stands in the trace.
  int Count(std::string_view line) const;
  // Where it first stands from `from` on; -1 nowhere.
  int IndexOf(std::string_view line, int from = 0) const;

  // The texts printed, in order.
  std::vector<Printed> Texts() const;
  // The texts printed at (row, column), in order.
  std::vector<std::string> TextsAt(int row, int column) const;
};

struct RunSetup {
  ScreenMode mode = VgaGraphics;  // the display as the previous room left it
  std::function<void()> before;   // set flags, draw a picture first, ...
  FrameOptions frame;             // pace, speed
  bool keepShots = false;         // keep a Shot at each pause, tune and key wait
  bool badTunesAllowed = false;   // else a tune that does not parse fails the test
  double startOfDay = 12 * 3600;  // the clock's time of day at the start
  bool traceFlushes = false;      // a "flush" event where typed-ahead keys are dropped
  // Every this many pauses the clock jumps ahead by stallSeconds, as a
  // window's clock does when the game could not keep up (0: never).
  int stallEvery = 0;
  double stallSeconds = 0;
};

// A key script of tests/fixtures, whole.
std::string Fixture(const std::string& name);

// Sets flags by name for a case table: "hasMagazine=1 pieceRecorded=1"
// (names as in GameState; unnamed flags keep their value).
void SetFlags(std::string_view assignments);

// Runs one routine (a room, or any code) with the key script `keys`.
Run RunRoutine(const std::function<Room()>& routine, std::string_view keys,
               const RunSetup& setup = {});
// RunRoutine keeping a Shot at each pause, tune and key wait.
Run RunShots(const std::function<Room()>& routine, std::string_view keys,
             ScreenMode mode = VgaGraphics);

// Runs rooms from `first` through the hand-over loop until the game ends or
// the keys are used up.
Run RunFrom(Room first, std::string_view keys, const RunSetup& setup = {});

// The picture `draw` leaves, starting from a black screen in `mode`.
Screen Picture(const std::function<void()>& draw, ScreenMode mode = VgaGraphics);

// The characters of a text row read back from the picture (graphics modes:
// each cell matched against the font; Text80: the cells). Unknown cells '?'.
// Returns UTF-8.
std::string RowText(const Screen& screen, int row, int column = 1, int count = -1);
// A whole row without its trailing blanks.
std::string Row(const Screen& screen, int row);
// The colour of the glyph in a text cell; 0 for a blank cell.
int CellInk(const Screen& screen, int row, int column);

// The box around all lit (non-black) pixels, and their number.
struct Extent {
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1, count = 0;
};
Extent Lit(const Screen& screen);

// Pixel colour; -1 outside.
int PixelAt(const Screen& screen, int x, int y);

// A pixel and the colour it should have, for tables of them.
struct Dot {
  int x, y, colour;
};
// Checks every dot; `where` names the picture in a failure.
void ExpectDots(const Screen& screen, std::span<const Dot> dots, std::string_view where = {});
void ExpectDots(const Screen& screen, std::initializer_list<Dot> dots, std::string_view where = {});

}  // namespace kel::test
