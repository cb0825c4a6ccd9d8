// The intro's texts and tunes, in the order they come. The speech boxes are
// padded to their width when shown.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "frame/present.h"
#include "frame/text.h"
#include "stage/reading_tunes.h"
#include "stage/tunes.h"

namespace kel::intro {

// A box shown without waiting for a key: the tunes after it set the pace.
struct PacedBox {
  SpeechStep box;
  std::array<std::string_view, 4> tunes;  // empty ones are skipped
};

// ---- Start and maker label ----

inline constexpr std::string_view kStartTune = "aab->c<";

// A black band across the smear, the label inside it.
inline constexpr PlacedLine kMakerLabel[] = {
    {13, 3, "", 35},
    {16, 3, "", 35},
    {14, 2, "          Wumbli Supergames          ", 37},
    {15, 2, "              presents               ", 37},
};

inline constexpr std::string_view kLabelTune = "b->cd<p4b->cdp4cdep4cdep4cecel2c<";

// ---- Title ----

inline constexpr std::string_view kTitleName = "Kelmoro ";  // colour 4 at (2, 20)
inline constexpr std::string_view kTitleIn = "in:";         // colour 14, straight after
inline constexpr PlacedLine kTitleWorld = {6, 19, "FLONKAR World", 13};
inline constexpr PlacedLine kRightsNotice = {18, 8, "     (C) Wumbli Supergames", 31};

// ---- The herd ----

// Staccato steps, a fast run, then ten falling scales; the octave bottoms
// out at 0 after the first scale and stays there.
inline constexpr std::string_view kHerdTune =
    kJoined<classmate_scene::kStaccatoSteps, classmate_scene::kFallingRun>;

inline constexpr std::string_view kHerdScales = "ba#ag#gf#fed#dc#c<ba#ag#gf#fed#dc#c";

// The four tunes the prologue is built from, and the theme; the theme, the
// first and the held second are the tunes of Tobrink's reading, joined.
inline constexpr std::string_view kTuneA =
    kJoined<classmate_scene::kBellTune, classmate_scene::kBreakOverTune>;
inline constexpr std::string_view kTuneB = "<t128l8dd#el4c<l8e>l4c<l8e>mlcl2c";
inline constexpr std::string_view kTuneBHeld =
    kJoined<classmate_scene::kIReadTune, classmate_scene::kHeadlineTune,
            classmate_scene::kBylineTune>;
inline constexpr std::string_view kTuneC = "msp8l8>cdd#mnecdl4el8<b>l4dl2cp4";
inline constexpr std::string_view kTuneD = "l8cdecdl4el8dcdecdl4el8cdcecdl4el8<b>l4d";
inline constexpr std::string_view kTheme =
    kJoined<classmate_scene::kAmazedTune, classmate_scene::kNewIssueTune>;

// The hero alone: where did the others go?
inline constexpr PacedBox kHeroWonders[] = {
    {Line3(kHeroLeft, 5, "Huch!"), {kTheme, kTuneBHeld}},
    {Line3(kHeroLeft, 22, "Wo gehen die denn hin?"), {kTuneA}},
    {Line3(kHeroLeft, 26, "Ich gehe mal nachschauen!"), {kTuneB, kTuneC}},
};

// ---- The machine ----

inline constexpr PacedBox kMachine[] = {
    {Line3(kHeroLeft, 17, "Was ist denn das?"), {kTuneD, "l2c.<"}},
    {Box(kHeroLeft, 34, "Meine Freunde zieht es alle zu", "diesem komischen runden Ding hin."),
     {kTheme, kTuneBHeld}},
    {Box(kHeroLeft, 34, "Es sieht ja interessant aus.", "Wohin es wohl führen mag?"_t),
     {kTuneA, kTuneB, kTuneC, kTuneD}},
    {Box(kHeroLeft, 34, "Da gehe ich auch hinein!"), {"l2cp8msl8eff#"}},
};

// ---- Swallowed ----

inline constexpr PacedBox kSwallowed[] = {
    {Line3(kHeroLeft, 6, "Hilfe!"), {"l4gl8al4gl8mseff#mnl4gl8al4gl8msec<gab>cdedcd<l2mng."}},
    {Line3(kHeroLeft, 21, "Schnell weg von hier!"),
     {"msl8>efmnl4gl8al4gmsl8eff#mnl4gl8al4gl8gaa#bl4bl8bl4bl8afdmll2gl8gmseff#mn"}},
    {Line3(kHeroLeft, 23, "Das Ding schluckt mich!"),
     {"l4gl8al4gl8mseff#l4mngl8al4gl8msec<gab>cdedcdl2mlcl8cms<gf#g>mnl4c<l8a>l4cl8ms<a>c<a",
      "g>cel4mlgmsl8ec<gl4a>cmnl8el4d.l2c."}},
    {Box(kHeroLeft, 26, "Ich schaffe es nicht mehr!", "Was wird nur aus mir?"),
     {kTheme, kTuneBHeld}},
};

// ---- Time travel: one fragment per frame ----

inline constexpr std::string_view kTimeTravelTune[] = {
    // 1
    "mnl8a",
    "g",
    "f#",
    "a",
    ">c",
    "l4e",
    "l8d",
    "c",
    "<a",
    ">l2d",
    // 2
    "<t128l8d",
    "d#",
    "e",
    "l4c",
    "<l8e",
    ">l4c",
    "<l8e",
    ">mlc",
    "l2c",
    // 3
    "msp8l8>c",
    "d",
    "d#",
    "mne",
    "c",
    "d",
    "l4e",
    "l8<b",
    ">l4d",
    "l2cp4",
    // 4
    "l8c",
    "d",
    "e",
    "c",
    "d",
    "l4e",
    "l8d",
    "c",
    "d",
    "e",
    "c",
    // 5
    "d",
    "l4e",
    "l8c",
    "d",
    "c",
    "e",
    "c",
    "d",
    "l4e",
    "l8<b",
    ">l4d",
    // 6
    "l2c.",
};

// ---- Arrival ----

// The hero, at the right.
inline constexpr SpeechStep kArrival[] = {
    Box(kHeroRight, 31, "Wo bin ich denn hier gelandet?"),
    Box(kHeroRight, 31, "Hier sieht ja alles ganz", "anders aus als bei uns daheim."),
    Box(kHeroRight, 31, "Aber eigentlich ist es hier", "gar nicht so übel."_t),
    Box(kHeroRight, 31, "Wir Dinosaurier haben dafür"_t, "ein ganz besonderes Wort:"),
    Box(kHeroRight, 31, "           'FLONKAR'"),
    Box(kHeroRight, 31, "So heißt übrigens auch eine"_t, "Schülerzeitung."_t),
    Box(kHeroRight, 31, "Die Schüler einer Schule"_t, "schreiben sie selbst."),
    Box(kHeroRight, 31, "Sie erscheint regelmäßig."_t),
    Box(kHeroRight, 31, "Die Zeitung ist so toll, daß"_t, "wir Dinos alles Gute so nennen."),
    Box(kHeroRight, 31, "Aber das war nur ein bißchen"_t, "Geschichte."),
    Box(kHeroRight, 31, "Nun zurück zum Abenteuer!"_t),
};

// The villain, at the left.
inline constexpr SpeechStep kVillainPlan[] = {
    Box(kOtherLeft, 34, "Hä, hä, hä, hä!"_t),
    Box(kOtherLeft, 34, "Jetzt habe ich euch dumme", "Dinosaurier endlich gefangen!"),
    Box(kOtherLeft, 34, "Ihr kommt alle", "in meine Forschungslabors,"),
    Box(kOtherLeft, 34, "und die Zeitmaschine auch.", "Dort verändere ich eure Gene"_t),
    Box(kOtherLeft, 34, "und mache aus euch eine Armee", "von starken, bösen Monstern,"_t),
    Box(kOtherLeft, 34, "die nur mir gehorchen!", "Hä, hä, hä!"_t),
};

// The hero thinks it over, up to the choice.
inline constexpr SpeechStep kHeroThinks[] = {
    Wipe(2, 31, Rows::Both, 3),
    Box(kHeroRight, 31, "Der Mann spricht ja sogar", "unsere Dinosauriersprache!"),
    Box(kHeroRight, 31, "Seinem Gerede nach ist er aber", "wohl nicht unser Freund."),
    Box(kHeroRight, 31, "Er will die ganze Welt", "beherrschen!"),
    Box(kHeroRight, 31, "Was soll ich jetzt nur tun?", "Soll ich wegrennen..."),
};

// ---- The choice ----

inline constexpr PlacedLine kChoiceQuestion = {3, 10, "...oder dem Mann die Meinung", 31};
inline constexpr PlacedLine kChoiceOffer = {4, 10, "sagen?    1=Wegrennen, 2=Sagen!", 31};

// Key "2": the hero speaks up.
inline constexpr SpeechStep kSpeakUp[] = {
    Box(kHeroRight, 31, "Sie sind ein alter *PIEP*!", "(Zensiert: nicht für Kinder!)"_t),
    Box(kHeroRight, 31, "Lesen Sie lieber FLONKAR, dann", "wüßten Sie, was gut ist!"_t),
    Wipe(10, 31, Rows::Both, 14),
    Box(kOtherLeft, 31, "Na und? Ich will aber böse"_t, "bleiben! Hä, hä!"_t),
    Wipe(2, 31),
    Box(kHeroRight, 30, "Passen Sie auf! Ein berühmter"_t, "Mann wird Sie verfluchen!"),
    Wipe(10, 30),
    Box(kOtherLeft, 31, "Das gab es schon einmal. Den", "habe ich damals fertiggemacht!"),
    Box(kOtherLeft, 31, "Genauso mache ich es mit dir,", "du vorsintflutliches Untier!"),
    Box(kOtherLeft, 31, "Hä, hä, hä, hä, hä!"_t),
    Wipe(2, 31, Rows::Both, 3),
    Box(kHeroRight, 30, "Oh, oh! Da mache ich mich", "lieber schnell aus dem Staub!"),
};

// After the hero has run off.
inline constexpr SpeechStep kVillainMissed[] = {
    Box(kOtherLeft, 31, "Mist! Schon wieder ist mir", "ein Feind entwischt!"),
    Box(kOtherLeft, 31, "Mami, lerne ich es denn nie?"),
};

// Every talk, for checks that walk them.
inline constexpr std::span<const SpeechStep> kTalks[] = {kArrival, kVillainPlan, kHeroThinks,
                                                         kSpeakUp, kVillainMissed};
inline constexpr std::span<const PacedBox> kPacedTalks[] = {kHeroWonders, kMachine, kSwallowed};
inline constexpr PlacedLine kPlacedLines[] = {kMakerLabel[0],  kMakerLabel[1], kMakerLabel[2],
                                              kMakerLabel[3],  kTitleWorld,    kRightsNotice,
                                              kChoiceQuestion, kChoiceOffer};

}  // namespace kel::intro
