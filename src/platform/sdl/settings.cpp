/*
 * Turns the settings file's text into a Settings value and back, and finds, loads and saves the
 * file. The table kFields drives parsing, formatting and merging alike, so a setting is described
 * in one place. Loading parses into a copy, so that a bad line changes nothing for the caller;
 * saving reads the file's present text, merges the values into it and renames a finished temporary
 * over the old file.
 */
#include "platform/sdl/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "frame/numbers.h"
#include "platform/files.h"

namespace kel {
namespace {

// The result is a view into s and lives no longer than its text. '\r' counts as space, so Windows
// line ends do no harm; '\n' does not.
std::string_view Trim(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool ParseInt(std::string_view s, int lo, int hi, int* out) {
  long v = 0;
  if (!ParseWhole(s, lo, hi, &v)) return false;
  *out = static_cast<int>(v);
  return true;
}

// Case matters: "yes" is read, "Yes" is refused. On failure *out stays as it was.
bool ParseBool(std::string_view s, bool* out) {
  for (std::string_view yes : {"yes", "on", "true", "1"}) {
    if (s == yes) return *out = true, true;
  }
  for (std::string_view no : {"no", "off", "false", "0"}) {
    // The comma makes the result true even here: the word was understood, and its value is in
    // *out.
    if (s == no) return *out = false, true;
  }
  return false;
}

std::string YesNo(bool b) { return b ? "yes" : "no"; }

// The settings the file may hold: how each reads and is written.
struct Field {
  std::string_view key;
  std::string_view wants;  // for the message on a bad value
  // May have written part of *s when it returns false, so callers hand it a copy.
  bool (*parse)(std::string_view value, Settings* s);
  std::string (*format)(const Settings& s);  // "" leaves it out
};

// The order here is the order in which FormatSettings writes and MergeSettings appends.
const Field kFields[] = {
    {"fullscreen", "yes or no",
     [](std::string_view v, Settings* s) { return ParseBool(v, &s->fullscreen); },
     [](const Settings& s) { return YesNo(s.fullscreen); }},
    {"window", "WIDTHxHEIGHT",
     [](std::string_view v, Settings* s) {
       const std::size_t x = v.find('x');
       // "800x600" gives 800 and 600. The width is stored before the height is read, so "800xabc"
       // fails with the width already changed.
       return x != std::string_view::npos && ParseInt(v.substr(0, x), 1, 16384, &s->width) &&
              ParseInt(v.substr(x + 1), 1, 16384, &s->height);
     },
     [](const Settings& s) {
       // No size is remembered, and 0 would not read back: the range above starts at 1.
       if (s.width <= 0 || s.height <= 0) return std::string();
       return std::to_string(s.width) + "x" + std::to_string(s.height);
     }},
    {"volume", "0 to 100",
     [](std::string_view v, Settings* s) { return ParseInt(v, 0, 100, &s->volume); },
     [](const Settings& s) { return std::to_string(s.volume); }},
    {"mute", "yes or no", [](std::string_view v, Settings* s) { return ParseBool(v, &s->mute); },
     [](const Settings& s) { return YesNo(s.mute); }},
    {"scaling", "sharp, nearest or integer",
     [](std::string_view v, Settings* s) { return ParseScaling(v, &s->scaling); },
     [](const Settings& s) { return std::string(ScalingName(s.scaling)); }},
    {"read-aloud", "yes or no",
     [](std::string_view v, Settings* s) { return ParseBool(v, &s->readAloud); },
     [](const Settings& s) { return YesNo(s.readAloud); }},
};

// The pointer is into kFields, so subtracting the table's start gives the field's index;
// MergeSettings relies on that.
const Field* FindField(std::string_view key) {
  for (const Field& f : kFields) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line of the file: blank or a comment, key = value, or neither.
struct Line {
  bool setting = false, wellFormed = true;
  std::string_view key, value;
};

Line ReadLine(std::string_view raw) {
  const std::string_view line = Trim(raw);
  Line l;
  // A comment is only known by its first character: "volume = 70 # low" has the value "70 # low"
  // and is refused.
  if (line.empty() || line[0] == '#' || line[0] == ';') return l;
  // The first '=' splits, so a value may hold others.
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    l.wellFormed = false;
    return l;
  }
  l.setting = true;
  l.key = Trim(line.substr(0, eq));
  l.value = Trim(line.substr(eq + 1));
  return l;
}

// Calls f(line) for each line without its newline; false when f is.
template <typename F>
bool EachLine(std::string_view text, F f) {
  // Left in place, the mark would become part of the first key or hide a leading '#'.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // Without a newline nl is npos, and substr takes all that is left: the last line needs no
    // newline.
    if (!f(text.substr(0, nl))) return false;
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
  }
  return true;
}

// 1,048,576 bytes, the limit given for reading both at loading and at saving.
constexpr std::size_t kMaxFileBytes = 1u << 20;

}  // namespace

std::string SettingsPath() {
  namespace fs = std::filesystem;
  // Relative XDG paths are to be ignored.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    return (fs::path(config) / "kelmoro" / "settings.ini").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (fs::path(home) / ".config" / "kelmoro" / "settings.ini").string();
  }
  return {};
}

