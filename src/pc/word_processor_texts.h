// The word processor's messages and the document "GEHEIM!".
#pragma once

#include <array>
#include <string_view>

#include "frame/text.h"

namespace kel::pc {

// WumbliWord prints this and the next two texts in a row each time it is run, before it reads the
// name.
inline constexpr std::string_view kTitle = "Wumbli Word V1.0";
// The extension really has to be left out: "GEHEIM!.DOC" equals neither name below and ends in
// kNoSuchFile. Texts with an umlaut or ß carry the _t suffix; those without it are plain ASCII.
inline constexpr std::string_view kWhichFile =
    "Wie heißt der Name der Datei, die geladen werden soll (ohne .DOC)?"_t;
inline constexpr std::string_view kTwoFiles = "Es gibt zwei Möglichkeiten: GEHEIM! oder FLONKAR"_t;

// Compared with the upper-cased input, so it must itself be upper-case: "geheim!" is found. The
// exclamation mark belongs to the name, and "GEHEIM" alone is not found.
inline constexpr std::string_view kSecretName = "GEHEIM!";
// Leads to PrintNewspaper, which sets game.hasMagazine to 1 whether or not it was set before.
inline constexpr std::string_view kNewspaperName = "FLONKAR";

// This file's contents are not stored anywhere here; the message takes their place and leads on to
// the printing.
inline constexpr std::string_view kTooBig =
    "Diese Datei ist zu groß, um sie zu zeigen! Sie wird ausgedruckt."_t;
// The wait for the key follows this line, and only then come the tune and kPrinted.
inline constexpr std::string_view kPressKey = "Drücke eine Taste!"_t;
inline constexpr std::string_view kPrinterTune = "o3l4ccl8ccl4cc";
inline constexpr std::string_view kPrinted = "Fertig! Kelmoro hat die neue 'FLONKAR'!";
// The answer to any name but the two above. WumbliWord then returns without asking again, so
// another try means typing WWORD at the prompt once more.
inline constexpr std::string_view kNoSuchFile = "Datei nicht gefunden!";

inline constexpr std::string_view kReadOn = "Beliebige Taste drücken, um weiterzulesen!!!"_t;

// The document, one line each; page 2 starts at line 24.
inline constexpr int kSecretPage2 = 24;
// ShowSecret counts lines from 1 and prints kSecret[n - 1], so at n = 24 it waits and then prints
// index 23, "Im Bus war es so laut...". A line added or removed before that point moves
// kSecretPage2 with it. The size is part of the type: too many lines do not compile, too few leave
// empty ones at the end.
inline constexpr std::array<std::string_view, 46> kSecret{
    // 1: heading
    "MEINE GEHEIMNISSE (Wer das liest, ist selber schuld!)",
    // 2-8: about me
    "1. Ich bin in niemanden heimlich verliebt. Ehrlich! Wirklich nicht!",
    "2. Mein Wunschzettel ist so lang, daß er dreimal um die Schule reicht."_t,
    "3. Mein neuestes Projekt: ein Computerspiel über einen kleinen Dino,"_t,
    "   der Kelmoro heißt. Psst, das bleibt unter uns!"_t,
    "4. Ich will noch viel mehr Artikel für die FLONKAR schreiben."_t,
    "5. Mein Lieblingsartikel im Moment ist von mir selbst (wie bescheiden!):",
    "   \"Wandertag mit Hindernissen\" - mein Bericht vom Schulwandertag!",
    // 9-23: the article, first part
    "WANDERTAG MIT HINDERNISSEN",
    "Um sieben Uhr früh stand der Bus vor der Schule. Zwei ganze Tage sollte"_t,
    "unser Wandertag dauern, und alle waren schon furchtbar aufgeregt.",
    "Die Kinder schleppten Rucksäcke an, die größer waren als sie selbst."_t,
    "Ein Junge hatte sogar drei Kuscheltiere und sein Kopfkissen dabei.",
    "Die Eltern standen am Bus und winkten, als ob wir zum Mond fliegen würden."_t,
    "Eine Mutter rief: \"Vergiß die Gummistiefel nicht!\" Ich hatte sie natürlich"_t,
    "vergessen.",
    "Dann kamen die Lehrer. Unsere Klassenlehrerin trug einen Hut mit Federn,",
    "der Sportlehrer eine Trillerpfeife und einen riesigen Kompaß."_t,
    "Der Musiklehrer hatte seine Gitarre dabei. Oje, das hieß: Lieder singen!"_t,
    "Alle Kinder wurden gezählt. Beim ersten Mal waren es 58, beim zweiten Mal"_t,
    "61 und beim dritten Mal 59. Da einigten sich die Lehrer auf 60.",
    "Endlich ging die Tür zu, der Bus hustete einmal laut und fuhr los."_t,
    "Die Eltern winkten, bis wir um die Ecke waren. Einige weinten sogar.",
    // 24-42: the article, continued
    "Im Bus war es so laut wie in einem Hühnerstall bei Gewitter."_t,
    "Der Musiklehrer packte die Gitarre aus, und wir sangen alle Lieder,",
    "die wir kannten, und noch zwei, die wir nicht kannten.",
    "Hinten im Bus wurden Butterbrote getauscht. Eins mit Gurke und Marmelade",
    "ging fünfmal hin und her, aber keiner wollte es haben."_t,
    "Der Busfahrer sagte die ganze Zeit nur: \"Bitte hinsetzen!\"",
    "Nach einer Stunde fragte jemand: \"Sind wir bald da?\"",
    "Nach einer Stunde und einer Minute fragten es schon alle.",
    "Dann hielt der Bus an einer Jugendherberge am Waldrand.",
    "Die Klasse 5b stieg hier schon aus, denn sie hatte ein anderes Ziel.",
    "Wir drückten die Nasen an die Scheiben und winkten ihnen nach."_t,
    "Jetzt war im Bus endlich Platz. Ich legte mich quer über drei Sitze"_t,
    "und wollte ein bißchen schlafen."_t,
    "Daraus wurde leider nichts. Der Sportlehrer erklärte uns seinen Kompaß,"_t,
    "und zwar so lange, bis alle wußten, wo Norden ist. Alle außer ihm."_t,
    "Nach einer weiteren Stunde bremste der Bus auf einem Parkplatz mitten",
    "im Wald. Weit und breit war nichts zu sehen als Bäume."_t,
    "Da sprang unsere Klassenlehrerin auf und rief, so laut sie konnte:",
    "\"ALLE AUSSTEIGEN!!! AB HIER WIRD GEWANDERT!!!\"",
    // 43
    "",
    // 44-46: closing note
    "(Wie es weitergeht, steht in einer alten Ausgabe der FLONKAR. Der Artikel",
    "ist nämlich fast drei Seiten lang!)"_t,
    "Tja, Kelmoro, das war wohl die falsche Datei für dich..."_t,
};

}  // namespace kel::pc
