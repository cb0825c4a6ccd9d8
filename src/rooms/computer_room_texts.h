// The computer room: its picture in drawing order, its menu and the hero's
// refusal at the computer.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "frame/present.h"
#include "frame/text.h"
#include "rooms/strokes.h"

namespace kel::computer_room {

// Lines from (x, y) to the left edge, ending at rows first, first - 1, ...
template <int First, int Last>
constexpr std::array<Stroke, First - Last + 1> Fan(double x, double y, int colour) {
  std::array<Stroke, First - Last + 1> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Line(x, y, 0, First - int(i), colour);
  return out;
}

// Five keys of four pixels, seven pixels apart, on row y from x on.
constexpr std::array<Stroke, 5> KeyRow(int x, int y) {
  std::array<Stroke, 5> out{};
  for (int i = 0; i < 5; ++i) out[i] = Line(x + 7 * i, y, x + 7 * i + 4, y, 15);
  return out;
}

// The left shape leaves a gap of five pixels between (70, 115) and (70, 110).
inline constexpr auto kLeftShape = std::to_array<Stroke>({
    Line(0, 100, 40, 160, 15),
    Line(40, 160, 0, 166, 15),
    Line(40, 160, 78, 145, 15),
    Line(78, 145, 70, 115, 15),
    Line(70, 110, 62, 90, 15),
    Line(62, 90, 0, 100, 15),
    Line(62, 90, 0, 80, 15),
});
inline constexpr auto kUpperFan = Fan<99, 81>(62, 90, 14);
inline constexpr auto kLowerFan = Fan<167, 99>(40, 160, 12);

// Four frames, one inside the other: the way to the right.
inline constexpr auto kNestedFrames = std::to_array<Stroke>({
    Line(250, 100, 250, 180, 7),
    Line(250, 100, 270, 100, 7),
    Line(250, 180, 270, 180, 7),
    Line(270, 100, 270, 180, 7),
    Line(270, 105, 290, 105, 7),
    Line(270, 170, 290, 170, 7),
    Line(290, 105, 290, 170, 7),
    Line(290, 110, 310, 110, 7),
    Line(290, 165, 310, 165, 7),
    Line(310, 110, 310, 165, 7),
    Line(310, 115, 319, 115, 7),
    Line(310, 160, 319, 160, 7),
    Line(319, 115, 319, 160, 7),
});

// The grey rectangle at the top and its yellow rays.
inline constexpr auto kLamp = std::to_array<Stroke>({
    Line(100, 3, 130, 3, 7),
    Line(100, 3, 100, 70, 7),
    Line(130, 3, 130, 70, 7),
    Line(100, 70, 130, 70, 7),
    Line(100, 70, 90, 104, 14),
    Line(130, 70, 140, 89, 14),
    Line(143, 96, 146, 104, 14),
});

// Monitor (front frame, screen, depth), the case's top, the keyboard and
// the case's front and side.
inline constexpr auto kComputer = std::to_array<Stroke>({
    Line(200, 10, 240, 10, 15), Line(200, 10, 200, 50, 15), Line(240, 10, 240, 50, 15),
    Line(200, 50, 240, 50, 15), Line(205, 15, 235, 15, 15), Line(205, 15, 205, 45, 15),
    Line(235, 15, 235, 45, 15), Line(205, 45, 235, 45, 15),

    Line(200, 10, 205, 5, 15),  Line(240, 10, 245, 5, 15),  Line(205, 5, 245, 5, 15),
    Line(240, 50, 245, 45, 15), Line(245, 5, 245, 45, 15),

    Line(190, 45, 200, 45, 15), Line(190, 45, 180, 60, 15), Line(245, 45, 255, 45, 15),
    Line(255, 45, 245, 60, 15), Line(180, 60, 245, 60, 15),

    Line(190, 80, 235, 80, 15), Line(190, 80, 180, 90, 15), Line(235, 80, 225, 90, 15),
    Line(180, 90, 225, 90, 15),

    Line(245, 60, 245, 85, 15), Line(180, 60, 180, 85, 15), Line(245, 85, 255, 75, 15),
    Line(255, 75, 255, 45, 15), Line(180, 85, 184, 85, 15), Line(230, 85, 245, 85, 15),
    Line(183, 77, 186, 77, 15),
});
inline constexpr auto kUpperKeys = KeyRow(194, 83);
inline constexpr auto kLowerKeys = KeyRow(190, 86);
inline constexpr auto kSlot = std::to_array<Stroke>({
    Line(220, 70, 240, 70, 15),
    Line(220, 70, 220, 73, 15),
    Line(240, 70, 240, 73, 15),
    Line(220, 73, 240, 73, 15),
});

// After the hero, in this order.
inline constexpr std::span<const Stroke> kPicture[] = {
    kLeftShape, kUpperFan,  kLowerFan,  kNestedFrames, kLamp,
    kComputer,  kUpperKeys, kLowerKeys, kSlot,
};

inline constexpr auto kMenu = std::to_array<MenuEntry>({
    {"L", "INKS "},
    {"O", "BEN "},
    {"R", "ECHTS "},
    {"C", "OMPUTER "},
    {"E", "NDE"},
});

// Before the newspaper went to Tobrink.
inline constexpr SpeechStep kRefusal[] = {
    Box(kHeroLeft, 29, "Ich rühre keine fremden Dinge"_t, "an!"),
};

}  // namespace kel::computer_room
