// Renders a long tune and compares its length in samples with the formula,
// measures how clean every note sounds and how fast the synthesizer renders.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "frame/music.h"
#include "platform/audio/spectrum.h"
#include "platform/audio/synth.h"

namespace {

// The tunes of a trace, played in order through one player: their samples
// against the formula.
void TraceDrift(const char* path) {
  using namespace kel;
  std::ifstream in(path);
  MusicPlayer player;
  std::int64_t samples = 0;
  double nominal = 0;
  int tunes = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t kind = line.find("\tmusic\t\"");
    if (kind == std::string::npos) continue;
    const std::size_t open = kind + 8, close = line.rfind('"');
    std::string mml;
    for (std::size_t i = open; i < close; ++i) {
      if (line[i] == '\\') ++i;
      mml += line[i];
    }
    const MusicPlayer::Result r = player.Parse(mml);
    for (const ToneSegment& seg : r.segments) samples += seg.samples;
    nominal += r.seconds;
    ++tunes;
  }
  std::printf("trace tunes:         %d (%.3f s)\n", tunes, nominal);
  std::printf("trace drift:         %+.3f samples\n", double(samples) - nominal * kSampleRate);
}

}  // namespace

// With a trace file as argument it also measures the drift of that run's tunes.
int main(int argc, char** argv) {
  using namespace kel;
  if (argc > 1) TraceDrift(argv[1]);
  // Many short calls in the intro's style: odd tempos and lengths, dots.
  const char* pieces[] = {"t128l2o3mncdefgab", "t97l3>c.d..e-p7", "mll64abcdefg",
                          "t255l7msb-e-f#",    "t33l1o0c",        "t150l16o5cdefgfedc"};
  MusicPlayer player;
  std::int64_t samples = 0;
  double nominal = 0;
  int calls = 0;
  for (int round = 0; round < 2000; ++round) {
    for (const char* p : pieces) {
      const MusicPlayer::Result r = player.Parse(p);
      for (const ToneSegment& s : r.segments) samples += s.samples;
      nominal += r.seconds;
      ++calls;
    }
  }
  const double expected = nominal * kSampleRate;
  std::printf("tune calls:          %d\n", calls);
  std::printf("nominal length:      %.3f s\n", nominal);
  std::printf("rendered samples:    %lld\n", static_cast<long long>(samples));
  std::printf("formula samples:     %.3f\n", expected);
  std::printf("drift:               %+.3f samples\n", double(samples) - expected);

  // Every note the tunes can play, held steady: the strongest component
  // that is not one of its harmonics.
  const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  double worstDb = 1e9, worstHz = 0;
  int worstOctave = 0, worstNote = 0;
  for (int octave = 0; octave <= 6; ++octave) {
    for (int note = 0; note < 12; ++note) {
      const double freq = NoteFrequency(octave, note);
      SquareSynth synth;
      std::vector<std::int16_t> tone;
      const ToneSegment seg{freq, 40000};
      synth.Render(std::span<const ToneSegment>(&seg, 1), tone);
      const ToneSpectrum t = MeasureTone(std::span(tone).subspan(4000), freq);
      if (t.worstDb < worstDb) {
        worstDb = t.worstDb;
        worstHz = t.worstHz;
        worstOctave = octave;
        worstNote = note;
      }
    }
  }
  std::printf("worst alias level:   -%.1f dB at %.0f Hz (octave %d %s, %d Hz), 84 notes\n", worstDb,
              worstHz, worstOctave, names[worstNote], NoteFrequency(worstOctave, worstNote));

  SquareSynth synth;
  MusicPlayer again;
  std::vector<std::int16_t> out;
  out.reserve(static_cast<std::size_t>(samples / 4 + 1));
  const auto t0 = std::chrono::steady_clock::now();
  double rendered = 0;
  for (int round = 0; round < 500; ++round) {
    for (const char* p : pieces) {
      const MusicPlayer::Result r = again.Parse(p);
      out.clear();
      synth.Render(r.segments, out);
      rendered += double(out.size()) / kSampleRate;
    }
  }
  const double cpu = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("render speed:        %.0f s of music per s of CPU (%.1f s in %.3f s)\n",
              rendered / cpu, rendered, cpu);
  return 0;
}
