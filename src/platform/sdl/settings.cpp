#include "platform/sdl/settings.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kel {
namespace {

std::string_view Trim(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool ParseInt(std::string_view s, int lo, int hi, int* out) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || p != s.data() + s.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseBool(std::string_view s, bool* out) {
  for (std::string_view yes : {"yes", "on", "true", "1"}) {
    if (s == yes) return *out = true, true;
  }
  for (std::string_view no : {"no", "off", "false", "0"}) {
    if (s == no) return *out = false, true;
  }
  return false;
}

bool ParseSize(std::string_view s, int* w, int* h) {
  const std::size_t x = s.find('x');
  return x != std::string_view::npos && ParseInt(s.substr(0, x), 1, 16384, w) &&
         ParseInt(s.substr(x + 1), 1, 16384, h);
}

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

bool ParseSettings(std::string_view text, Settings* out, std::string* error) {
  Settings s = *out;
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const std::size_t nl = text.find('\n');
    const std::string_view line = Trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const std::size_t eq = line.find('=');
    auto fail = [&](const std::string& what) {
      *error = "line " + std::to_string(lineNo) + ": " + what;
      return false;
    };
    if (eq == std::string_view::npos) return fail("not a 'key = value' line");
    const std::string_view key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    const std::string quoted = "'" + std::string(value) + "'";
    if (key == "fullscreen") {
      if (!ParseBool(value, &s.fullscreen))
        return fail("fullscreen takes yes or no, not " + quoted);
    } else if (key == "mute") {
      if (!ParseBool(value, &s.mute)) return fail("mute takes yes or no, not " + quoted);
    } else if (key == "read-aloud") {
      if (!ParseBool(value, &s.readAloud)) {
        return fail("read-aloud takes yes or no, not " + quoted);
      }
    } else if (key == "volume") {
      if (!ParseInt(value, 0, 100, &s.volume)) return fail("volume takes 0 to 100, not " + quoted);
    } else if (key == "window") {
      if (!ParseSize(value, &s.width, &s.height)) {
        return fail("window takes WIDTHxHEIGHT, not " + quoted);
      }
    } else if (key == "scaling") {
      if (!ParseScaling(value, &s.scaling)) {
        return fail("scaling takes sharp, nearest or integer, not " + quoted);
      }
    } else {
      return fail("unknown setting '" + std::string(key) + "'");
    }
  }
  *out = s;
  return true;
}

std::string FormatSettings(const Settings& s) {
  std::string text = "# Kelmoro remembers these; options on the command line win for one run.\n";
  text += std::string("fullscreen = ") + (s.fullscreen ? "yes" : "no") + "\n";
  if (s.width > 0 && s.height > 0) {
    text += "window = " + std::to_string(s.width) + "x" + std::to_string(s.height) + "\n";
  }
  text += "volume = " + std::to_string(s.volume) + "\n";
  text += std::string("mute = ") + (s.mute ? "yes" : "no") + "\n";
  text += std::string("scaling = ") + ScalingName(s.scaling) + "\n";
  text += std::string("read-aloud = ") + (s.readAloud ? "yes" : "no") + "\n";
  return text;
}

SettingsFile LoadSettings(const std::string& path, Settings* out, std::string* warning) {
  *out = Settings{};
  if (path.empty()) return SettingsFile::Missing;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) return SettingsFile::Missing;
    *warning = path + ": " + std::strerror(errno) + "; using the defaults";
    return SettingsFile::Broken;
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  Settings read;
  if (!ParseSettings(text, &read, &error)) {
    *warning = path + ": " + error + "; using the defaults and leaving the file as it is";
    return SettingsFile::Broken;
  }
  *out = read;
  return SettingsFile::Read;
}

bool SaveSettings(const std::string& path, const Settings& settings, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) {
    *error = "cannot create " + fs::path(path).parent_path().string() + ": " + ec.message();
    return false;
  }
  // Written beside it and renamed, so a crash leaves the old file whole.
  const std::string temp = path + ".new";
  std::FILE* f = std::fopen(temp.c_str(), "w");
  if (!f) {
    *error = "cannot write " + temp + ": " + std::strerror(errno);
    return false;
  }
  const std::string text = FormatSettings(settings);
  const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const int writeErrno = errno;
  if (std::fclose(f) != 0 || !wrote) {
    *error = "cannot write " + temp + ": " + std::strerror(wrote ? errno : writeErrno);
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    *error = "cannot replace " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace kel
