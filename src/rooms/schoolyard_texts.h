// The schoolyard and the finale: the yard's bands of colour, the hero's
// stammer, the tunes, and the finale's centred lines.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "frame/text.h"
#include "rooms/classmate_scene_texts.h"
#include "rooms/editors_room_texts.h"
#include "rooms/tunes.h"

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

// ---- Finale ----

// The sequel's program and the password it asks for: shown to the player.
inline constexpr std::string_view kSequelProgram = "KELMORO2.EXE";
inline constexpr std::string_view kSequelPassword = "MIRZOLT";
inline constexpr std::string_view kStartWord = "Dann starte ";
inline constexpr std::string_view kFullStop = ".";

struct FinaleLine {
  int row;
  std::string_view text;
};
inline constexpr auto kFinale = std::to_array<FinaleLine>({
    {2, "Bravo!"},
    {4, "Kelmoro in FLONKAR World"},
    {6, "geschafft!"},
    {8, "Was wird nun aus Kelmoro?"},
    {11, "Wird er jemals wieder zurückkehren"_t},
    {13, "in die Urzeit?"},
    {15, "Fragen über Fragen!"_t},
    {17, "Willst du wissen, wie es weitergeht?"},
    {19, kJoined<kStartWord, kSequelProgram, kFullStop>},
    {21, "Das Paßwort heißt:"_t},
    {23, kSequelPassword},
});

// Centred by the rule (40 - length) / 2, rounded down.
constexpr int FinaleColumn(std::string_view text) {
  return (40 - static_cast<int>(text.size())) / 2;
}

// Short enough that no line starts left of column 1 or runs into the last.
inline constexpr int kFinaleMaxLength = 38;
static_assert([] {
  for (const FinaleLine& l : kFinale) {
    if (l.text.size() > kFinaleMaxLength || FinaleColumn(l.text) < 1) return false;
  }
  return true;
}());

}  // namespace kel::schoolyard
