// Reading aloud: how soon the synthesizer hands over a box's first sound,
// and how fast it speaks against real time, over every box of the intro.
// Prints; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/backend.h"
#include "frame/speech.h"
#include "frame/text.h"
#include "intro/intro_texts.h"
#include "platform/speech/speech_synth.h"

namespace {

// Seconds on the steady clock, which never runs backwards. Its zero point is arbitrary, so only
// the difference of two readings means anything.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
  using namespace kel;
  std::string why;
  // Without speech there is nothing to measure: the reason is printed and the run still ends with
  // success.
  if (!OpenSpeech(&why)) {
    std::printf("read aloud: %s\n", why.c_str());
    return 0;
  }
  std::vector<std::string> texts;
  // Keeps only the steps that show a box. The text is brought into spoken form here, before timing
  // starts, so that work is not counted as synthesis.
  auto add = [&](const SpeechStep& s) {
    if (s.kind != SpeechStep::Kind::Box) return;
    texts.push_back(Utf8(SpokenForm(JoinedLines(s.line1, s.line2))));
  };
  for (auto talk : intro::kPacedTalks) {
    for (const intro::PacedBox& p : talk) add(p.box);
  }
  for (auto talk : intro::kTalks) {
    for (const SpeechStep& s : talk) add(s);
  }
  std::vector<double> first;
  double busy = 0, heard = 0;
  for (const std::string& text : texts) {
    const double t0 = Now();
    // Negative until the first part arrives, so later parts leave the time of the first sound
    // alone.
    double t1 = -1;
    std::size_t samples = 0;
    SynthesizeInto(Voice::Hero, text, [&](std::span<const std::int16_t> part) {
      if (t1 < 0) t1 = Now();
      samples += part.size();
      return true;
    });
    busy += Now() - t0;
    heard += double(samples) / kSampleRate;
    // A box that yielded no part still counts in the busy time but not among the first sounds.
    if (t1 >= 0) first.push_back((t1 - t0) * 1000);
  }
  std::sort(first.begin(), first.end());
  // The median and worst below would read from an empty vector.
  if (first.empty()) return 0;
  // Example: 20 s of speech made in 0.5 s prints 40x and 2.50%. With an even number of boxes the
  // median is the upper of the middle two.
  std::printf(
      "read aloud: first sound of a box %.1f ms median, %.1f ms worst (%zu boxes, synthesis "
      "only; the window's sound device adds its 10 ms buffer), speech made %.0fx as fast as "
      "it is heard (%.2f%% of one core while speaking)\n",
      first[first.size() / 2], first.back(), first.size(), heard / busy, 100 * busy / heard);
}
