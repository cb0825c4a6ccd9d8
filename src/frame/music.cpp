/*
 * Reads a music string command by command and turns notes and pauses into segments of tone and
 * silence counted in samples. Parse takes a letter from Reader and the command lambda reads its
 * arguments; settings change the player's state, while notes and rests hand their seconds to emit,
 * which rounds them to samples. State and carry outlive a call, so strings must be parsed in
 * playing order. A bad command ends the string, but what came before it stays in the result and
 * the state.
 */
#include "frame/music.h"

#include <cctype>
#include <cmath>
#include <optional>

namespace kel {
namespace {

// Octave 6, C to B.
constexpr int kOctave6[12] = {4186, 4435, 4699, 4978, 5274, 5588,
                              5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of C D E F G A B.
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  void SkipBlanks() {
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
  }
  bool AtEnd() {
    SkipBlanks();
    return i_ >= s_.size();
  }
  std::size_t Position() const { return i_; }
  // Call it just after AtEnd has returned false: the index is not checked here.
  char Next() {
    SkipBlanks();
    return static_cast<char>(std::toupper(static_cast<unsigned char>(s_[i_++])));
  }
  // The text is raised to upper case before comparing, so c must be upper case; on a mismatch the
  // character stays unread.
  bool Accept(char c) {
    SkipBlanks();
    if (i_ < s_.size() && std::toupper(static_cast<unsigned char>(s_[i_])) == c) {
      ++i_;
      return true;
    }
    return false;
  }
  std::optional<int> Number() {
    SkipBlanks();
    if (i_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_]))) return std::nullopt;
    long v = 0;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
      v = v * 10 + (s_[i_++] - '0');
      // Holding the value at 100000 keeps long digit runs from overflowing and is still above the
      // limits the commands check.
      if (v > 100000) v = 100000;
    }
    return static_cast<int>(v);
  }
  // Dots after a note or pause: 1.5, 1.75, 1.875, ...
  double Dots() {
    double factor = 1, add = 0.5;
    while (Accept('.')) {
      factor += add;
      add /= 2;
    }
    return factor;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

// Going down an octave halves the table's value: semitone 9 in octave 2 gives 7040 / 16 = 440 Hz.
int NoteFrequency(int octave, int semitone) {
  return static_cast<int>(std::lround(kOctave6[semitone] / std::ldexp(1.0, 6 - octave)));
}

MusicPlayer::Result MusicPlayer::Parse(std::string_view mml) {
  Result r;
  auto emit = [&](double freq, double seconds) {
    const double exact = seconds * kSampleRate + carry;
    const auto n = static_cast<std::int64_t>(std::llround(exact));
    if (n <= 0) {
      // Nothing to give out (a legato note's empty release): keep it all.
      carry = exact;
      return;
    }
    // Rounding up leaves a negative carry: 100.6 gives out 101 samples and takes 0.4 off the next
    // segment.
    carry = exact - static_cast<double>(n);
    if (!r.segments.empty() && r.segments.back().freq == 0 && freq == 0) {
      r.segments.back().samples += n;
    } else {
      r.segments.push_back({freq, n});
    }
  };
  auto note = [&](double freq, int length, double dots) {
    // At tempo 120, length 4 lasts 240 / 480 = 0.5 s; a normal note sounds for 0.4375 s of it, a
    // staccato one for 0.375 s.
    const double whole = 240.0 / (state.tempo * length) * dots / speed;
    r.seconds += whole;
    double on = whole;
    if (state.articulation == Articulation::Normal) on = whole * 7 / 8;
    if (state.articulation == Articulation::Staccato) on = whole * 3 / 4;
    emit(freq, on);
    emit(0, whole - on);
  };
  auto rest = [&](int length, double dots) {
    const double whole = 240.0 / (state.tempo * length) * dots / speed;
    r.seconds += whole;
    emit(0, whole);
  };

  Reader in(mml);
  // One command; false when it is bad.
  auto command = [&](char c) {
    if (c >= 'A' && c <= 'G') {
      int semi = kLetterSemitone[c - 'A'];
      if (in.Accept('#') || in.Accept('+')) {
        // A sharp on B would give semitone 12, past the end of the frequency table; a flat on C
        // would give -1.
        if (c == 'B' || c == 'E') return false;
        semi += 1;
      } else if (in.Accept('-')) {
        if (c == 'C' || c == 'F') return false;
        semi -= 1;
      }
      int length = state.length;
      if (auto n = in.Number()) {
        if (*n < 1 || *n > 64) return false;
        length = *n;
      }
      note(NoteFrequency(state.octave, semi), length, in.Dots());
    } else if (c == 'N') {
      auto n = in.Number();
      if (!n || *n > 84) return false;
      const double dots = in.Dots();
      if (*n == 0) {
        rest(state.length, dots);
      } else {
        // Numbers count from 1, the C of octave 0: N34 gives 33 / 12 = octave 2 and 33 % 12 =
        // semitone 9.
        const int octave = (*n - 1) / 12, semi = (*n - 1) % 12;
        if (octave > 6) return false;
        note(NoteFrequency(octave, semi), state.length, dots);
      }
    } else if (c == 'O') {
      auto n = in.Number();
      if (!n || *n > 6) return false;
      state.octave = *n;
    } else if (c == '<') {
      if (state.octave > 0) --state.octave;
    } else if (c == '>') {
      if (state.octave < 6) ++state.octave;
    } else if (c == 'L') {
      auto n = in.Number();
      if (!n || *n < 1 || *n > 64) return false;
      state.length = *n;
    } else if (c == 'T') {
      auto n = in.Number();
      if (!n || *n < 32 || *n > 255) return false;
      state.tempo = *n;
    } else if (c == 'P') {
      auto n = in.Number();
      if (!n || *n < 1 || *n > 64) return false;
      rest(*n, in.Dots());
    } else if (c == 'M') {
      // F and B (fore- and background) change nothing: every tune plays in
      // the foreground.
      if (in.Accept('N')) {
        state.articulation = Articulation::Normal;
      } else if (in.Accept('L')) {
        state.articulation = Articulation::Legato;
      } else if (in.Accept('S')) {
        state.articulation = Articulation::Staccato;
      } else if (!in.Accept('F') && !in.Accept('B')) {
        return false;
      }
    } else {
      return false;
    }
    return true;
  };
  while (!in.AtEnd()) {
    // AtEnd has skipped the blanks, so this is the position of the command's own letter.
    r.stop = in.Position();
    if (!command(in.Next())) {
      r.complete = false;
      return r;
    }
  }
  r.stop = mml.size();
  return r;
}

}  // namespace kel