bool ParseSettings(std::string_view text, Settings* out, std::string* error, std::string* note) {
  // Starts from the caller's values, so a setting the text does not name keeps its own; of a
  // repeated key the last line wins.
  Settings s = *out;
  int lineNo = 0;
  const bool read = EachLine(text, [&](std::string_view raw) {
    // Blank lines and comments count too, so the number matches what an editor shows.
    ++lineNo;
    const Line l = ReadLine(raw);
    const std::string at = "line " + std::to_string(lineNo) + ": ";
    if (!l.wellFormed) {
      *error = at + "not a 'key = value' line";
      return false;
    }
    if (!l.setting) return true;
    const Field* f = FindField(l.key);
    if (!f) {
      // A newer version's, or the player's own: kept as it is.
      if (note && note->empty()) *note = at + "unknown setting '" + std::string(l.key) + "'";
      return true;
    }
    if (!f->parse(l.value, &s)) {
      *error = at + std::string(f->key) + " takes " + std::string(f->wants) + ", not '" +
               std::string(l.value) + "'";
      return false;
    }
    return true;
  });
  if (read) *out = s;
  return read;
}

std::string FormatSettings(const Settings& s) {
  std::string text = "# Kelmoro remembers these; options on the command line win for one run.\n";
  for (const Field& f : kFields) {
    if (const std::string value = f.format(s); !value.empty()) {
      text += std::string(f.key) + " = " + value + "\n";
    }
  }
  return text;
}

// With volume at 50, "volume = 70" becomes "volume = 50". A line that is no setting, even a
// malformed one, is copied as it stands.
std::string MergeSettings(std::string_view old, const Settings& s) {
  if (Trim(old).empty()) return FormatSettings(s);
  std::string text;
  // EachLine skips the mark, so it is put back here.
  if (old.starts_with(kByteOrderMark)) text += kByteOrderMark;
  // What the file says so far, for the settings it does not name.
  Settings had;
  std::string ignored;
  bool named[std::size(kFields)] = {};
  EachLine(old, [&](std::string_view raw) {
    const Line l = ReadLine(raw);
    const Field* f = l.setting ? FindField(l.key) : nullptr;
    std::string line(raw);
    if (f) {
      named[f - kFields] = true;
      Settings was = s;
      const std::string now = f->format(s);
      // Only a value that changed is written anew.
      if (!now.empty() && !(f->parse(l.value, &was) && f->format(was) == now)) {
        line = std::string(f->key) + " = " + now + (raw.ends_with('\r') ? "\r" : "");
      }
      f->parse(l.value, &had);
    }
    text += line + "\n";
    return true;
  });
  // Each line got a newline above, one too many if the old text ended without. The second test
  // covers a text of nothing but the byte order mark, which yields no line.
  if (!old.ends_with('\n') && text.ends_with('\n')) text.pop_back();
  bool newline = old.ends_with('\n');
  for (const Field& f : kFields) {
    const std::string now = f.format(s);
    // An unnamed setting still at its default is not added: volume 70 stays out, 50 is appended.
    if (named[&f - kFields] || now.empty() || now == f.format(had)) continue;
    if (!newline) text += "\n";
    text += std::string(f.key) + " = " + now + "\n";
    newline = true;
  }
  return text;
}

