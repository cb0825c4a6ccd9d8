#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "frame/music.h"
#include "platform/audio/spectrum.h"

namespace kel {
namespace {

constexpr double kGain = 0.22 * 32767;  // the default volume in sample units
constexpr int kRamp = 72;

std::vector<std::int16_t> Render(SquareSynth& synth, std::span<const ToneSegment> segs) {
  std::vector<std::int16_t> out;
  synth.Render(segs, out);
  return out;
}

std::vector<std::int16_t> Steady(double freq) {
  SquareSynth synth;
  const ToneSegment seg{freq, 40000};
  return Render(synth, std::span(&seg, 1));
}

int BiggestStep(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int step = 0;
  for (std::size_t i = from; i + 1 < to; ++i) step = std::max(step, std::abs(s[i + 1] - s[i]));
  return step;
}

// Every note the tunes can play and the 800 Hz beep: nothing but harmonics
// within 60 dB, and the fundamental of a full square at the default volume.
TEST(Synth, EveryPitchIsFreeOfAliases) {
  std::vector<double> pitches{800};
  for (int octave = 0; octave <= 6; ++octave) {
    for (int note = 0; note < 12; ++note) pitches.push_back(NoteFrequency(octave, note));
  }
  for (double freq : pitches) {
    const auto tone = Steady(freq);
    const ToneSpectrum t = MeasureTone(std::span(tone).subspan(4000), freq);
    EXPECT_GE(t.worstDb, 60) << freq << " Hz: component at " << t.worstHz << " Hz";
    EXPECT_NEAR(20 * std::log10(t.fundamental / (4 / std::numbers::pi * kGain)), 0, 1) << freq;
  }

  // The measure itself hears the folding of a naive square.
  std::vector<std::int16_t> naive(40000);
  for (std::size_t i = 0; i < naive.size(); ++i)
    naive[i] = std::fmod(i * 1760.0 / kSampleRate, 1.0) < 0.5 ? 7000 : -7000;
  EXPECT_LT(MeasureTone(naive, 1760).worstDb, 40);
}

// Calls one after the other on one synthesizer: each call is exactly as long
// as its segments, and a tone starts from and ends on zero along its fade
// wherever silence or a call's end lies next to it.
TEST(Synth, ExactLengthsAndQuietEdges) {
  const std::vector<ToneSegment> calls[] = {
      {{0, 100}, {1760, 1000}, {440, 1000}, {0, 50}},
      {{65, 5000}},
      {{7902, 3}, {0, 10}, {3520, 1}, {0, 7}},
      {{1760, 0}, {0, 10}, {4186, 145}},
      {{0, 17}},
  };
  SquareSynth synth;
  int peak = 0;
  for (const auto& segs : calls) {
    const auto out = Render(synth, segs);
    std::int64_t total = 0;
    for (const ToneSegment& s : segs) total += s.samples;
    ASSERT_EQ(std::int64_t(out.size()), total);

    std::int64_t at = 0;
    for (std::size_t k = 0; k < segs.size(); ++k) {
      const ToneSegment& s = segs[k];
      const bool afterSilence = k == 0 || segs[k - 1].freq <= 0;
      const bool beforeSilence = k + 1 == segs.size() || segs[k + 1].freq <= 0;
      const std::int64_t ramp = std::min<std::int64_t>(kRamp, s.samples / 2);
      for (std::int64_t i = 0; i < s.samples; ++i) {
        const int v = std::abs(out[at + i]);
        if (s.freq <= 0) {
          EXPECT_EQ(v, 0) << at + i;
          continue;
        }
        peak = std::max(peak, v);
        double env = 1;
        if (afterSilence && i < ramp) env = double(i) / ramp;
        if (beforeSilence && s.samples - i <= ramp)
          env = std::min(env, double(s.samples - i - 1) / ramp);
        EXPECT_LE(v, env * 1.3 * kGain + 1) << s.freq << " Hz, sample " << i;
      }
      at += s.samples;
    }
  }
  EXPECT_GT(peak, 5000);
  EXPECT_LT(peak, 12000);  // a moderate volume
}

TEST(Synth, PhaseRunsOnThroughSegments) {
  SquareSynth whole, split;
  const ToneSegment one{1760, 3000};
  const ToneSegment three[] = {{1760, 1000}, {1760, 1234}, {1760, 766}};
  EXPECT_EQ(Render(whole, std::span(&one, 1)), Render(split, three));
}

// From one pitch straight into another the output moves no faster than the
// steady tones themselves, whatever the phase at the join.
TEST(Synth, PitchChangesDoNotJump) {
  const double pairs[][2] = {{7902, 65}, {65, 7902}, {1760, 1976}, {3520, 1760}, {131, 123}};
  for (const auto& p : pairs) {
    for (int join = 2000; join < 2060; ++join) {
      SquareSynth synth;
      const ToneSegment segs[] = {{p[0], join}, {p[1], 2000}};
      const auto out = Render(synth, segs);
      const std::size_t j = std::size_t(join);
      const int steady =
          std::max(BiggestStep(out, kRamp, j), BiggestStep(out, j + kRamp, j + 1900));
      EXPECT_LE(BiggestStep(out, j - 1, j + kRamp), steady * 1.05)
          << p[0] << " -> " << p[1] << " Hz at " << join;
    }
  }
}

}  // namespace
}  // namespace kel
