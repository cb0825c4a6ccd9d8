// The MML player on any string: it never hangs or crashes, and what it
// gives out adds up (no negative or absurd lengths).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frame/music.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kel::MusicPlayer player;
  // Two calls: the settings of the first carry into the second.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t half = size / 2;
  for (std::string_view part : {text.substr(0, half), text.substr(half)}) {
    const kel::MusicPlayer::Result r = player.Parse(part);
    std::int64_t samples = 0;
    for (const kel::ToneSegment& s : r.segments) {
      if (s.samples <= 0 || s.freq < 0 || s.freq > 8000) std::abort();
      samples += s.samples;
    }
    if (!std::isfinite(r.seconds) || r.seconds < 0) std::abort();
    // The carried fraction keeps the total within a sample of the formula.
    if (std::fabs(double(samples) - r.seconds * kel::kSampleRate) > 2.0 + 1e-6 * samples) {
      std::abort();
    }
    if (r.stop > part.size()) std::abort();
  }
  return 0;
}
