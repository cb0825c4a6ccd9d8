// The tunes of Tobrink's reading that the intro and the schoolyard play too,
// so every scene is built from the same constants.
#pragma once

#include <string_view>

namespace kel::classmate_scene {

// The tunes of the first seven reading lines; the intro and the schoolyard
// play them joined.
inline constexpr std::string_view kAmazedTune = "mnt128l8dd#el4c<l8e>l4c<l8e>mlcl2cp8";
inline constexpr std::string_view kNewIssueTune = "msl8eff#mng>cdl4el8<b>l4dl2c";
inline constexpr std::string_view kIReadTune = "<t128l8dd#e";
inline constexpr std::string_view kHeadlineTune = "l4c<l8e>l4c";
inline constexpr std::string_view kBylineTune = "<l8e>mlcl2c.";
inline constexpr std::string_view kBellTune = "mnl8agf#a>cl4e";
inline constexpr std::string_view kBreakOverTune = "l8dc<a>l2d";

// Staccato steps, and a chromatic run down in sixty-fourths, past the lowest
// octave; the intro's herd walks off to both.
inline constexpr std::string_view kStaccatoSteps = "t255l8<<msbababa";
inline constexpr std::string_view kFallingRun =
    "l64gfedc<"
    "ba#ag#gf#fed#dc#c<"
    "bba#ag#gf#fed#dc#c<"
    "ba#ag#gf#fed#dc#c<"
    "ba#ag#gf#fed#dc#c<"
    "ba#ag#gf#fed#dc#c<"
    "ba#ag#gf#fed#dc#c<"
    "ba#ag#gf#fed#dc#c<"
    "ba#ag#gf#fed#dc#c<"
    "ba#ag#gf#fed#dc#c<"
    "ba#ag#gf#fed#dc#c<";

}  // namespace kel::classmate_scene
