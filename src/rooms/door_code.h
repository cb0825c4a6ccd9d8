// The code of the back exit and the band's phrase that spells it.
#pragma once

#include <string_view>

namespace kel {

// The note letters of the phrase, read without blanks.
inline constexpr std::string_view kDoorCode = "GABBAGFACEGABBAGFACEDABBA";

// The phrase: 25 notes in quarters, dotted quarters and eighths. It names no
// octave, so it sounds wherever the tunes before it left off; only the D
// near the end climbs one octave, and the octave is back where it was when
// the phrase ends. Tempo and articulation come from the tunes before.
inline constexpr std::string_view kDoorCodeTune =
    "l4gal8bbl4a"   // G A B B A
    "g.l8fl4al8ce"  // G F A C E
    "l4gal8bbl4a"   // G A B B A
    "g.l8fl4al8ce"  // G F A C E
    "l4>d<l8abl4b"  // D A B B
    "a";            // A

// The band's fourth tune: a half rest and one octave down, then the phrase
// with two more notes (A G) before its last note.
inline constexpr std::string_view kDoorCodeBandTune =
    "p2<"
    "l4gal8bbl4a"
    "g.l8fl4al8ce"
    "l4gal8bbl4a"
    "g.l8fl4al8ce"
    "l4>d<l8abl4b"
    "ag"
    "a";

}  // namespace kel
