// The music macro language player: strings become tone segments; the
// settings carry over from string to string.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "frame/backend.h"

namespace kel {

enum class Articulation { Normal, Legato, Staccato };

struct MusicState {
  int octave = 4;
  int length = 4;
  int tempo = 120;
  Articulation articulation = Articulation::Normal;
  bool operator==(const MusicState&) const = default;
};

// Turns MML into segments and advances the state. Durations are kept exact
// across notes and calls: the fractional sample left by one segment is
// carried into the next.
class MusicPlayer {
 public:
  struct Result {
    std::vector<ToneSegment> segments;
    double seconds = 0;    // length by the formula, at the speed
    bool complete = true;  // false: stopped at a bad command
    std::size_t stop = 0;  // where it stopped: the bad command, or the end
  };

  Result Parse(std::string_view mml);

  MusicState state;
  double carry = 0;  // nominal samples not yet given out (may be negative)
  // Tunes play this many times as fast (their tempo, not their pitch).
  double speed = 1;
};

// Frequency in Hz of a semitone 0-11 (C = 0) in octave 0-6.
int NoteFrequency(int octave, int semitone);

}  // namespace kel
