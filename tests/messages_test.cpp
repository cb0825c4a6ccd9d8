// What the window and the page say to the player, each situation with its
// German text.
#include "platform/realtime/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kel {
namespace {

TEST(Messages, EachSituationHasItsGermanText) {
  const FileTrouble notADirectory{FileTrouble::Step::MakeFolder, "/home/kim/Bilder/kelmoro",
                                  ENOTDIR};
  const FileTrouble full{FileTrouble::Step::Write, "/tmp/a.png", ENOSPC};
  struct Case {
    Say what;
    std::string detail;
    const char* text;
  } cases[] = {
      {Say::Paused, "", "PAUSE"},
      {Say::PausedKey, "", "Eine Taste: weiter"},
      {Say::PausedFocus, "", "Ins Fenster klicken: weiter"},
      {Say::Volume, "40", "Lautstärke 40 %"},
      {Say::SoundOff, "", "Ton aus"},
      {Say::SoundOn, "70", "Ton an, Lautstärke 70 %"},
      {Say::ScreenshotSaved, "/tmp/a.png", "Bild gespeichert: /tmp/a.png"},
      {Say::ScreenshotFailed, Why(notADirectory),
       "Bild nicht gespeichert: Ordner /home/kim/Bilder/kelmoro läßt sich nicht anlegen (ein Teil "
       "des Wegs ist kein Ordner)"},
      {Say::ScreenshotFailed, Why(full),
       "Bild nicht gespeichert: /tmp/a.png läßt sich nicht schreiben (kein Platz mehr frei)"},
      {Say::ScreenshotFailed, Why({FileTrouble::Step::NoHome, "", 0}),
       "Bild nicht gespeichert: kein Ordner dafür (HOME fehlt)"},
      {Say::SettingsBroken, "/h/.config/kelmoro/settings.ini",
       "/h/.config/kelmoro/settings.ini ist fehlerhaft; es gelten die Grundeinstellungen"},
      {Say::SettingsNotSaved, "/h/settings.ini",
       "Einstellungen nicht gespeichert: /h/settings.ini"},
      {Say::NoSound, "", "Kein Ton zu finden; das Spiel läuft leise weiter"},
      {Say::SoundLost, "", "Der Ton ist weg; das Spiel läuft leise weiter"},
      {Say::NotWritten, "/dev/full", "Nicht geschrieben: /dev/full"},
      {Say::AutosaveFailed, Why({FileTrouble::Step::Write, "/s/game.keys", EACCES}),
       "Spielstand nicht gespeichert: /s/game.keys läßt sich nicht schreiben (keine Erlaubnis)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Message(c.what, c.detail), c.text);
  // An error without words of its own still says something.
  EXPECT_EQ(Reason(EXDEV), "etwas ist schiefgegangen");
  EXPECT_EQ(Reason(0), "Fehler beim Schreiben");
  EXPECT_EQ(English(notADirectory), "cannot create /home/kim/Bilder/kelmoro: Not a directory");
}

TEST(Messages, TheTitleSpellsUmlautsOut) {
  EXPECT_EQ(Ascii("Lautstärke 40 % läßt Größe Übel"), "Lautstaerke 40 % laesst Groesse Uebel");
  EXPECT_EQ(Ascii("Bild → da ✓"), "Bild ? da ?");
}

}  // namespace
}  // namespace kel
