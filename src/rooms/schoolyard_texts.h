// The schoolyard: the yard's bands of colour, the hero's stammer and the
// tunes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "frame/text.h"
#include "rooms/classmate_scene_texts.h"
#include "rooms/editors_room_texts.h"
#include "stage/tunes.h"

namespace kel::schoolyard {

// ---- Schoolyard ----

// Rows yFrom to yTo, each a line across the whole screen (clipped at 319).
struct Band {
  int colour;
  int yFrom, yTo;
};
inline constexpr Band kGround{2, 140, 200};
inline constexpr Band kSky{1, 1, 139};  // row 0 stays black
inline constexpr Band kRedSky{4, 1, 139};
inline constexpr Band kBlackGround{0, 140, 200};

// The sun: rings around (40, 70) with radii 1 to 80.
inline constexpr int kSunX = 40, kSunY = 70, kSunRadius = 80;

// The hero's lines, cyan, row 3 from column 6.
inline constexpr int kLineRow = 3, kLineColumn = 6, kLineWidth = 34;
inline constexpr std::string_view kOutside = "Juhu! Endlich bin ich im Freien!!";
inline constexpr std::string_view kLookUp = "Und da oben, das ist ja die...";
inline constexpr std::string_view kStammerD = "D";
inline constexpr std::string_view kStammerDots = "...";
inline constexpr std::string_view kStammerDie = "Die ";  // covers "D..."
inline constexpr std::string_view kTheSun = "Die Sonne!";
inline constexpr std::string_view kStammerSaid = "D... Die... Die Sonne!";

// The tunes of Tobrink's reading, two and three at a time.
inline constexpr std::string_view kOctave4 = "o4";
inline constexpr std::string_view kOutsideTune =
    kJoined<kOctave4, classmate_scene::kAmazedTune, classmate_scene::kNewIssueTune>;
inline constexpr std::string_view kLookUpTune =
    kJoined<classmate_scene::kIReadTune, classmate_scene::kHeadlineTune,
            classmate_scene::kBylineTune>;

// Under the red sky, in this order; the last four are the editor's welcome
// and his song.
inline constexpr std::string_view kTwoDownFast = "<<t255";
inline constexpr auto kRedSkyTunes = std::to_array<std::string_view>({
    "<<<t60l1c<t255l1gl2fl1gl2fl1gl2fl1gl2fl1gl2fl1gl2fl2gl4fl2gl4fl2gl4fl2gl4f",
    "l4gl8fl4gl8fl4gl8fl4gl8fl64gfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgfgf",
    "t32l1g.",
    "t120",
    editors_room::kWelcomeTune,
    kJoined<editors_room::kSongOpening, editors_room::kSongVerse>,
    kJoined<kTwoDownFast, editors_room::kSongBridge>,
    editors_room::kSongEnd,
});

}  // namespace kel::schoolyard
