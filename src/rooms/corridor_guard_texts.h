// The corridor guard's picture, his numbered choice and every talk of the
// scene, as tables the room draws in order.
#pragma once

#include <array>
#include <string_view>

#include "frame/present.h"
#include "frame/text.h"
#include "rooms/strokes.h"

namespace kel::corridor_guard {

// ---- Picture ----
// All of it in white.
inline constexpr int kWhite = 15;

// Shape n of the picture is kPicture[n - 1]. Shape 1 (the front edge of the
// floor) goes on before the hero, the rest after him.
inline constexpr std::array<Stroke, 19> kPicture{{
    Line(0, 150, 321, 150, kWhite),    // 1 front edge of the floor
    Line(0, 126, 45, 126, kWhite),     // 2 back edge, left part
    Line(65, 126, 205, 126, kWhite),   // 3 back edge, middle (a gap behind the hero's legs)
    Line(255, 126, 321, 126, kWhite),  // 4 back edge, right (a gap behind the guard)
    Circle(230, 100, 40, kWhite),      // 5 body
    Line(220, 133, 210, 140, kWhite),  // 6 leg
    Line(210, 140, 204, 140, kWhite),  // 7 foot
    Line(240, 133, 250, 140, kWhite),  // 8 leg
    Line(250, 140, 256, 140, kWhite),  // 9 foot
    Circle(220, 60, 10, kWhite),       // 10 head
    Line(220, 70, 200, 100, kWhite),   // 11 tie
    Line(200, 100, 210, 90, kWhite),   // 12 tie
    Line(210, 90, 216, 100, kWhite),   // 13 tie
    Line(216, 100, 230, 70, kWhite),   // 14 tie
    Line(190, 100, 220, 110, kWhite),  // 15 arms
    Line(220, 110, 240, 70, kWhite),   // 16 arms
    Line(190, 100, 210, 70, kWhite),   // 17 arms
    Line(190, 100, 180, 110, kWhite),  // 18 hand
    Line(270, 100, 260, 110, kWhite),  // 19 hand
}};

// The running guard, without his tie: these shapes, in this order.
inline constexpr std::array<int, 10> kRunner{6, 7, 8, 9, 15, 16, 17, 18, 19, 5};

// After the flight: the floor closed behind the guard, and the lost tie.
inline constexpr std::array<Stroke, 3> kFloorAfter{{
    Line(0, 126, 45, 126, kWhite),
    Line(65, 126, 321, 126, kWhite),
    Line(0, 150, 321, 150, kWhite),
}};
inline constexpr std::array<Point, 6> kLostTie{
    {{204, 130}, {190, 146}, {200, 140}, {206, 146}, {210, 130}, {204, 130}}};

// ---- Choice (rows 20 to 23) ----
struct Answer {
  int row;
  std::string_view key;
  std::string_view text;  // red, padded to kAnswerWidth
};
inline constexpr int kAnswerWidth = 37;
inline constexpr std::string_view kFireAlarm = "Die Schule brennt! Hilfe!";
// In the order they are printed.
inline constexpr std::array<Answer, 4> kAnswers{{
    {23, "4", "Ich hetze die Lehrer auf dich!"},
    {22, "3", kFireAlarm},
    {21, "2", "Bitte, BITTE!!!"},
    {20, "1", "Dann darfst du aber auch nicht durch!"},
}};

// ---- Talks ----
inline constexpr int kWidth = 30;
inline constexpr Speaker kHero = kHeroLeft;     // cyan, column 2
inline constexpr Speaker kGuard = kOtherRight;  // yellow, column 10
inline constexpr SpeechStep kWipeHero = Wipe(kHero.column, kWidth);
inline constexpr SpeechStep kWipeGuard = Wipe(kGuard.column, kWidth);

inline constexpr std::string_view kUr10 = "Ur-Ur-Ur-Ur-Ur-Ur-Ur-Ur-Ur-Ur-";

inline constexpr std::array kOpening{
    Box(kHero, kWidth, "Was ist denn das schon wieder", "für ein komischer Typ?"_t),
    kWipeHero,
    Box(kGuard, kWidth, "Ich bin kein komischer Typ,", "sondern der Flurwächter!"_t),
    Box(kGuard, kWidth, "Und Dinos dulde ich nicht", "im Schulgebäude!"_t),
    kWipeGuard,
    Box(kHero, kWidth, "Woher kannst du denn", "unsere Dinosprache?"),
    kWipeHero,
    Box(kGuard, kWidth, "Aus der neuen FLONKAR!", "Außerdem war mein Ur-Ur-Ur-Ur-"_t),
    Box(kGuard, kWidth, kUr10, kUr10),
    Box(kGuard, kWidth, kUr10, kUr10),
    Box(kGuard, kWidth, kUr10, "Ur-Ur-Großvater ein Saurier!"_t),
    kWipeGuard,
    Box(kHero, kWidth, "Na gut. Aber darf ich jetzt", "bitte weitergehen?"),
    kWipeHero,
    Line3(kGuard, kWidth, "AUF KEINEN FALL!!!"),
    Wipe(kGuard.column, kWidth, Rows::Row3),
};

// The guard's answer to "4" and "1", and the hero's retreat.
inline constexpr std::array kJustWait{
    Box(kGuard, kWidth, "Willst du mir etwa drohen?", "Na warte..."),
    kWipeGuard,
    Box(kHero, kWidth, "Da verschwinde ich lieber ganz", "schnell!"),
    kWipeHero,
};

inline constexpr std::array kAnswer4{
    Box(kHero, kWidth, "Ich hetze die Lehrer auf dich!", "Dann fliegst du hochkant raus,"),
    Box(kHero, kWidth, "selbsternannter Flurwächter!"_t),
    kWipeHero,
};

inline constexpr std::array kAnswer2{
    Box(kHero, kWidth, "Bitte, bitte, laß mich doch"_t, "durch! Ich flehe dich an!"),
    kWipeHero,
    Box(kGuard, kWidth, "Haha! Was für Schwächlinge"_t, "die Dinos doch sind!"),
    Box(kGuard, kWidth, "Das wußte ich gar nicht!"_t),
    Wipe(kGuard.column, kWidth, Rows::Row3),
};

inline constexpr std::array kAnswer1{
    Box(kHero, kWidth, "Dann darfst du aber auch nicht", "durch!"),
    Box(kHero, kWidth, "Dein 56facher Urgroßvater war"_t, "schließlich auch ein Saurier!"_t),
    kWipeHero,
};

inline constexpr std::array kAnswer3{
    Line3(kHero, kWidth, kFireAlarm),
    Wipe(kHero.column, kWidth, Rows::Row3),
    Box(kGuard, kWidth, "Was?! Hilfe! Da renne ich", "lieber weg, bevor ich brenne!"),
};

// The hero, over the lost tie.
inline constexpr std::array kFinding{
    Box(kHero, kWidth, "Der Komiker hat seine Krawatte", "verloren! Eine Kra-WATTE..."),
    Box(kHero, kWidth, "Und tatsächlich: In der Watte"_t, "steckt ein Mini-Diktiergerät!"_t),
    Box(kHero, kWidth, "Und eine leere Mini-Kassette!"),
    Box(kHero, kWidth, "Das behalte ich, bis ich den", "Flurwächter wiederfinde!"_t),
    kWipeHero,
};

inline constexpr std::string_view kGotIt = "Kelmoro hat das Mini-Diktiergerät!"_t;

}  // namespace kel::corridor_guard
