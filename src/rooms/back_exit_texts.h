// The back exit: the door drawn over the computer room, its sign, the
// question and the code entry.
#pragma once

#include <array>
#include <string_view>

#include "frame/text.h"
#include "rooms/door_code.h"

namespace kel::back_exit {

// ---- Picture ----

// The frame, in the colour the computer room's menu left.
struct Segment {
  int x1, y1, x2, y2;
};
inline constexpr auto kFrame = std::to_array<Segment>({
    {40, 20, 280, 20},
    {40, 20, 40, 200},
    {280, 20, 280, 200},
});

// Rows yFrom to yTo, each one line from x1 to x2.
struct Band {
  int colour;
  int x1, x2;
  int yFrom, yTo;
};
inline constexpr auto kLeafAndHandle = std::to_array<Band>({
    {6, 41, 279, 21, 199},    // the brown door leaf
    {0, 279, 240, 100, 106},  // the handle's bar
    {0, 240, 230, 98, 108},   // its grip
});

// White on black cells, rows 5 to 9 from column 13.
inline constexpr int kSignRow = 5, kSignColumn = 13, kSignWidth = 15;
inline constexpr auto kSign = std::to_array<std::string_view>({
    "",
    "    HINTER-",
    "",
    " A U S G A N G",
    "",
});

// ---- Choice and code (all cyan) ----

inline constexpr std::string_view kQuestion = "Soll ich da 'rein oder zurück (1/2)?"_t;
inline constexpr int kLineWidth = 40;
inline constexpr std::string_view kNeedCode1 = "Ich muß einen Code, der aus Musiknoten"_t;
inline constexpr std::string_view kNeedCode2 = "besteht, eingeben!";
inline constexpr std::string_view kAskCode = "Bitte gib deinen Vorschlag ein.";
inline constexpr std::string_view kWrongCode = "Es rührt sich nichts! Ich gehe zurück. "_t;
inline constexpr std::string_view kRightCode1 = "Hurra! Es klappt! Was wird mich wohl im";
inline constexpr std::string_view kRightCode2 = "Schulhof erwarten?";
inline constexpr int kRightCodeWidth = 39;

}  // namespace kel::back_exit
