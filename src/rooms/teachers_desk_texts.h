// The teacher's desk: the picture, the musician, the menu, the teacher's
// mix-up and the musician naming the notes of the band's phrase.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "frame/present.h"
#include "frame/text.h"
#include "rooms/door_code.h"
#include "rooms/strokes.h"
#include "stage/tunes.h"

namespace kel::teachers_desk {

// ---- Picture ----

// Before the sign's label.
inline constexpr auto kWallsAndSign = std::to_array<Stroke>({
    Line(70, 80, 90, 1, 15),     // corner of the walls
    Line(70, 80, 0, 90, 15),     // floor edge, left
    Line(68, 80, 320, 108, 15),  // floor edge, right
    Line(160, 40, 280, 45, 4),   // signpost, top edge
    Line(160, 40, 155, 60, 4),   // left end
    Line(155, 60, 280, 65, 4),   // bottom edge
    Line(280, 45, 280, 40, 4),   // arrow head
    Line(280, 65, 280, 70, 4),   //
    Line(300, 50, 280, 40, 4),   //
    Line(300, 50, 280, 70, 4),   //
});
inline constexpr std::string_view kSignLabel = "LEHRERTISCH";  // yellow, row 7, column 22
inline constexpr auto kTeacherFigure = std::to_array<Stroke>({
    Circle(200, 103, 10, 15),      // head
    Circle(200, 129, 20, 6),       // body
    Line(183, 119, 170, 139, 1),   // arm
    Line(218, 119, 223, 99, 1),    // raised arm
    Line(183, 140, 173, 160, 15),  // leg
    Line(203, 140, 213, 160, 15),  // leg
});

// Circles around (cx, cy) with radii 1 to 10: a filled disc.
constexpr std::array<Stroke, 10> Disc(double cx, double cy, int colour) {
  std::array<Stroke, 10> out{};
  for (int r = 1; r <= 10; ++r) out[r - 1] = Circle(cx, cy, r, colour);
  return out;
}

// The musician on the signpost, drawn over whatever is on the screen.
inline constexpr auto kHair = Disc(200, 10, 6);
inline constexpr auto kHead1 = Disc(198, 20, 1);
inline constexpr auto kHead2 = Disc(199, 20, 1);
inline constexpr auto kHead3 = Disc(200, 20, 1);
inline constexpr auto kHead4 = Disc(201, 20, 1);
inline constexpr auto kBody = std::to_array<Stroke>({
    Line(201, 40, 190, 70, 4),  // scribbles across the sign
    Line(220, 40, 181, 70, 4),  //
    Line(190, 20, 180, 30, 7),
    Line(180, 30, 180, 40, 7),
    Line(180, 40, 170, 30, 7),
    Line(200, 40, 210, 30, 7),
    Line(210, 30, 210, 25, 7),
    Line(200, 40, 190, 40, 7),
    Line(190, 20, 180, 8, 14),  // his pen
    Line(190, 14, 180, 2, 14),  //
    Line(178, 8, 175, 4, 15),
    Line(179, 8, 176, 4, 15),
    Line(180, 8, 177, 4, 15),
    Line(181, 8, 178, 4, 15),
    Line(182, 8, 179, 4, 15),
});
inline constexpr std::span<const Stroke> kMusician[] = {kHair,  kHead1, kHead2,
                                                        kHead3, kHead4, kBody};
// In the colour the last lines left.
inline constexpr std::string_view kMusicianLabel = "-> MUSIKER";  // row 2, column 13

inline constexpr auto kMenu = std::to_array<MenuEntry>({
    {"U", "NTEN "},
    {"L", "EHRER "},
    {"E", "NDE"},
});

// ---- Talks ----

inline constexpr Speaker kHero = kHeroLeft;
inline constexpr Speaker kTeacher = kOtherRight;
inline constexpr Speaker kMusicianSpeaks{10, 4};
inline constexpr Speaker kAuthor{2, 15};

// The hero's remark; it is all he says without a newspaper in hand.
inline constexpr SpeechStep kRemark[] = {
    Box(kHero, 30, "Der Lehrer ist aber ziemlich", "klein!"),
};

// With the newspaper the teacher hears him, and takes him for a musician.
inline constexpr SpeechStep kMixUp[] = {
    Wipe(kHero.column, 30),
    Box(kTeacher, 30, "Was? Das ist eine", "Beleidigung!"),
    Box(kTeacher, 30, "Ich bestelle deine Eltern ein!"),
    Wipe(kTeacher.column, 30, Rows::Row3),
    Box(kHero, 30, "Meine Eltern leben aber gar", "nicht in dieser Zeit!"),
    Wipe(kHero.column, 30),
    Box(kTeacher, 30, "Lüg nicht, sonst fliegst du"_t, "sofort raus, ohne Verwarnung!"),
    Wipe(kTeacher.column, 30),
    Box(kHero, 30, "Ich bin doch gar kein Schüler"_t, "hier! Ich bin nur zu Besuch."),
    Wipe(kHero.column, 29),
    Box(kTeacher, 29, "Oh, Verzeihung! Ich wußte ja"_t, "gar nicht, daß die Musiker,"_t),
    Box(kTeacher, 29, "die wir heute erwarten, schon", "angekommen sind!"),
    Box(kTeacher, 29, "Herzlich willkommen!"),
    Wipe(kTeacher.column, 29, Rows::Row3),
    Wipe(kTeacher.column, 29, Rows::Row3),
    Box(kHero, 29, "Für wen hält der mich denn"_t, "diesmal schon wieder?"),
};

// Up to the musician's entrance.
inline constexpr SpeechStep kMusicianCalled[] = {
    Box(kTeacher, 30, "Nanu, die Musiker sind ja", "schon wieder zurück!"_t),
    Wipe(kTeacher.column, 30),
    Line3(kHero, 30, "Wirklich? Wo sind sie denn?"),
    Wipe(kHero.column, 30, Rows::Row3),
    Box(kTeacher, 30, "Die testen gerade die neuen", "Toiletten."),
    Box(kTeacher, 30, "Aber einer ist noch hier und", "treibt sich irgendwo herum."),
    Box(kTeacher, 30, "Er bekritzelt den Wegweiser!"),
    Wipe(kTeacher.column, 30, Rows::Row3),
    Line3(kHero, 31, "Kann ich ihn mal sprechen?"),
    Wipe(kHero.column, 31, Rows::Row3),
    Line3(kTeacher, 30, "Klar! He, Gorgonzo! Besuch!"),
};

// After he has come down, until the recording plays.
inline constexpr SpeechStep kAskingTheMusician[] = {
    Wipe(kTeacher.column, 31, Rows::Row3),
    Box(kHero, 31, "Hallo, Herr Gorgonzola! Können"_t, "Sie mir vielleicht helfen?"),
    Wipe(kHero.column, 31),
    Line3(kMusicianSpeaks, 31, "Kommt ganz drauf an, wobei!"),
    Wipe(kMusicianSpeaks.column, 31, Rows::Row3),
    Line3(kHero, 32, "Sagen Sie mir bitte die Noten!"),
    Wipe(kHero.column, 32, Rows::Row3),
};

// The recorded phrase, in octave 3. It sets no tempo or articulation: in a
// game it plays as the band's piece left them (tempo 255, staccato).
inline constexpr std::string_view kOctave3 = "o3";
inline constexpr std::string_view kRecording = kJoined<kOctave3, kDoorCodeTune>;

// The notes, and what the programmer adds.
inline constexpr SpeechStep kNotesNamed[] = {
    Line3(kMusicianSpeaks, 31, "Das sind:"),
    Line3(kMusicianSpeaks, 31, kDoorCode),  // covers "Das sind:" with its six blanks
    Wipe(kMusicianSpeaks.column, 31, Rows::Row3),
    Line3(kHero, 31, "Vielen Dank, Herr Gorgonzola!"),
    Box(kAuthor, 39, "Anmerkung des Programmierers: Die Noten",
        "ergeben ohne Zwischenräume einen Code."_t),
    Wipe(kAuthor.column, 39),
};

}  // namespace kel::teachers_desk
