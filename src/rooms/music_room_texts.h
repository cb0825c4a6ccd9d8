// The music centre: its picture, its menu, the name sign and the TV talks.
#pragma once

#include <array>
#include <string_view>

#include "frame/present.h"
#include "frame/text.h"
#include "rooms/strokes.h"

namespace kel::music_room {

// Drawn after the hero, in this order.
inline constexpr std::array<Stroke, 30> kPicture{{
    Line(10, 3, 30, 3, 15),       // 1 box at the upper left, top
    Line(10, 3, 10, 53, 15),      // 2 box, left
    Line(30, 3, 30, 53, 15),      // 3 box, right
    Line(10, 53, 30, 53, 15),     // 4 box, bottom
    Line(10, 53, 3, 110, 14),     // 5
    Line(30, 53, 90, 90, 14),     // 6
    Circle(300, 80, 10, 4),       // 7 Tobrink's head
    Line(300, 90, 280, 120, 15),  // 8 his body
    Line(280, 120, 274, 160, 1),  // 9
    Line(280, 120, 290, 118, 1),  // 10
    Line(290, 100, 270, 140, 6),  // 11
    Line(290, 100, 310, 98, 6),   // 12
    Line(180, 50, 200, 40, 6),    // 13 TV cabinet, front face
    Line(180, 50, 178, 100, 6),   // 14
    Line(200, 40, 200, 110, 6),   // 15
    Line(178, 100, 200, 110, 6),  // 16
    Line(200, 40, 240, 80, 6),    // 17 TV cabinet, side face
    Line(240, 80, 240, 90, 6),    // 18
    Line(240, 90, 200, 110, 6),   // 19
    Line(183, 53, 197, 43, 1),    // 20 TV screen
    Line(183, 53, 181, 97, 1),    // 21
    Line(197, 43, 197, 107, 1),   // 22
    Line(181, 97, 197, 107, 1),   // 23
    Line(210, 53, 210, 98, 14),   // 24 on the cabinet's side
    Line(220, 63, 220, 93, 14),   // 25
    Line(230, 73, 230, 88, 14),   // 26
    Line(31, 50, 321, 9, 15),     // 27 clipped beyond x 319
    Line(0, 55, 9, 53, 15),       // 28
    Line(81, 10, 90, 1, 15),      // 29
    Line(90, 1, 100, 10, 15),     // 30
}};

inline constexpr std::array<MenuEntry, 4> kMenu{{
    {"F", "ERNSEHER "},
    {"U", "NTEN "},
    {"T", "OBRINK "},
    {"E", "NDE"},
}};

inline constexpr std::string_view kSign = "MUSIC-CENTER";
inline constexpr std::string_view kFrameEdge = "--------------";
inline constexpr std::string_view kFrameSide = "-";
inline constexpr int kFrameSteps = 150;

// The hero speaks from column 2, Tobrink from column 10.
inline constexpr Speaker kHero = kHeroLeft;
inline constexpr Speaker kTobrink = kOtherRight;

// The TV, once the hero understands the humans.
inline constexpr SpeechStep kTvTalk[] = {
    Box(kHero, 30, "Nanu, was ist denn das da?", "So ein komisches Ding!"),
    Box(kHero, 30, "Wie eine riesige Flimmerkiste!"),
    Wipe(2, 30, Rows::Row3),
    Box(kTobrink, 30, "Das ist ein Fernseher,", "du komischer Archäopteryx!"_t),
    Wipe(10, 30),
    Box(kHero, 30, "Ich bin kein komischer Vogel,", "sondern ein echter Dino!"),
    Box(kHero, 30, "Sieh dir nur meine großen"_t, "Zähne an!"_t),
    Box(kHero, 30, "Die könnte ich mir glatt alle"_t, "in den Mund stecken!"),
    Box(kHero, 30, "Staunst du, was?"),
    Wipe(2, 16, Rows::Row3),
    Box(kTobrink, 30, "Schon gut! Aber du brauchst", "dringend Nachhilfe in Technik!"),
    Box(kTobrink, 30, "Ruf mal beim Bit-Telefon an!", "Da lernst du programmieren"),
    Box(kTobrink, 30, "und sogar, wie man selbst", "Spiele macht."),
    Box(kTobrink, 30, "Hast du Fragen zu Computer-", "viren oder zu Programmen?"),
    Box(kTobrink, 30, "Auch darauf bekommst du dort", "eine Antwort."),
    Box(kTobrink, 30, "Echt klasse, was?", "Probier's mal aus!"),
    Wipe(10, 30),
    Box(kHero, 32, "Toll! Für FLONKAR-Leser ist"_t, "der Dienst sogar kostenlos!"),
    Box(kHero, 32, "Und wie erreicht man ihn?"),
    Wipe(2, 32, Rows::Row3),
    Box(kTobrink, 31, "Ganz einfach per Telefon!", "Jede FLONKAR hat drei Nummern:"),
    Box(kTobrink, 31, "die von Wumbli, von Lurvik", "und meine eigene."),
    Box(kTobrink, 31, "Anrufen kannst du jeden Tag", "von 15 bis 17 Uhr."),
    Box(kTobrink, 31, "Und wenn keiner abhebt, dann", "probier die nächste Nummer!"_t),
    Box(kTobrink, 31, "So einfach ist das!"),
    Wipe(10, 31),
    Line3(kHero, 33, "Vielen Dank für den Tip, Tobrink!"_t),
};

// The TV, before the hero understands anything.
inline constexpr SpeechStep kTvWonder[] = {
    Line3(kHero, 31, "Was ist das bloß für ein Ding?"_t),
};

}  // namespace kel::music_room
