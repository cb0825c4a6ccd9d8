/*
 * Turns situations and file errors into the sentences people read: German for the player, English
 * for the terminal. Message() looks a situation up and fills in its detail. For file trouble,
 * Why() and NotWritten() build on Reason(), which puts an error number into simple German, while
 * English() uses the system's own error text. Ascii() is a last step for places that cannot show
 * UTF-8.
 */
#include "platform/realtime/messages.h"

#include <cerrno>
#include <cstring>

namespace kel {
namespace {

// A situation and its German text, where {} marks the place for the detail.
struct Line {
  Say what;
  std::string_view text;
};

// Looked up by situation, not by position, so the rows need not follow the order of the enum. Of
// two rows for one situation the first would win.
constexpr Line kMessages[] = {
    {Say::Paused, "PAUSE"},
    {Say::PausedKey, "Drück eine Taste!"},
    {Say::PausedFocus, "Klick ins Fenster!"},
    {Say::Volume, "Lautstärke {} %"},
    {Say::SoundOff, "Ton aus"},
    {Say::SoundOn, "Ton an, Lautstärke {} %"},
    {Say::ScreenshotSaved, "Bild gespeichert: {}"},
    {Say::ScreenshotFailed, "Bild nicht gespeichert: {}"},
    {Say::SettingsBroken, "Die Einstellungen sind kaputt. Es gelten die Grundeinstellungen."},
    {Say::SettingsNotSaved, "Einstellungen nicht gespeichert: {}"},
    {Say::NoSound, "Kein Ton zu finden. Das Spiel läuft ohne Ton weiter."},
    {Say::SoundLost, "Der Ton ist weg. Das Spiel läuft ohne Ton weiter."},
    {Say::NotWritten, "Nicht geschrieben: {}"},
    {Say::AutosaveFailed, "Spielstand nicht gespeichert: {}"},
    {Say::KeptUnreadable, "Spielstand läßt sich nicht lesen: {}"},
    {Say::GameChanged, "Kelmoro hat sich seit deinem letzten Spiel verändert. Es geht {} weiter."},
    {Say::ReadAloudOn, "Vorlesen an (F8)"},
    {Say::ReadAloudOff, "Vorlesen aus (F8)"},
    {Say::ReadAloudMissing, "Vorlesen gibt es hier leider nicht"},
    {Say::HurryHint, "Tab halten: schneller"},
    {Say::HurryHintTouch, "⏩ halten: schneller"},
    {Say::HelpInTitle, "F1: Hilfe"},
    {Say::MenuTitle, "Hilfe und Einstellungen"},
    {Say::MenuGoOn, "Weiterspielen"},
    {Say::MenuSound, "Ton an oder aus (jetzt {})"},
    {Say::MenuQuieter, "Leiser (Lautstärke {} %)"},
    {Say::MenuLouder, "Lauter"},
    {Say::MenuReadAloud, "Vorlesen an oder aus"},
    {Say::MenuFullscreen, "Vollbild an oder aus"},
    {Say::MenuKeptGames, "Spielstände"},
    {Say::MenuNewGame, "Neues Spiel"},
    {Say::MenuKeys, "Tastenhilfe"},
    {Say::MenuQuit, "Beenden"},
    {Say::MenuOn, "an"},
    {Say::MenuOff, "aus"},
    {Say::NewGameAsk, "Wirklich ganz von vorn anfangen?"},
    {Say::NewGameYes, "Ja, ein neues Spiel"},
    {Say::NewGameNo, "Nein, lieber weiterspielen"},
    {Say::KeysTitle, "Die Tasten"},
    {Say::KeysLetters, "Gelber Buchstabe: im Menü wählen"},
    {Say::KeysDigits, "Ziffer: eine Antwort wählen"},
    {Say::KeysAnyKey, "Leertaste: weiter im Gespräch"},
    {Say::KeysClick, "Klick aufs Wort: wie seine Taste"},
    {Say::KeysBack, "Eine Taste oder ein Klick: zurück"},
};

// An error number and its German words. Several numbers may share the same words, as EACCES and
// EPERM do.
struct Words {
  int error;
  std::string_view text;
};

// Every error a player can meet with a file; the rest share one sentence.
constexpr Words kReasons[] = {
    {ENOENT, "gibt es nicht"},
    {ENOTDIR, "ein Teil des Wegs ist kein Ordner"},
    {EISDIR, "ist ein Ordner"},
    {EEXIST, "gibt es schon"},
    {EACCES, "keine Erlaubnis"},
    {EPERM, "keine Erlaubnis"},
    {EROFS, "darf nur gelesen werden"},
    {ENOSPC, "kein Platz mehr frei"},
    {EDQUOT, "kein Platz mehr frei"},
    {EFBIG, "die Datei ist so groß, wie sie werden darf"},
    {EOVERFLOW, "die Datei ist zu groß"},
    {ENAMETOOLONG, "Name zu lang"},
    {ELOOP, "zu viele Verknüpfungen im Weg"},
    {EIO, "der Datenträger hat einen Fehler"},
    {ENXIO, "das Gerät ist nicht da"},
    {ENODEV, "das Gerät ist nicht da"},
    {EMFILE, "zu viele Dateien auf einmal offen"},
    {ENFILE, "zu viele Dateien auf einmal offen"},
    {ENOMEM, "nicht genug Speicher"},
    {EBUSY, "wird gerade benutzt"},
    {ETXTBSY, "wird gerade benutzt"},
    {EAGAIN, "ist gerade nicht bereit"},
    {ESTALE, "ist nicht mehr da"},
    {EINVAL, "geht mit dieser Datei nicht"},
};

}  // namespace

std::string Message(Say what, std::string_view detail) {
  for (const Line& l : kMessages) {
    if (l.what != what) continue;
    std::string text(l.text);
    // One {} is filled, and the text put in is not searched again, so a path that contains {}
    // stays as it is. Volume with "70" gives "Lautstärke 70 %"; a text without {} ignores the
    // detail.
    if (const std::size_t at = text.find("{}"); at != std::string::npos) {
      text.replace(at, 2, detail);
    }
    return text;
  }
  // A situation without a row gives an empty text.
  return {};
}

std::string Reason(int error) {
  for (const Words& w : kReasons) {
    if (w.error == error) return std::string(w.text);
  }
  // A number not in the table gets a general sentence; 0 stands for a write error that came
  // without a number.
  return error ? "etwas ist schiefgegangen" : "Fehler beim Schreiben";
}

std::string English(const FileTrouble& t) {
  // Copied into a string at once, because a later strerror call may overwrite the text it points
  // to.
  const std::string reason = t.error ? std::strerror(t.error) : "write error";
  switch (t.step) {
    case FileTrouble::Step::NoHome:
      return "no folder for screenshots: HOME is not set";
    case FileTrouble::Step::MakeFolder:
      return "cannot create " + t.path + ": " + reason;
    case FileTrouble::Step::Read:
      // Without a number the reason prepared above speaks of writing, so reading needs words of
      // its own.
      return "cannot read " + t.path + ": " + (t.error ? reason : "read error");
    case FileTrouble::Step::NotAFile:
      return t.path + " is not a regular file";
    // Write leaves the switch for the sentence at the end, which also gives the function a return
    // on every path.
    case FileTrouble::Step::Write:
      break;
  }
  return "cannot write " + t.path + ": " + reason;
}

// The same steps as in English(), but the cause comes from Reason() and stands in brackets.
std::string Why(const FileTrouble& t) {
  switch (t.step) {
    case FileTrouble::Step::NoHome:
      return "kein Ordner dafür (HOME fehlt)";
    case FileTrouble::Step::MakeFolder:
      // The folder asked for is not missing: one on the way to it is.
      return "Ordner " + t.path + " läßt sich nicht anlegen (" +
             (t.error == ENOENT ? std::string("ein Ordner davor fehlt") : Reason(t.error)) + ")";
    case FileTrouble::Step::Read:
      return t.path + " läßt sich nicht lesen (" + Reason(t.error) + ")";
    case FileTrouble::Step::NotAFile:
      return t.path + " ist keine Datei";
    case FileTrouble::Step::Write:
      break;
  }
  return t.path + " läßt sich nicht schreiben (" + Reason(t.error) + ")";
}

// Uses the path and the error number alone; the step makes no difference to the text.
std::string NotWritten(const FileTrouble& t) {
  return Message(Say::NotWritten, t.path + " (" + Reason(t.error) + ")");
}

std::string Ascii(std::string_view utf8) {
  // Each sign on the left is two bytes long in UTF-8, so the loop below compares strings rather
  // than single chars.
  static constexpr struct {
    std::string_view from, to;
  } kSpelt[] = {{"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"Ä", "Ae"},
                {"Ö", "Oe"}, {"Ü", "Ue"}, {"ß", "ss"}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    // char may be signed; without the cast, bytes from 0x80 up could be negative and pass as ASCII
    // in the next test.
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    bool spelt = false;
    for (const auto& s : kSpelt) {
      if (utf8.substr(i).starts_with(s.from)) {
        // "ü" is the bytes C3 BC: "ue" goes out and i moves on by 2, past the whole character.
        out += s.to;
        i += s.from.size();
        spelt = true;
        break;
      }
    }
    if (spelt) continue;
    // One '?' per character, not per byte: "⏩" has three bytes, and the loop below skips the two
    // that follow the first, as they have the form 10xxxxxx.
    out += '?';
    // The rest of the character's bytes.
    for (++i; i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80; ++i) {
    }
  }
  return out;
}

}  // namespace kel
