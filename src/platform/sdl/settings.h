// What the window remembers between runs: a few `key = value` lines in
// $XDG_CONFIG_HOME/kelmoro/settings.ini. The command line wins for one run.
#pragma once

#include <string>
#include <string_view>

#include "platform/realtime/file_trouble.h"
#include "platform/scaler.h"

namespace kel {

inline constexpr int kDefaultVolume = 70;

struct Settings {
  bool fullscreen = false;
  int width = 0, height = 0;  // the window's size; 0 fits the desktop
  int volume = kDefaultVolume;
  bool mute = false;
  Scaling scaling = Scaling::Sharp;
  bool readAloud = false;
  bool operator==(const Settings&) const = default;
};

// $XDG_CONFIG_HOME/kelmoro/settings.ini, else ~/.config/kelmoro/...;
// empty when there is no home either.
std::string SettingsPath();

// False with "line N: what is wrong" in *error; *out is then untouched.
// An unknown key is no error: *note names the first.
bool ParseSettings(std::string_view text, Settings* out, std::string* error,
                   std::string* note = nullptr);
std::string FormatSettings(const Settings& settings);
// The file's text with the settings' values: comments, unknown keys and
// unchanged lines as they were, changed values rewritten, the rest added.
std::string MergeSettings(std::string_view old, const Settings& settings);

enum class SettingsFile { Missing, Read, Broken };
// A missing file leaves the defaults; a broken one too, with a one-line
// warning in *warning (which also names an unknown key of a file read).
SettingsFile LoadSettings(const std::string& path, Settings* out, std::string* warning);
// Writes the file (creating its folder) through MergeSettings, atomically;
// false with the reason, and what it was for the player in *trouble.
bool SaveSettings(const std::string& path, const Settings& settings, std::string* error,
                  FileTrouble* trouble = nullptr);

}  // namespace kel
