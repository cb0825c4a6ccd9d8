// Reading aloud, the game's side: words a synthesizer says wrongly as
// written (the old spelling, the game's names, what the PC shows) and who
// speaks in each room.
#pragma once

#include <array>

#include "frame/speech.h"
#include "frame/text.h"
#include "rooms/door_code.h"
#include "rooms/finale_texts.h"

namespace kel::game_speech {

inline constexpr SpokenWord kPhrases[] = {
    {"1=Wegrennen, 2=Sagen!", "Eins: Wegrennen. Zwei: Sagen!"},
    {" (1/2)", ", 1 oder 2"},
    {"V1.0", "Version eins Punkt null"},
    {"geheim!.doc", "geheim Punkt doc"},
    {" (1= Fledermaus, andere Taste Jäger)?"_t, "? Eins: Fledermaus. Andere Taste: Jäger."_t},
    // Capitals for loudness, not letters to spell.
    {"DER EINZUG IN INDIEN", "Der Einzug in Indien"},
    {"TASTE DRÜCKEN"_t, "Taste drücken"_t},
    {"AUF KEINEN FALL", "Auf keinen Fall"},
    {"(C) ", ""},
    {"(C)", ""},
};

inline constexpr SpokenWord kWords[] = {
    // The old spelling: an ß after a short vowel.
    {"muß"_t, "muss"},
    {"mußt"_t, "musst"},
    {"daß"_t, "dass"},
    {"bißchen"_t, "bisschen"},
    {"wußte"_t, "wusste"},
    {"wußten"_t, "wussten"},
    {"wüßten"_t, "wüssten"_t},
    {"gewußt"_t, "gewusst"},
    {"laß"_t, "lass"},
    {"paß"_t, "pass"},
    {"Paßwort"_t, "Passwort"},
    {"Kompaß"_t, "Kompass"},
    {"vergiß"_t, "vergiss"},
    {"Schluß"_t, "Schluss"},
    {"Tip", "Tipp"},
    // Words from English, as a German voice should say them.
    {"wow", "wau"},
    {"Bit", "Bitt"},
    {"Bits", "Bitts"},
    {"Bytes", "Beits"},
    {"KByte", "Kilobyte"},
    {"Interview", "Interwju"},
    {"World", "Wörld"_t},
    {"Word", "Wörd"_t},
    {"Dateiname", "Datei-Name"},
    // Said letter by letter otherwise: left out.
    {"Psst", ""},
    {"Pst", ""},
    // The game's own names.
    {"Kelmoro", "Kelmoro"},
    {"KELMORO", "Kelmoro"},
    {"KELMORO2", "Kelmoro zwei"},
    {"FLONKAR", "Flonkar"},
    {"Wumbli", "Wumbli"},
    {"WUMBLI", "Wumbli"},
    {"WumbliDos", "Wumbli-Doss"},
    {"WUMBLIDOS", "Wumbli-Doss"},
    {"WumbliWord", "Wumbli-Wörd"_t},
    {"WWORD", "Wumbli-Wörd"_t},
    {"FLATZO", "Flatzo"},
    {"Supergames", "Super-Gehms"},
    {"EXE", "E X E"},
    {finale::kSequelPassword, "Mirzolt: M, I, R, Z, O, L, T"},
    // The door code, as the notes to type.
    {kDoorCode, "G A B B A G F A C E, G A B B A G F A C E, D A B B A"},
};

// Rooms whose printed lines are spoken, and who speaks in yellow there.
inline constexpr RoomSpeech kRooms[] = {
    {Room::Intro, Voice::Villain, 3, false, Voice::Hero},  // the hero's question at the choice
    {Room::EditorsRoom, Voice::Editor},
    {Room::MusicRoom, Voice::Classmate},
    {Room::ClassmateScene, Voice::Classmate},
    {Room::CorridorGuard, Voice::Guard},
    {Room::ComputerRoom, Voice::Narrator},
    {Room::SimulatedPc, Voice::Pc, kAnyColour, true, Voice::Pc, true},
    {Room::TeachersDesk, Voice::Teacher},
    {Room::BackExit, Voice::Narrator, 3, false, Voice::Hero},
    {Room::Schoolyard, Voice::Narrator, 3, false, Voice::Hero},
    {Room::Finale, Voice::Narrator, kAnyColour, false, Voice::Narrator},
};

inline constexpr SpeechTables kTables{kPhrases, kWords, kRooms};

}  // namespace kel::game_speech
