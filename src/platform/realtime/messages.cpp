#include "platform/realtime/messages.h"

#include <cerrno>
#include <cstring>

namespace kel {
namespace {

struct Line {
  Say what;
  std::string_view text;
};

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
    {Say::ReadAloudOn, "Vorlesen an (F8)"},
    {Say::ReadAloudOff, "Vorlesen aus (F8)"},
    {Say::ReadAloudMissing, "Vorlesen gibt es hier leider nicht"},
};

struct Words {
  int error;
  std::string_view text;
};

constexpr Words kReasons[] = {
    {ENOENT, "gibt es nicht"},          {ENOTDIR, "ein Teil des Wegs ist kein Ordner"},
    {EISDIR, "ist ein Ordner"},         {EEXIST, "gibt es schon"},
    {EACCES, "keine Erlaubnis"},        {EPERM, "keine Erlaubnis"},
    {EROFS, "darf nur gelesen werden"}, {ENOSPC, "kein Platz mehr frei"},
    {EDQUOT, "kein Platz mehr frei"},   {ENAMETOOLONG, "Name zu lang"},
    {EIO, "Fehler beim Schreiben"},
};

}  // namespace

std::string Message(Say what, std::string_view detail) {
  for (const Line& l : kMessages) {
    if (l.what != what) continue;
    std::string text(l.text);
    if (const std::size_t at = text.find("{}"); at != std::string::npos) {
      text.replace(at, 2, detail);
    }
    return text;
  }
  return {};
}

std::string Reason(int error) {
  for (const Words& w : kReasons) {
    if (w.error == error) return std::string(w.text);
  }
  return error ? "Fehler Nummer " + std::to_string(error) : "Fehler beim Schreiben";
}

std::string English(const FileTrouble& t) {
  const std::string reason = t.error ? std::strerror(t.error) : "write error";
  switch (t.step) {
    case FileTrouble::Step::NoHome:
      return "no folder for screenshots: HOME is not set";
    case FileTrouble::Step::MakeFolder:
      return "cannot create " + t.path + ": " + reason;
    case FileTrouble::Step::Write:
      break;
  }
  return "cannot write " + t.path + ": " + reason;
}

std::string Why(const FileTrouble& t) {
  switch (t.step) {
    case FileTrouble::Step::NoHome:
      return "kein Ordner dafür (HOME fehlt)";
    case FileTrouble::Step::MakeFolder:
      // The folder asked for is not missing: one on the way to it is.
      return "Ordner " + t.path + " läßt sich nicht anlegen (" +
             (t.error == ENOENT ? std::string("ein Ordner davor fehlt") : Reason(t.error)) + ")";
    case FileTrouble::Step::Write:
      break;
  }
  return t.path + " läßt sich nicht schreiben (" + Reason(t.error) + ")";
}

std::string Ascii(std::string_view utf8) {
  static constexpr struct {
    std::string_view from, to;
  } kSpelt[] = {{"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"Ä", "Ae"},
                {"Ö", "Oe"}, {"Ü", "Ue"}, {"ß", "ss"}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    bool spelt = false;
    for (const auto& s : kSpelt) {
      if (utf8.substr(i).starts_with(s.from)) {
        out += s.to;
        i += s.from.size();
        spelt = true;
        break;
      }
    }
    if (spelt) continue;
    out += '?';
    // The rest of the character's bytes.
    for (++i; i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80; ++i) {
    }
  }
  return out;
}

}  // namespace kel
