// Tunes (and other texts) built from named pieces at compile time, so a
// tune that replays another is made from the same constants, not a copy.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kel {

namespace tunes_detail {

template <const std::string_view&... Parts>
struct Joined {
  static constexpr std::size_t kSize = (Parts.size() + ... + 0);
  static constexpr std::array<char, kSize + 1> kChars = [] {
    std::array<char, kSize + 1> out{};
    std::size_t at = 0;
    for (std::string_view part : {Parts...}) {
      for (char c : part) out[at++] = c;
    }
    return out;
  }();
};

}  // namespace tunes_detail

// The pieces one after another, as one string with static storage.
template <const std::string_view&... Parts>
inline constexpr std::string_view kJoined{tunes_detail::Joined<Parts...>::kChars.data(),
                                          tunes_detail::Joined<Parts...>::kSize};

}  // namespace kel
