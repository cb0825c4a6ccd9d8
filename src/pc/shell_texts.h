// The shell's directories: prompt, listing and the ordered table of
// accepted lines. Accepted lines are upper-case ASCII.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "frame/text.h"
#include "pc/shell.h"

namespace kel::pc {

// One effect with up to four spellings of it. Lookup compares whole lines, so a variant in spacing
// such as "CD.." and "CD .." takes a slot of its own.
struct Command {
  std::array<std::string_view, 4> lines;  // empty ones are unused; no line is accepted empty
  Effect effect;
};

// All that differs between directories. The spans only refer to the arrays below, which live as
// long as the program.
struct DirectoryTable {
  Directory directory;
  std::string_view prompt;
  // Set for FLATZO only; in the others the prompt keeps the colour last set.
  bool whiteEachPass;                         // SetColor(15) before every prompt
  std::span<const std::string_view> listing;  // followed by kDriveSizes
  std::span<const Command> commands;
};

// The target is not read for these actions, but Effect's equality compares it, so it is fixed at
// Root.
constexpr Effect Do(Action action) { return {action, Directory::Root}; }
constexpr Effect Cd(Directory to) { return {Action::ChangeDirectory, to}; }

inline constexpr std::string_view kNotFound = "Befehl oder Dateiname nicht gefunden";
inline constexpr std::string_view kNotNow = "Jetzt nicht!";

// The last two lines of every listing.
inline constexpr std::string_view kDriveSizes[] = {
    R"(2,097,152 KByte gesamt in Laufwerk C:\)",
    R"(2,083,940 KByte verfügbar auf Laufwerk C:\)"_t,
};

// ---- Root ----
inline constexpr std::string_view kRootListing[] = {
    R"(Directory von C:\)", "  <DOS>", "  <FLATZO>", "  <WWORD>", "  autoexec.bat", "  config.sys",
};
// The bare form "CD DOS" is accepted here alone: "cd dos" is upper-cased, matches, and leads to
// Directory::Dos. "CD.." has no entry and gives NotFound.
inline constexpr Command kRootCommands[] = {
    {{"EXIT"}, Do(Action::Exit)},
    {{"DIR"}, Do(Action::List)},
    {{"AUTOEXEC", "AUTOEXEC.BAT"}, Do(Action::Autoexec)},
    {{"CD FLATZO", R"(CD C:\FLATZO)", R"(CD \FLATZO)"}, Cd(Directory::Flatzo)},
    {{"CD DOS", R"(CD C:\DOS)", R"(CD \DOS)"}, Cd(Directory::Dos)},
    {{"CD WWORD", R"(CD C:\WWORD)", R"(CD \WWORD)"}, Cd(Directory::Wword)},
};

// ---- FLATZO ----
inline constexpr std::string_view kFlatzoListing[] = {
    R"(Directory von C:\FLATZO\)",
    "   flatzosp.exe",
};
// A sister directory needs its backslash from here: "CD \DOS" works, "CD DOS" is NotFound.
inline constexpr Command kFlatzoCommands[] = {
    {{"EXIT"}, Do(Action::Exit)},
    {{"DIR"}, Do(Action::List)},
    {{"FLATZOSP", "FLATZOSP.EXE"}, Do(Action::BatHunt)},
    {{"CD..", R"(CD\)", "CD ..", R"(CD \)"}, Cd(Directory::Root)},
    {{R"(CD C:\DOS)", R"(CD \DOS)"}, Cd(Directory::Dos)},
    {{R"(CD C:\WWORD)", R"(CD \WWORD)"}, Cd(Directory::Wword)},
};

// ---- DOS ----
inline constexpr std::string_view kDosListing[] = {
    R"(Directory von C:\DOS\)", "   smartdrv.com", "   keyboard.sys", "   qbasic.exe",
    "(und unzähliges mehr)"_t,
};
// Two of the listed programs answer kNotNow, with or without their extension; keyboard.sys has no
// entry and gives NotFound.
inline constexpr Command kDosCommands[] = {
    {{"EXIT"}, Do(Action::Exit)},
    {{"DIR"}, Do(Action::List)},
    {{"QBASIC", "QBASIC.EXE", "SMARTDRV", "SMARTDRV.COM"}, Do(Action::NotNow)},
    {{"CD..", R"(CD\)", "CD ..", R"(CD \)"}, Cd(Directory::Root)},
    {{R"(CD C:\FLATZO)", R"(CD \FLATZO)"}, Cd(Directory::Flatzo)},
    {{R"(CD C:\WWORD)", R"(CD \WWORD)"}, Cd(Directory::Wword)},
};

// ---- WWORD (no way from here to FLATZO) ----
inline constexpr std::string_view kWwordListing[] = {
    R"(Directory von C:\WWORD\)",
    "   wword.exe",
    "   flonkar.doc",
    "   geheim!.doc",
};
// To reach FLATZO the player types "CD.." and then "CD FLATZO". The two listed documents are no
// commands either; their names are asked for inside the word processor.
inline constexpr Command kWwordCommands[] = {
    {{"EXIT"}, Do(Action::Exit)},
    {{"DIR"}, Do(Action::List)},
    {{"WWORD", "WWORD.EXE"}, Do(Action::WordProcessor)},
    {{"CD..", R"(CD\)", "CD ..", R"(CD \)"}, Cd(Directory::Root)},
    {{R"(CD C:\DOS)", R"(CD \DOS)"}, Cd(Directory::Dos)},
};

// Root stays first because Table falls back to element 0. The other rows are found by their
// directory field, so their order is free.
inline constexpr DirectoryTable kDirectories[] = {
    {Directory::Root, R"(C:\>)", false, kRootListing, kRootCommands},
    {Directory::Dos, R"(C:\DOS\>)", false, kDosListing, kDosCommands},
    {Directory::Flatzo, R"(C:\FLATZO\>)", true, kFlatzoListing, kFlatzoCommands},
    {Directory::Wword, R"(C:\WWORD\>)", false, kWwordListing, kWwordCommands},
};

}  // namespace kel::pc
