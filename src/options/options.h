// The command line: one table of options (name, value, range, help) that
// the parser, --help and a recording's header all read.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

// --speed: 2 is twice as fast.
inline constexpr double kSpeedMin = 0.01, kSpeedMax = 100;

inline constexpr int kInputRulesNow = 2;

// The command line, before any file is touched.
struct Command {
  bool headless = false;
  std::optional<std::string> keys;
  std::string frames, wav, trace, record;
  double startOfDay = 12 * 3600;
  double speed = 1;
  // A replayed recording's speed in the sense it had before (2: half as
  // fast, tunes as they are); see ApplyRecordingHead.
  double oldSpeed = 1;
  bool skipIntro = false;
  // How keys act (FrameOptions::inputRules): 2 today's, 1 those of the
  // recordings made before typed lines took Esc, F3 and the up arrow.
  int inputRules = kInputRulesNow;
  bool readAloud = false;
  // Window options; unset ones come from the settings file.
  std::optional<int> scale, volume;
  std::optional<std::string> scaling;
  bool aspect = true, fullscreen = false, windowed = false, mute = false, pauseOnFocusLoss = true;
  // --continue: the game to go on with: a kept game's number or name, a
  // recording, or "" for the newest kept game.
  std::optional<std::string> continueFrom;
  bool newGame = false, autosave = true;
  bool listGames = false;  // --games
  // The options given, by name: a recording's header does not change them.
  std::set<std::string, std::less<>> given;
};

enum class ValueKind {
  None,       // a switch
  File,       // a path, not empty
  MaybeFile,  // a path, or nothing when the next word is an option
  Folder,     // a path, not empty
  Whole,      // digits, lo to hi
  Factor,     // a decimal, lo to hi
  TimeOfDay,  // HH:MM:SS, the seconds with a fraction if need be
  Choice,     // one of `choices`
};

// What the value of an option came to.
struct OptionValue {
  std::string text;
  double number = 0;  // Whole, Factor, TimeOfDay (seconds of the day)
};

enum class Parsed { Run, Help, Version, Bad };

struct OptionSpec {
  std::string_view name;   // "--scale"
  std::string_view alias;  // "-h", or empty
  ValueKind kind = ValueKind::None;
  std::string_view meta;     // the value as --help shows it: "N", "FILE"
  double lo = 0, hi = 0;     // Whole and Factor
  std::string_view choices;  // Choice: "sharp|nearest|integer"
  std::string_view group;    // the heading it stands under in --help
  // For --help; "{range}" stands for the range or the choices.
  std::string_view help;
  void (*set)(Command&, const OptionValue&) = nullptr;
  // Options that end the parse at once (--help, --version).
  Parsed ends = Parsed::Run;
  // A recording's header names it (what changes what happens when).
  bool recorded = false;
  // Which options go together (see OptionsTogether): the options it cannot
  // be given with ("--new-game|--keys"), those it cannot be given with in
  // the window only, one of which it needs, and whether it is for a
  // headless run only.
  std::string_view excludes;
  std::string_view windowExcludes;
  std::string_view needsOneOf;
  bool headlessOnly = false;
};

std::span<const OptionSpec> Options();

struct ParseResult {
  Parsed what = Parsed::Run;
  std::string message;  // Bad: what is wrong, one line
};

// "--name value" and "--name=value" alike.
ParseResult ParseCommand(const std::vector<std::string>& args, Command* c);

// The options given that do not go together, as the table says: what is
// wrong, or "" when nothing is.
std::string OptionsTogether(const Command& c);

// The words after a recording's "# kelmoro-options:" (only the options
// marked recorded), where the command line did not give them.
ParseResult ApplyRecordedOptions(std::string_view words, Command* c);

// The head of a recording: the version, and the options its replay needs
// to play the same game (the clock it started at, to the microsecond, and
// what changes what happens when). *recordedStartOfDay: that clock read
// back, as the replay will have it.
std::string RecordingHead(std::string_view version, double startOfDay, const Command& c,
                          double* recordedStartOfDay);
// The options a recording's head names, where the command line did not
// give them (its "# kelmoro-options:" lines). A head without the line that
// says 2 is twice as fast was written when --speed meant the other way
// round: its speed becomes c->oldSpeed.
ParseResult ApplyRecordingHead(std::string_view recording, Command* c);

// Usage, the game's keys and every option of the table, grouped.
// `controls`: the keys the window keeps, a line each.
std::string HelpText(std::string_view controls = {});

bool ParseTimeOfDay(std::string_view s, double* secondsOfDay);
// To the microsecond; a time that rounds up to midnight is 00:00:00.
std::string TimeOfDayText(double secondsOfDay);
// The shortest decimal that reads back as the same number.
std::string NumberText(double v);

}  // namespace kel
