// The frame's own state, shared by the service files. Scenes never see it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/backend.h"
#include "frame/frame.h"
#include "frame/hit_map.h"
#include "frame/music.h"
#include "frame/present.h"
#include "frame/screen.h"
#include "frame/virtual_clock.h"

namespace kel::detail {

struct FrameState {
  Backend* backend = nullptr;
  FrameOptions options;
  Screen screen;
  int row = 1, col = 1;
  int fg = 7, bg = 0;
  MusicPlayer music;
  double lastX = 0, lastY = 0;
  std::uint32_t rng = 0x50000;
  std::string roomName;
  long scrolls = 0;        // line ends that scrolled, for ReadLine's Backspace
  double paceDebt = 0;     // drawing time not yet paid on the clock
  double lastPollAt = -1;  // the clock at the previous PollKey
  // Recording: the first empty poll of the polls since the last key, and
  // the latest of them (both -1 when there are none).
  double pollStretchFrom = -1, pollStretchLast = -1;
  // The trace of those polls past their first minute: each text once, the
  // repeats only counted.
  long emptyPolls = 0, textsLeftOut = 0;
  std::set<std::string, std::less<>> stretchTexts;
  VirtualClock replayClock;  // recording: the time its replay will have
  int pendingScan = -1;      // second half of a key without a character
  // The last line entered in each input, for F3 and up.
  std::map<std::string, std::string, std::less<>> lastLines;
  long drawingCalls = 0;

  // What a click does: words that stay while their cells do (a menu), what
  // the next key wait takes besides (any key, a choice's options, the
  // question's answers), the pad's keys until the mode changes, and the
  // map the backend has.
  std::vector<HitArea> lastingAreas;
  HitMap nextKey;
  std::string modeKeys;
  HitMap sent;
  // The cells printed while `capturing`, in order.
  struct PrintedCell {
    int row, col;
    unsigned char ch;
  };
  bool capturing = false;
  std::vector<PrintedCell> printed;
  // Text for the text screen while nobody sees it: what to draw, drawn
  // when the picture may be seen (DrawDeferred).
  struct DeferredText {
    bool any = false;      // something waits to be drawn
    bool cleared = false;  // the cells are set to `blank` first
    Cell blank;
    std::vector<std::uint8_t> ops;  // the first `used` bytes
    std::size_t used = 0;
  } deferred;
  long keysTaken = 0;      // by WaitKey, ReadLine and PollKey
  long eventsWritten = 0;  // trace lines
  // The state at a polling scene's last SceneComesRound (rounds.cpp).
  std::shared_ptr<struct RoundMark> round;
};

// One frame per process; reached on every printed character, so inline.
extern FrameState gFrameState;
inline FrameState& S() { return gFrameState; }
inline Backend& B() { return *S().backend; }
// The backend presents the screen; what waits to be said starts with it.
void Show(PresentReason why);

// A text as the trace quotes it: UTF-8 in double quotes.
std::string Quote(std::string_view cp437);

// Clicks (hits.cpp): the hit map goes to the backend when it changed;
// `line` while a line is typed. After a key wait, what was offered for it
// goes.
void SendHits(bool line);
// Whether the backend has the map SendHits(line) would send now.
bool AlreadySent(const FrameState& st, bool line);
void KeyWaitOver();
// A cell is printed over, the screen scrolled or cleared.
void CellsPrinted(int row, int col, std::string_view chars);
void HitsCleared(bool modeChanged);
// A menu printed by `print`: its words click; a choice asked by `ask`: its
// digits do, for the next key.
void OfferMenu(std::span<const MenuEntry> entries, const std::function<void()>& print);
void OfferDigits(std::string_view digits, const std::function<void()>& ask);

// Printing (text_output.cpp).
void ResetScreen(ScreenMode mode);
void LineEnd();
void PutChar(unsigned char ch);
// The text kept while nobody saw the screen, drawn now.
void DrawDeferred();
// A glyph row's eight pixels as bytes in memory order: 0xFF where a bit is set.
std::uint64_t GlyphRowMask(std::uint8_t bits);
// Every cell set to `value`.
void FillCells(std::span<Cell> cells, Cell value);
// Drawing colour for the mode (CgaHires: 0 black, anything else white).
int DrawColour(int colour);
void SetPixel(int x, int y, int colour);  // clipped

// Time (clock.cpp): drawing time not yet paid is paid before anything the
// player can see or hear.
void PayPace();
// How long Pause(steps) lets pass.
double PauseSeconds(int steps);
void DrawCall();
// The game's time: the backend's, or while recording the replay's.
double GameNow();
// The game pauses, or plays sound, on both clocks.
void Sleep(double seconds);
void Play(std::span<const ToneSegment> segments);

// Keys (keyboard.cpp): stops the run when a key script is used up.
[[noreturn]] void ScriptUsedUp(const char* what);

// Recording (record.cpp): a key taken after `waited` seconds of the game's
// own time; a key wait is a line, a typed line ends at its Enter. A key
// that a poll took was waited for by the polls, not by the clock; one that
// came after empty polls has its wait written even when it is 0, as the
// replay then takes it at a later poll than the first.
void RecordKey(const Key& key, double waited, bool inLine, bool polled);
// The game ends at a key wait (the window closed, the keys ran out): the
// time it waited, so the game goes on from there and not from its last key.
void RecordLeft(double waited);
// A room entered: "ROOM FLAGS..." as a comment line of the recording,
// and to the backend, whose replay checks it.
void RecordCheckpoint(const std::string& where);
// An empty poll at `at`; polls that ended without a key, now; the wait
// to record for a key that a poll took at `keyAt` (-1: at the first poll).
void RecordEmptyPoll(double at);
void RecordPollsEnded(double now);
double PolledFor(double keyAt);
// The polls since the last key are over: one trace line for what of them
// was left out (frame.cpp).
void EndPollStretch();

}  // namespace kel::detail
