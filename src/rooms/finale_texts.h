// The finale: centred lines that name the sequel and its password.
#pragma once

#include <array>
#include <string_view>

#include "frame/text.h"
#include "stage/tunes.h"

namespace kel::finale {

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

}  // namespace kel::finale