SettingsFile LoadSettings(const std::string& path, Settings* out, std::string* warning) {
  *out = Settings{};
  if (path.empty()) return SettingsFile::Missing;
  struct stat st {};
  // Only ENOENT means missing. Any other stat error goes on to the read, whose failure is reported
  // as Broken.
  if (stat(path.c_str(), &st) != 0 && errno == ENOENT) return SettingsFile::Missing;
  std::string text, why;
  if (!ReadWholeFile(path, kMaxFileBytes, &text, &why)) {
    *warning = path + ": " + why + "; using the defaults and leaving the file as it is";
    return SettingsFile::Broken;
  }
  std::string error, note;
  Settings read;
  if (!ParseSettings(text, &read, &error, &note)) {
    *warning = path + ": " + error + "; using the defaults and leaving the file as it is";
    return SettingsFile::Broken;
  }
  if (!note.empty()) *warning = path + ": " + note + ", kept as it is";
  *out = read;
  return SettingsFile::Read;
}

bool SaveSettings(const std::string& path, const Settings& settings, std::string* error,
                  FileTrouble* trouble) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Given ec this reports instead of throwing, and a folder that already exists is no error.
  fs::create_directories(fs::path(path).parent_path(), ec);
  // What went wrong, for the player too.
  auto fail = [&](std::string english, FileTrouble::Step step, std::string where, int err) {
    *error = std::move(english);
    if (trouble) *trouble = {step, std::move(where), err};
    return false;
  };
  const std::string folder = fs::path(path).parent_path().string();
  if (ec) {
    return fail("cannot create " + folder + ": " + ec.message(), FileTrouble::Step::MakeFolder,
                folder, ec.value());
  }
  // The player's comments and lines stay; only changed values are new.
  std::string old, why;
  struct stat st {};
  FileTrouble readTrouble;
  // If stat fails, old stays empty and MergeSettings writes a fresh text. A file that is there but
  // cannot be read stops the save, or the player's own lines would be lost.
  if (stat(path.c_str(), &st) == 0 &&
      !ReadWholeFile(path, kMaxFileBytes, &old, &why, &readTrouble)) {
    return fail("cannot read " + path + ": " + why, readTrouble.step, path, readTrouble.error);
  }
  // Written beside it and renamed, so a crash leaves the old file whole.
  const std::string temp = path + ".new";
  // "w" empties a leftover temporary; glibc's "e" keeps the descriptor from programs started
  // meanwhile.
  std::FILE* f = std::fopen(temp.c_str(), "we");
  if (!f) {
    const int err = errno;
    return fail("cannot write " + temp + ": " + std::strerror(err), FileTrouble::Step::Write, path,
                err);
  }
  const std::string text = MergeSettings(old, settings);
  const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Kept now, because fclose may change errno.
  const int writeErrno = errno;
  // fclose stands first so that it runs even after a short write. It also flushes the buffer, so a
  // full disk may show only here.
  if (std::fclose(f) != 0 || !wrote) {
    const int err = wrote ? errno : writeErrno;
    std::remove(temp.c_str());
    return fail("cannot write " + temp + ": " + std::strerror(err), FileTrouble::Step::Write, path,
                err);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    // Copied before remove, which may set errno itself.
    const int err = errno;
    std::remove(temp.c_str());
    return fail("cannot replace " + path + ": " + std::strerror(err), FileTrouble::Step::Write,
                path, err);
  }
  return true;
}

}  // namespace kel
