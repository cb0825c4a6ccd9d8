// The editor's room: its picture, its menu and the three talks with Wumbli.
#pragma once

#include <array>
#include <string_view>

#include "frame/present.h"
#include "frame/text.h"
#include "rooms/strokes.h"

namespace kel::editors_room {

// The first visit's tunes, in the order played; the schoolyard plays them again.
inline constexpr std::string_view kWelcomeTune = "l4mnd<a>mll8del4mnfl2el4d<a>mll8del4mnfl2e";
inline constexpr std::string_view kSongOpening = "l8defgl4aaagb-";
inline constexpr std::string_view kSongVerse = "l2al8defgl4al8aal4agb-l2a";
inline constexpr std::string_view kSongBridge = "l8aaaa>ccl4cddl2c<l8aaaal4gg";
inline constexpr std::string_view kSongEnd = "ffgl8agl2fel4fl8mlefmnl4g>c<afmll8efmnl4el2d.";

// Drawn after the hero, in this order.
inline constexpr std::array<Stroke, 20> kPicture{{
    Circle(210, 30, 15, 15),       // 1 the editor's head
    Circle(210, 65, 25, 15),       // 2 his body
    Line(185, 65, 170, 50, 15),    // 3 arm
    Line(195, 55, 170, 40, 15),    // 4 arm
    Line(210, 88, 180, 110, 15),   // 5 leg
    Line(210, 88, 240, 110, 15),   // 6 leg
    Line(30, 10, 60, 10, 15),      // 7 board, top
    Line(30, 10, 30, 50, 15),      // 8 board, left
    Line(60, 10, 60, 50, 15),      // 9 board, right
    Line(30, 50, 60, 50, 15),      // 10 board, bottom
    Line(30, 50, 20, 110, 14),     // 11 board's stand
    Line(60, 50, 70, 88, 14),      // 12 board's stand
    Line(319, 100, 319, 130, 15),  // 13 a box at the right edge
    Line(319, 100, 245, 100, 15),  // 14
    Line(319, 130, 245, 130, 15),  // 15
    Line(245, 100, 245, 130, 15),  // 16
    Line(243, 50, 243, 201, 15),   // 17 corner of the room
    Line(243, 50, 230, 50, 15),    // 18 back wall, right part
    Line(180, 50, 0, 50, 15),      // 19 back wall, left part (open behind the editor)
    Line(243, 50, 321, 0, 15),     // 20 ceiling edge
}};

inline constexpr std::array<MenuEntry, 4> kMenu{{
    {"O", "BEN "},
    {"R", "ECHTS "},
    {"W", "UMBLI "},
    {"E", "NDE"},
}};

// The editor speaks from column 2, the hero from column 10.
inline constexpr Speaker kEditor = kOtherLeft;
inline constexpr Speaker kHero = kHeroRight;

// With a copy of the newspaper in hand.
inline constexpr SpeechStep kPraiseTalk[] = {
    Box(kEditor, 30, "Hallo, mein kleiner Freund!", "Gefällt dir die neue FLONKAR?"_t),
    Wipe(2, 30),
    Box(kHero, 29, "Super! Vor allem die neuen", "Stundenpläne und Neuigkeiten!"_t),
    Wipe(10, 29),
    Box(kEditor, 30, "Danke! Komm mal wieder vorbei", "oder ruf mich einfach an!"),
};

// The first talk of the game; the newspaper changes hands after it.
inline constexpr SpeechStep kFirstMeetingTalk[] = {
    Box(kHero, 29, "Was ist denn das für ein"_t, "seltsames Wesen?"),
    Box(kHero, 29, "Laut Lexikon ein Mensch, und", "der soll sehr schlau sein."),
    Box(kHero, 29, "Ich hoffe, das stimmt auch!"),
    Wipe(10, 29),
    Box(kEditor, 29, "Hallo, Kelmoro! Herzlich", "willkommen in unserer Schule!"),
    Wipe(2, 29),
    Box(kHero, 28, "Nanu? Du kennst meinen Namen", "und sprichst meine Sprache?"),
    Box(kHero, 28, "Wer bist du, und woher", "kennst du mich?"),
    Wipe(10, 28),
    Box(kEditor, 29, "Ich bin Wumbli, Redakteur", "der Schülerzeitung FLONKAR."_t),
    Box(kEditor, 29, "Und ich habe dich zum Leben", "erweckt: Ich habe nämlich"_t),
    Box(kEditor, 29, "dieses Videospiel hier", "programmiert, in dem du"),
    Box(kEditor, 29, "gerade steckst. Ein Dino aus", "Bits und Bytes, sozusagen!"),
    Box(kEditor, 29, "Na, Kelmoro, was hast du", "dazu zu sagen?"),
    Wipe(2, 29),
    Line3(kHero, 8, "Danke!!!"),
    Box(kEditor, 29, "Bitte sehr! Das Spiel ist", "ganz schön schwer, aber du"_t),
    Box(kEditor, 29, "schaffst das schon. Und", "weil du so nett bist, gebe"),
    Box(kEditor, 29, "ich dir einen kleinen Tip:", "Nimm diese neue FLONKAR und"),
    Box(kEditor, 29, "lies sie ganz genau durch.", "In einem der Stundenpläne"_t),
    Box(kEditor, 29, "steckt nämlich verschlüsselt"_t, "die Übersetzung"_t),
    Box(kEditor, 29, "der Menschensprache", "in den Dino-Dialekt. Die mußt"_t),
    Box(kEditor, 29, "du auswendig lernen, sonst", "verstehst du die Menschen"),
    Box(kEditor, 29, "kein bißchen! Gib das Heft"_t, "niemandem!"),
    Box(kEditor, 29, "Es ist so neu, daß es noch"_t, "nicht fertig kopiert ist."),
    Box(kEditor, 29, "Darum will es jeder haben,", "der es sieht!"),
    Box(kEditor, 29, "Viel Glück, Kelmoro!"_t),
    Wipe(2, 29),
    Box(kHero, 28, "Vielen Dank! Ich bin schon", "gespannt, was drinsteht."),
    Box(kHero, 28, "Tschüs, Wumbli! Mach's gut!!"_t),
};

// Printed in red over the start of the hero's last line.
inline constexpr std::string_view kGotMagazine = "Kelmoro hat die neueste 'FLONKAR'!";

// After the copy went to Tobrink, until a new one is printed.
inline constexpr SpeechStep kCopyGivenAwayTalk[] = {
    Box(kHero, 28, "Wumbli, ich habe Tobrink", "die FLONKAR geschenkt."),
    Box(kHero, 28, "Hast du vielleicht noch", "eine neue für mich?"_t),
    Wipe(10, 28),
    Box(kEditor, 28, "Im Moment habe ich keine.", "Geh in den Computerraum!"),
    Box(kEditor, 27, "Dort steht mein PC.", "Starte darauf WumbliWord"),
    Box(kEditor, 27, "und drucke dir eine neue", "FLONKAR aus!"),
    Wipe(2, 27),
    Line3(kHero, 27, "Danke für den Tip, Wumbli!"_t),
    Wipe(10, 27, Rows::Row3),
};

}  // namespace kel::editors_room
