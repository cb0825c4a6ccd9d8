// What the window and the page say to the player: properties every text of
// the table keeps (German, fits the banner, its detail in place), and the
// reasons a player reads when a file cannot be written.
#include "platform/realtime/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "frame/text.h"
#include "platform/realtime/banner.h"

namespace kel {
namespace {

constexpr int kBannerColumns = 38;  // a banner line over the 320-pixel picture

// Every situation of the table, in the enum's order (an unknown one says nothing).
std::vector<Say> Situations() {
  std::vector<Say> out;
  for (int i = 0; !Message(static_cast<Say>(i)).empty(); ++i) out.push_back(static_cast<Say>(i));
  return out;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text + " ") {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter) {
      word += static_cast<char>(c | 0x20);
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  return out;
}

TEST(Messages, EveryTextIsGermanAndFitsTheBanner) {
  const std::vector<Say> all = Situations();
  ASSERT_GE(all.size(), std::size_t{17});
  // Words of the terminal's English that must not reach the player.
  const std::vector<std::string> english = {"the",    "no",    "not",   "sound", "file",
                                            "error",  "press", "click", "key",   "saved",
                                            "cannot", "off",   "on",    "quiet", "silent"};
  for (Say what : all) {
    const std::string text = Message(what, "X");
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find('{'), std::string::npos) << "a placeholder left";
    EXPECT_EQ(text.find('}'), std::string::npos) << "a placeholder left";
    EXPECT_EQ(text.find(';'), std::string::npos) << "one sentence at a time";
    const std::string cp437 = BannerText(text);
    EXPECT_EQ(std::count(cp437.begin(), cp437.end(), '?'),
              std::count(text.begin(), text.end(), '?'))
        << "a character the banner's font lacks";
    for (const std::string& w : Words(text)) {
      EXPECT_EQ(std::find(english.begin(), english.end(), w), english.end()) << w;
    }
    // A banner line is at most 38 letters; a longer text goes on over a
    // second line, never a third.
    EXPECT_LE(Length(cp437), 2 * kBannerColumns);
  }
  // The pause banner's lines stand alone.
  for (Say what : {Say::Paused, Say::PausedKey, Say::PausedFocus}) {
    EXPECT_LE(Length(Cp437(Message(what))), kBannerColumns) << Message(what);
  }
}

TEST(Messages, ADetailGoesInItsPlace) {
  const std::string detail = "/tmp/a b.png";
  for (Say what : {Say::Volume, Say::SoundOn, Say::ScreenshotSaved, Say::ScreenshotFailed,
                   Say::SettingsNotSaved, Say::NotWritten, Say::AutosaveFailed}) {
    const std::string text = Message(what, detail);
    EXPECT_NE(text.find(detail), std::string::npos) << text;
    EXPECT_EQ(text.find(detail), text.rfind(detail)) << "said once: " << text;
  }
  // The others carry no detail; the broken settings file's path is the terminal's.
  for (Say what : {Say::Paused, Say::SoundOff, Say::NoSound, Say::SettingsBroken}) {
    EXPECT_EQ(Message(what, detail).find(detail), std::string::npos) << Message(what, detail);
  }
}

TEST(Messages, AFileThatCannotBeWrittenIsExplainedInGerman) {
  struct Case {
    FileTrouble trouble;
    const char* why;
  } cases[] = {
      {{FileTrouble::Step::MakeFolder, "/h/Bilder/kelmoro", ENOTDIR},
       "Ordner /h/Bilder/kelmoro läßt sich nicht anlegen (ein Teil des Wegs ist kein Ordner)"},
      // The folder asked for is what is to be made; a missing one is on the way to it.
      {{FileTrouble::Step::MakeFolder, "/h/Bilder/kelmoro", ENOENT},
       "Ordner /h/Bilder/kelmoro läßt sich nicht anlegen (ein Ordner davor fehlt)"},
      {{FileTrouble::Step::Write, "/tmp/a.png", ENOSPC},
       "/tmp/a.png läßt sich nicht schreiben (kein Platz mehr frei)"},
      {{FileTrouble::Step::NoHome, "", 0}, "kein Ordner dafür (HOME fehlt)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Why(c.trouble), c.why);
  // An error without words of its own still says something.
  EXPECT_EQ(Reason(EXDEV), "etwas ist schiefgegangen");
  EXPECT_EQ(Reason(0), "Fehler beim Schreiben");
  EXPECT_EQ(English(cases[0].trouble), "cannot create /h/Bilder/kelmoro: Not a directory");
}

TEST(Messages, TheTitleSpellsUmlautsOut) {
  // An umlaut becomes its vowel with an e, and ß becomes ss. Any other character outside ASCII
  // turns into a single question mark, however many bytes it has: the arrow is three bytes in
  // UTF-8 but gives one.
  EXPECT_EQ(Ascii("Lautstärke 40 % läßt Größe Übel"), "Lautstaerke 40 % laesst Groesse Uebel");
  EXPECT_EQ(Ascii("Bild → da ✓"), "Bild ? da ?");
}

}  // namespace
}  // namespace kel
