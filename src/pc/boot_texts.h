// The texts of the start-up screens, by row.
#pragma once

#include <string_view>

#include "frame/text.h"

namespace kel::pc {

inline constexpr std::string_view kFirmware = "FLONKAR-BIOS 80686 DX8 - 999 MHZ";
inline constexpr std::string_view kMemoryOkay = "KB Memory Okay";  // at (3, 8)
inline constexpr int kMemoryFirst = 64;                            // doubled after each display
inline constexpr int kMemoryDisplays = 9;                          // up to 16384
inline constexpr std::string_view kSystemStart = "Starten von WumbliDos...";  // at (4, 2)

// The memory driver at (6, 2): 45 characters, then the invisible underscore
// in column 47, later "beendet." over it.
inline constexpr std::string_view kMemoryDriver = "FLOMEM.SYS testet den erweiterten Speicher...";
inline constexpr std::string_view kDriverDone = "beendet.";

struct BootLine {
  int row;  // printed from column 2
  std::string_view text;
};

// The echoed batch lines and the help text; row 10 stays empty.
inline constexpr int kHelpFirstRow = 11;
inline constexpr BootLine kBatchLines[] = {
    {7, R"(C:\DOS\KEYB GR,,C\DOS\KEYBOARD.SYS)"},
    {8, R"(C:\DOS\SMARTDRV /X)"},
    {9, "ver"},
    {11, "WumbliDos V1.0"},
    {12, "Folgende Befehle sind gültig:"_t},
    {13, " CD       um Verzeichnisse zu wechseln"},
    {14, " DIR      zeigt das aktuelle Directory an"},
    {15, " KEYB     Tastenbelegung ändern"_t},
    {16, " SMARTDRV Cache-Verwaltung"},
    {17, " Programme starten... Namen der EXE-, COM- oder BAT-Datei eingeben"},
    {18, " EXIT     erzielt die gleiche Wirkung wie ein Stromausfall"},
    {19, "Wildcats wie * oder ? sind verboten!"},
    {20, "KEYB und SMARTDRV funktionieren nur in der AUTOEXEC.BAT!"},
};

}  // namespace kel::pc
