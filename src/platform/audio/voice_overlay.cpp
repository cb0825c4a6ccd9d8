/*
 * Mixes the speech player's samples over the device's output, block by block.
 */
#include "platform/audio/voice_overlay.h"

#include <algorithm>
#include <array>

namespace kel {

void VoiceOverlay::MixOver(std::span<std::int16_t> out) {
  const double gain = gain_.load();
  std::array<std::int16_t, 1024> voice;
  while (!out.empty()) {
    const std::size_t n = std::min(out.size(), voice.size());
    const std::size_t got = player_.Take(std::span(voice).first(n));
    // Runs even with got at 0: the mixer counts the silence too.
    mixer_.Mix(out.first(n), std::span(voice).first(got), gain);
    out = out.subspan(n);
  }
}

}  // namespace kel
