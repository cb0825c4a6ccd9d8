// Reading aloud: who speaks, what a text sounds like, and the one hook
// every spoken text goes through. Off unless FrameOptions::readAloud.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/game_state.h"

namespace kel {

enum class Voice : std::uint8_t {
  Hero,
  Villain,
  Editor,
  Classmate,
  Guard,
  Teacher,
  Musician,
  Narrator,
  Pc,
};
inline constexpr int kVoiceCount = 9;

// "hero", "villain", ... as the trace names them.
std::string_view VoiceName(Voice voice);

// The game's side of reading aloud: what its words sound like and who
// speaks where. Texts in code page 437.
struct SpokenWord {
  std::string_view written;
  std::string_view spoken;  // empty: left out, with the mark after it
};
inline constexpr int kAnyColour = 256;
struct RoomSpeech {
  Room room;
  Voice others;                 // the boxes in yellow
  int printedColour = -1;       // lines printed in this colour are said; kAnyColour, or -1: none
  bool afterTypedLine = false;  // only the answers to a typed line
  Voice printed = Voice::Narrator;
  bool linePerSentence = false;  // each printed line ends a sentence (a screen of lines)
};
struct SpeechTables {
  std::span<const SpokenWord> phrases;  // replaced first, wherever they stand
  std::span<const SpokenWord> words;    // whole words (the same with a capital first letter)
  std::span<const RoomSpeech> rooms;
};
// Kept for every run after; until then texts are said as written.
void UseSpeechTables(const SpeechTables& tables);

// A code page 437 text as the voice should say it: the old spelling and the
// game's names in spoken form, capital words as words, masked words as
// "bla", numbers without their thousands' commas, no blanks at the ends.
std::string SpokenForm(std::string_view cp437);

// Two lines of a box as one text (code page 437): a word broken with a
// hyphen at the first line's end is joined again.
std::string JoinedLines(std::string_view first, std::string_view second);

// The same for lines that each end a sentence (a screen of text): a full
// stop after the first where it has no mark of its own.
std::string JoinedSentences(std::string_view first, std::string_view second);

// The voice of a box in `colour` in the room being run.
Voice VoiceOfColour(int colour);

// Says a code page 437 text when the picture is next shown: after what was
// said since the last key (a key cuts it), so a box the game moves on from
// by itself is heard to its end. Nothing happens while reading aloud is off.
void Speak(Voice voice, std::string_view cp437);

// The room's menu words, once a visit (the first time the menu appears).
void SpeakMenuOnce(std::string_view words);

// Whether reading aloud is on, and switching it (the window's key).
bool ReadingAloud();
void SetReadingAloud(bool on);

// While one lives, printed text is not taken up as speech (the box or menu
// that prints it says it itself).
class NotSpokenAsPrinted {
 public:
  NotSpokenAsPrinted();
  ~NotSpokenAsPrinted();
  NotSpokenAsPrinted(const NotSpokenAsPrinted&) = delete;
  NotSpokenAsPrinted& operator=(const NotSpokenAsPrinted&) = delete;
};

namespace detail {

// The frame's side (frame.cpp, text_output.cpp, keyboard.cpp).
void ResetSpeech(bool on);
// All of the reading-aloud state in one string: equal strings, equal states.
std::string SpeechFingerprint();
// A text printed in the room being run: some rooms' printed lines are
// spoken (the PC's answers, the schoolyard's and the finale's lines).
void SpeechPrinted(std::string_view cp437, bool endLine, int colour);
// A typed line was entered.
void SpeechLineEntered();
// The picture is on show: what is waiting to be said starts now.
void SpeechShown();
// Nothing waits to be said: SpeechShown would do nothing now.
bool SpeechWaitsForNothing();
// Printed text is never said in the room being run, whatever its colour.
bool SpeechIgnoresPrints();
// The game took a key: the speech stops.
void SpeechKeyTaken();
// A new room: its menu is said again, nothing printed is waiting.
void SpeechRoomEntered(Room room);

}  // namespace detail

}  // namespace kel
