// Meeting Tobrink: his words as the hero hears them without the newspaper,
// the talk, the newspaper's cover and the reading, and the band's piece.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "frame/present.h"
#include "frame/text.h"
#include "rooms/door_code.h"
#include "stage/reading_tunes.h"

namespace kel::classmate_scene {

// In the talks the hero speaks from column 2, Tobrink from column 10.
inline constexpr Speaker kHero = kHeroLeft;
inline constexpr Speaker kTobrink = kOtherRight;

// ---- What the hero hears without the newspaper ----

// Tobrink's first line of the meeting.
inline constexpr std::string_view kTobrinkRow1 = "Ich bin Tobrink und kein so";
inline constexpr std::string_view kTobrinkRow2 = "ein Wesen, du Dinosaurier!!!";

// A text with its letters hidden: capitals (Ä Ö Ü too) become "X", small
// letters (ä ö ü ß too) "x"; everything else stays.
struct MaskedText {
  char text[64] = {};
  std::size_t size = 0;
  constexpr std::string_view View() const { return {text, size}; }
};
constexpr MaskedText MaskLetters(std::string_view text) {
  constexpr std::string_view kCapitals = "ÄÖÜ"_t, kSmall = "äöüß"_t;
  MaskedText out;
  for (char c : text) {
    if (out.size == sizeof out.text) throw "text too long to mask";
    if ((c >= 'A' && c <= 'Z') || kCapitals.find(c) != std::string_view::npos) {
      c = 'X';
    } else if ((c >= 'a' && c <= 'z') || kSmall.find(c) != std::string_view::npos) {
      c = 'x';
    }
    out.text[out.size++] = c;
  }
  return out;
}
inline constexpr MaskedText kMaskedRow1 = MaskLetters(kTobrinkRow1);
inline constexpr MaskedText kMaskedRow2 = MaskLetters(kTobrinkRow2);

inline constexpr std::string_view kWhatCreature1 = "Was ist denn das schon wieder";
inline constexpr std::string_view kWhatCreature2 = "für ein seltsames Wesen?"_t;

inline constexpr SpeechStep kMaskedTalk[] = {
    Box(kHero, 30, kWhatCreature1, kWhatCreature2),
    Wipe(2, 30),
    Box(kTobrink, 30, kMaskedRow1.View(), kMaskedRow2.View()),
    Wipe(10, 30),
    Box(kHero, 30, "Wie bitte? Das Zukunftswesen", "verstehe ich so schlecht!"),
};

// ---- The meeting ----

inline constexpr SpeechStep kMeetingTalk[] = {
    Box(kHero, 30, kWhatCreature1, kWhatCreature2),
    Wipe(2, 30),
    Box(kTobrink, 30, kTobrinkRow1, kTobrinkRow2),
    Wipe(10, 30),
    Box(kHero, 30, "Aha! Jetzt verstehe ich", "das Wesen schon viel besser!"),
    Wipe(2, 30),
    Line3(kTobrink, 30, "Tobrink heiße ich! Nix Wesen!"_t),
    Wipe(10, 30, Rows::Row3),
    Line3(kHero, 30, "Na gut: Tobrink, du Wesen!"),
    Wipe(2, 30, Rows::Row3),
    Line3(kTobrink, 28, "Was hast du da? Zeig mal!"),
    Wipe(10, 28, Rows::Row3),
    Line3(kHero, 5, "Hier!"),
};

// The cover's article: text lines from this row down, one pair every 8 rows.
inline constexpr int kCoverLineFirst = 132;
inline constexpr int kCoverLineLast = 360;

// From the cover on, every line is a box of its own on row 3 at column 2.
inline constexpr int kReadingWidth = 38;
inline constexpr Speaker kReader = kOtherLeft;
inline constexpr Speaker kListener = kHeroLeft;

// A line and the tunes played after it; a line without tunes waits for a key.
struct ReadingLine {
  Speaker who;
  std::string_view text;
  std::array<std::string_view, 2> tunes{};
};

// Read while the music plays, before the cut-scene prompt.
inline constexpr ReadingLine kReadingToMusic[] = {
    {kReader, "Wahnsinn!", {kAmazedTune}},
    {kReader, "Das ist ja die neue FLONKAR!", {kNewIssueTune}},
    {kReader, "Ich lese vor:", {kIReadTune}},
    {kReader, "\"Stundenprofil Mathematik\"", {kHeadlineTune}},
    {kReader, "Ein Bericht von Redakteur Wumbli.", {kBylineTune}},
    {kReader, "Die Schulglocke läutet."_t, {kBellTune}},
    {kReader, "Die Pause ist vorbei, und die", {kBreakOverTune}},
    {kReader, "Mathestunde beginnt.", {"<t128l8dd#el4c<l8e>l4c"}},
    {kReader, "Ein Lehrer kommt in die", {"<l8e>mlcl2c"}},
    {kReader, "Klasse und ruft laut nach Ruhe,", {"msp8l8>cdd#mne"}},
    {kReader, "weil die tobende Meute Plastikflaschen", {"cdl4el8<b>l4dl2c"}},
};

// After the prompt.
inline constexpr ReadingLine kReadingByKeys[] = {
    {kReader, "oder andere Sachen"},
    {kReader, "wirft."},
    {kReader, "Und so weiter und so fort."},
    {kReader, "Was gibt's noch Spannendes in der"},
    {kReader, "neuen FLONKAR?"},
    {kReader, "Ein Interview mit dem strengsten"},
    {kReader, "Lehrer unserer Schule,"},
    {kReader, "ein Bericht über die Wandertage"_t},
    {kReader, "und...", {kStaccatoSteps}},
    {kReader, "Oh... wow......", {kFallingRun, ">>"}},
    {kReader, "Da ist der Artikel, den Lurvik und ich"},
    {kReader, "zum ersten Schultag geschrieben haben."},
    {kReader, "Wahnsinn, wir sind berühmt!!!"_t},
    {kReader, "Du... Kelmoro..."},
    {kListener, "Ja? Was ist denn?"},
    {kReader, "Könntest du mir einen kleinen"_t},
    {kReader, "Gefallen tun?"},
    {kListener, "Was denn für einen?"_t},
    {kReader, "Schenkst du mir die neue FLONKAR?"},
    {kListener, "Ich habe Wumbli versprochen,"},
    {kListener, "sie niemandem zu geben!"},
    {kReader, "Bitte, sei doch nicht so gemein!"},
    {kListener, "Na gut, hier hast du sie."},
    {kReader, "Danke! Lurvik und ich spielen dir"},
    {kReader, "dafür unser neuestes Stück vor,"_t},
    {kReader, "wenn du willst."},
};

// ---- The band's piece ----

inline constexpr std::string_view kAskForPiece = "Spielt ihr mir jetzt euer Stück vor?"_t;
inline constexpr std::string_view kAnnouncePiece = "Leute, macht euch bereit für..."_t;
inline constexpr std::string_view kTitle = "         DER EINZUG IN INDIEN         ";
inline constexpr int kTitleRounds = 10;

inline constexpr std::array<std::string_view, 5> kPiece{
    kDoorCodeTune,          "p2l4e-.gd.age-.gd.age-.e.e.e-d.c.>l8ccccccccc",
    kDoorCodeTune,          kDoorCodeBandTune,
    "p4l8<c<l4g.l8gl4c.>>",
};

inline constexpr std::string_view kRecorded = "So, das Musikstück ist aufgenommen!"_t;
inline constexpr int kRecordedWidth = 37;

}  // namespace kel::classmate_scene
