// Every text, glyph and tune of the bat hunt.
#pragma once

#include <array>
#include <string_view>

#include "frame/text.h"

namespace kel::bathunt {

// ---- Title (CgaHires) ----
inline constexpr std::string_view kCredit = "Wumbli Supergames!";  // 18: columns 32-49
inline constexpr std::string_view kTitleTune = "O4L3CB->C<AFP5L5FB-GEC";
inline constexpr std::string_view kSubtitle = "The FLATZO-Special";
inline constexpr std::string_view kMotto = "The super game!!!!";  // 18, over the credit
// The keys both modes take, for a pad: left, right, faster or fire,
// slower, end.
inline constexpr std::string_view kPadKeys = "56-.e";

// ---- Introduction and choice (Text80) ----
inline constexpr std::string_view kRights =
    "(C) Alle Rechte vorbehalten. Nur die Fledermäuse dürfen alles!"_t;
// Literals with characters outside ASCII carry the _t suffix here; plain ones do without it.
inline constexpr std::array<std::string_view, 3> kIntroduction{
    "Heute ist wieder die große Fledermausjagd, wie jedes Jahr!"_t,
    "Du kannst als Jäger die Fledermäuse am PC abschießen..."_t,
    "...oder selbst eine Fledermaus sein und versuchen zu überleben!"_t,
};
// ChooseMode compares the key with "1" alone, so every other key starts hunter mode.
inline constexpr std::string_view kQuestion =
    "Wen möchtest du spielen (1= Fledermaus, andere Taste Jäger)?"_t;

// ---- Controls ----
inline constexpr std::array<std::string_view, 5> kBatControls{
    "",
    "Die Steuerung:",
    "Taste <5> ... nach links fliegen | Taste <6> ... nach rechts fliegen",
    "Taste <.> ... langsamer fliegen  | Taste <-> ... schneller fliegen",
    "Taste <e> ... Ende",
};
// The keys named here must match the comparisons in HunterPass. The minus key shoots here but
// speeds up the bat in bat mode.
inline constexpr std::array<std::string_view, 4> kHunterControls{
    "",
    "Die Steuerung:",
    "Taste <5>: nach links bewegen | Taste <6>: nach rechts fliegen",
    "Taste <e>: Ende               | Taste <->: schießen"_t,
};
// An answer of 0 or less ends the game on the first pass.
inline constexpr std::string_view kLivesPrompt = "Anzahl Leben";
// Compared with whole elapsed seconds, so an answer of 0 is over at once.
inline constexpr std::string_view kTimePrompt = "Zeit (in Sekunden)";

// ---- Play ----
inline constexpr std::string_view kBat = "<X>";
inline constexpr std::string_view kDart = "ƒ"_t;  // shots 5-8 and the hunter's shot marks
inline constexpr std::string_view kTime = "ZEIT:";
// The leading space parts the label from the elapsed time, which StatusLine prints before it on
// the same row.
inline constexpr std::string_view kLives = " LEBEN:";
inline constexpr std::string_view kHits = " GETROFFEN:";
// From the top down: HunterPass prints entry i on row 21 + i, so a fourth would land on row 24,
// where the status line is printed.
inline constexpr std::array<std::string_view, 3> kHunter{"╓"_t, "╫"_t, "╪"_t};  // rows 21-23
inline constexpr std::string_view kGameOver = "Game over!";

}  // namespace kel::bathunt
