/*
 * Turns command-line words, and the comment head of a recording, into a Command, and writes that
 * head and the help text. One table of options drives it all: the parser looks up names and runs
 * their setters, the check of combinations reads their rules, and the help prints their rows.
 * Names given on the command line are noted in the Command's given set, so the command line must
 * be parsed before a recording's head is applied: the head yields to what is noted there. What
 * RecordingHead writes, ApplyRecordingHead reads back, so the two must change together.
 */
#include "options/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "frame/numbers.h"

namespace kel {
namespace {

using K = ValueKind;

// HelpText matches these texts against each row's group, so a row whose group is missing from
// kGroups would not show in the help.
constexpr std::string_view kWindow = "Window", kContinuing = "Continuing",
                           kBoth = "Window and headless",
                           kHeadless = "Headless (no window, no sound device, a virtual clock)",
                           kOther = "";

// A section of the help. An empty name prints no title line, and an empty note no paragraph.
struct Group {
  std::string_view name;
  std::string_view note;  // a paragraph after its options
};

// The sections print in this order, whatever the order of the rows in kOptions.
constexpr Group kGroups[] = {
    {kWindow,
     "Fullscreen, the window's size, volume, mute and scaling are remembered in "
     "$XDG_CONFIG_HOME/kelmoro/settings.ini; options here win for one run."},
    {kContinuing,
     "The window keeps up to nine games as they are played, in $XDG_STATE_HOME/kelmoro "
     "(game1.keys to game9.keys), and lists them on the next start to go on with one."},
    {kBoth, ""},
    {kHeadless, ""},
    {kOther, ""},
};

// A row names only what it has; the rest keeps the defaults of OptionSpec.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const OptionSpec kOptions[] = {
    {.name = "--fullscreen",
     .group = kWindow,
     .help = "start in fullscreen",
     .set = [](Command& c, const OptionValue&) { c.fullscreen = true; }},
    {.name = "--windowed",
     .group = kWindow,
     .help = "start in a window, whatever the settings file says",
     .set = [](Command& c, const OptionValue&) { c.windowed = true; }},
    {.name = "--scale",
     .kind = K::Whole,
     .meta = "N",
     .lo = 1,
     .hi = 16,
     .group = kWindow,
     .help = "window scale, {range} (as far as it fits)",
     .set = [](Command& c, const OptionValue& v) { c.scale = static_cast<int>(v.number); }},
    {.name = "--scaling",
     .kind = K::Choice,
     .meta = "MODE",
     .choices = "sharp|nearest|integer",
     .group = kWindow,
     .help = "sharp (the default: even pixels, crisp edges), nearest, or integer (whole "
             "factors only, black around)",
     .set = [](Command& c, const OptionValue& v) { c.scaling = v.text; }},
    {.name = "--aspect",
     .kind = K::Choice,
     .meta = "on|off",
     .choices = "on|off",
     .group = kWindow,
     .help = "4:3 picture (on, the default) or square pixels",
     .set = [](Command& c, const OptionValue& v) { c.aspect = v.text == "on"; }},
    {.name = "--volume",
     .kind = K::Whole,
     .meta = "N",
     .lo = 0,
     .hi = 100,
     .group = kWindow,
     .help = "{range} (default 70)",
     .set = [](Command& c, const OptionValue& v) { c.volume = static_cast<int>(v.number); }},
    {.name = "--mute",
     .group = kWindow,
     .help = "no sound",
     .set = [](Command& c, const OptionValue&) { c.mute = true; }},
    {.name = "--no-pause-on-focus-loss",
     .group = kWindow,
     .help = "play on while another window has the focus",
     .set = [](Command& c, const OptionValue&) { c.pauseOnFocusLoss = false; }},

    {.name = "--continue",
     .kind = K::MaybeFile,
     .meta = "[N|NAME|FILE]",
     .group = kContinuing,
     .help = "go on without asking: with the newest kept game, the kept game of that number "
             "or name (see --games), or any recording",
     .set = [](Command& c, const OptionValue& v) { c.continueFrom = v.text; },
     .excludes = "--new-game",
     .windowExcludes = "--keys"},
    {.name = "--new-game",
     .group = kContinuing,
     .help = "start anew without asking (in a free place, else in that of a finished or the "
             "oldest kept game)",
     .set = [](Command& c, const OptionValue&) { c.newGame = true; }},
    {.name = "--games",
     .group = kContinuing,
     .help = "list the kept games, newest first, and end",
     .set = [](Command& c, const OptionValue&) { c.listGames = true; }},
    {.name = "--no-autosave",
     .group = kContinuing,
     .help = "neither list nor write the kept games",
     .set = [](Command& c, const OptionValue&) { c.autosave = false; }},

    {.name = "--skip-intro",
     .group = kBoth,
     .help = "start in the editor's room, as after the intro",
     .set = [](Command& c, const OptionValue&) { c.skipIntro = true; },
     .recorded = true},
    {.name = "--speed",
     .kind = K::Factor,
     .meta = "F",
     .lo = kSpeedMin,
     .hi = kSpeedMax,
     .group = kBoth,
     .help = "pauses, drawing pace and tunes, {range} (2: twice as fast; tempo, not pitch)",
     .set = [](Command& c, const OptionValue& v) { c.speed = v.number; },
     .recorded = true},
    {.name = "--input-rules",
     .kind = K::Whole,
     .meta = "N",
     .lo = 1,
     .hi = kInputRulesNow,
     .group = kBoth,
     .help = "how keys act in a recording made under older rules: 1 before typed lines took "
             "Esc, F3 and the up arrow (every line 200 characters, no beep), 2 today's (the "
             "default; a recording's head names its own)",
     .set = [](Command& c, const OptionValue& v) { c.inputRules = static_cast<int>(v.number); },
     .recorded = true},
    {.name = "--read-aloud",
     .group = kBoth,
     .help = "speak the boxes, menus and the PC's answers in German (the window remembers it)",
     .set = [](Command& c, const OptionValue&) { c.readAloud = true; }},
    {.name = "--record",
     .kind = K::File,
     .meta = "FILE",
     .group = kBoth,
     .help = "write the keys as a key script that replays it",
     .set = [](Command& c, const OptionValue& v) { c.record = v.text; }},
    {.name = "--trace",
     .kind = K::File,
     .meta = "FILE",
     .group = kBoth,
     .help = "one event per line",
     .set = [](Command& c, const OptionValue& v) { c.trace = v.text; }},
    {.name = "--frames",
     .kind = K::Folder,
     .meta = "DIR",
     .group = kBoth,
     .help = "a PNG each time the game waits for input",
     .set = [](Command& c, const OptionValue& v) { c.frames = v.text; }},

    {.name = "--headless",
     .group = kHeadless,
     .help = "play from a key script",
     .set = [](Command& c, const OptionValue&) { c.headless = true; },
     .needsOneOf = "--keys|--continue"},
    {.name = "--keys",
     .kind = K::File,
     .meta = "FILE",
     .group = kBoth,
     .help = "headless: the key script, '-' for standard input; in the window: a recording "
             "played at its own pace, then the player goes on",
     .set = [](Command& c, const OptionValue& v) { c.keys = v.text; }},
    {.name = "--wav",
     .kind = K::File,
     .meta = "FILE",
     .group = kHeadless,
     .help = "the speaker as 48 kHz mono WAV",
     .set = [](Command& c, const OptionValue& v) { c.wav = v.text; },
     .headlessOnly = true},
    {.name = "--clock",
     .kind = K::TimeOfDay,
     .meta = "HH:MM:SS[.ss]",
     .group = kHeadless,
     .help = "time of day at the start (default 12:00:00; a recording names its own)",
     .set = [](Command& c, const OptionValue& v) { c.startOfDay = v.number; },
     .recorded = true},

    {.name = "--help", .alias = "-h", .group = kOther, .help = "this text", .ends = Parsed::Help},
    {.name = "--version", .group = kOther, .help = "the version", .ends = Parsed::Version},
};
#pragma GCC diagnostic pop

// Splits at each bar: "sharp|nearest|integer" gives three views. They point into the option's own
// text and copy nothing.
std::vector<std::string_view> Choices(const OptionSpec& o) {
  std::vector<std::string_view> out;
  for (std::string_view rest = o.choices; !rest.empty();) {
    const std::size_t bar = rest.find('|');
    out.push_back(rest.substr(0, bar));
    // Without the npos case, npos + 1 would wrap to 0 and the last part would be split off again
    // without end.
    rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
  }
  return out;
}

// "a, b or c"
std::string ChoiceList(const OptionSpec& o) {
  const std::vector<std::string_view> all = Choices(o);
  std::string text;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // With three choices the second gets ", " before it and the third " or ": "sharp, nearest or
    // integer".
    if (i > 0) text += i + 1 == all.size() ? " or " : ", ";
    text += all[i];
  }
  return text;
}

// Serves both the error messages and {range} in the help, so the two name the same bounds.
// NumberText drops needless decimals: --scale gives "1 to 16".
std::string Range(const OptionSpec& o) {
  if (o.kind == K::Choice) return ChoiceList(o);
  return NumberText(o.lo) + " to " + NumberText(o.hi);
}

// What the option wants, after its name in a message.
std::string Wants(const OptionSpec& o) {
  // Parse words the None case itself. A MaybeFile comes here only with an empty value, as in
  // "--continue=", since leaving the value out altogether is allowed.
  switch (o.kind) {
    case K::None:
      return "takes no value";
    case K::File:
    case K::MaybeFile:
      return "needs a file";
    case K::Folder:
      return "needs a folder";
    case K::Whole:
      return "takes a whole number from " + Range(o);
    case K::Factor:
      return "takes a factor from " + Range(o);
    case K::TimeOfDay:
      return "takes a time of day, 00:00:00 to 23:59:59";
    case K::Choice:
      return "takes " + ChoiceList(o);
  }
  return {};
}

// Checks one value against its option's kind. The text is stored even when the answer is false;
// the number is set only for kinds that have one.
bool ReadValue(const OptionSpec& o, const std::string& text, OptionValue* v) {
  v->text = text;
  switch (o.kind) {
    case K::None:
      return false;
    case K::File:
    case K::MaybeFile:
    case K::Folder:
      // Only an empty name is refused; whether the file or folder can be used is not looked at
      // here.
      return !text.empty();
    case K::Whole: {
      long n = 0;
      if (!ParseWhole(text, static_cast<long>(o.lo), static_cast<long>(o.hi), &n)) return false;
      v->number = static_cast<double>(n);
      return true;
    }
    case K::Factor:
      return ParseDecimal(text, o.lo, o.hi, &v->number);
    case K::TimeOfDay:
      // The number becomes seconds since midnight: 12:00:00 gives 43200.
      return ParseTimeOfDay(text, &v->number);
    case K::Choice:
      for (std::string_view c : Choices(o)) {
        // The whole word must match, in the same case: "Sharp" is refused where "sharp" is a
        // choice.
        if (c == text) return true;
      }
      return false;
  }
  return false;
}

// Names match in full, with no abbreviations; null when there is no such option.
const OptionSpec* Find(std::string_view name) {
  for (const OptionSpec& o : kOptions) {
    // Without the test for an empty alias, an empty argument would match the first row that has no
    // alias.
    if (o.name == name || (!o.alias.empty() && o.alias == name)) return &o;
  }
  return nullptr;
}

// The parse of both the command line and a recording's header; `recorded`
// takes only the options a header may name, and only where not given.
ParseResult Parse(const std::vector<std::string>& args, Command* c, bool recorded) {
  // Marks a message as coming from a recording's head and not from what the player typed.
  const std::string prefix = recorded ? "recorded " : "";
  auto bad = [&](std::string message) { return ParseResult{Parsed::Bad, prefix + message}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.starts_with("--")) {
      // The first '=' splits, so a value may hold more of them: "--record=a=b" names the file
      // "a=b". An inline value that is empty still counts as given, which sets "--continue=" apart
      // from "--continue". Words with a single dash are not split.
      if (const std::size_t eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    const OptionSpec* o = Find(name);
    // A head that names a real option not marked as recorded gets the same answer as for an
    // unknown one, so no head can set an output file such as --trace.
    if (!o || (recorded && !o->recorded)) return bad("unknown option " + args[i]);
    OptionValue v;
    if (o->kind == K::None) {
      // This holds for an empty inline value too: "--mute=" is refused like "--mute=1".
      if (inlineValue) return bad(std::string(o->name) + " takes no value");
    } else if (o->kind == K::MaybeFile && !inlineValue &&
               (i + 1 >= args.size() || args[i + 1].starts_with("-"))) {
      // No value: v.text stays empty.
    } else {
      // Reached by a MaybeFile only when it has an inline value or the next word does not begin
      // with "-". Other kinds take the next word whatever it begins with, which is how "--keys -"
      // gets its "-".
      if (!inlineValue && i + 1 >= args.size()) return bad(std::string(o->name) + " " + Wants(*o));
      // The step past the value keeps the loop from reading it as an option.
      const std::string text = inlineValue ? *inlineValue : args[++i];
      if (!ReadValue(*o, text, &v)) {
        std::string message = std::string(o->name) + " " + Wants(*o);
        if (!text.empty()) message += " (got '" + text + "')";
        return bad(message);
      }
    }
    // Ends the parse at once: words after --help are not checked, while a bad word before it has
    // already been reported.
    if (o->ends != Parsed::Run) return {o->ends, {}};
    // The value has been read by now, so a bad one in a head is an error even where the command
    // line overrides it.
    if (recorded && c->given.contains(o->name)) continue;
    // Setters run in the order of the words, so of an option given twice the last value holds.
    o->set(*c, v);
    // Noted under the long name, also when the alias was typed, because later checks ask by long
    // name. Options from a head are not noted: they do not count as the player's.
    if (!recorded) c->given.emplace(o->name);
  }
  return {};
}

// Appends `text` wrapped to the width, every line but the first indented.
void Wrap(std::string_view text, std::size_t column, std::size_t width, std::string* out) {
  // The caller must already have filled the first line up to this column, since counting starts
  // there. Splitting into words turns any run of spaces or line breaks into one space.
  std::size_t at = column;
  bool first = true;
  std::istringstream words{std::string(text)};
  for (std::string word; words >> word;) {
    // The 1 is the space before the word: at column 74 with width 79 a word of four letters still
    // fits and one of five goes to the next line. A word too long for any line stays whole on its
    // own line, with no empty line before it.
    if (!first && at + 1 + word.size() > width) {
      *out += "\n" + std::string(column, ' ');
      at = column;
      first = true;
    }
    if (!first) {
      *out += ' ';
      ++at;
    }
    *out += word;
    at += word.size();
    first = false;
  }
  *out += '\n';
}

// Ends with a heading because HelpText puts the list of window keys straight after it.
constexpr std::string_view kPlaying =
    "Playing:\n"
    "  Menus show hot-key letters in yellow: press the letter (either case).\n"
    "  In talks any key shows the next box; at a numbered choice press the digit.\n"
    "  In the school's PC type commands and press Enter.\n"
    "  A click on a menu word or a numbered option presses its key; elsewhere,\n"
    "  where any key goes on, a click does too. The \"?\" in the window's top right\n"
    "  corner opens help and settings, as F1 does.\n"
    "  To quit choose \"ENDE\" in a menu or close the window.\n"
    "Keys the window keeps for itself:\n";

}  // namespace

std::span<const OptionSpec> Options() { return kOptions; }

// Expects the words without the program's name. After an error the options before the bad word
// stay set. Rules between options are left to OptionsTogether.
ParseResult ParseCommand(const std::vector<std::string>& args, Command* c) {
  return Parse(args, c, false);
}

// Splits at white space and knows no quotes, so a recorded option must have a value without
// spaces, as the numbers and times of today's do.
ParseResult ApplyRecordedOptions(std::string_view words, Command* c) {
  std::vector<std::string> args;
  std::istringstream in{std::string(words)};
  for (std::string w; in >> w;) args.push_back(w);
  return Parse(args, c, true);
}

// Gives a message for the first broken rule in table order, or "". It goes by the names given on
// the command line, so defaults and values from a recording's head break no rule.
std::string OptionsTogether(const Command& c) {
  auto given = [&c](std::string_view name) { return c.given.contains(name); };
  // Hands the names between bars to f until it answers true, and tells whether it did. An empty
  // list gives false, so a row without a rule passes.
  auto each = [](std::string_view names, auto f) {
    for (std::string_view rest = names; !rest.empty();) {
      const std::size_t bar = rest.find('|');
      if (f(rest.substr(0, bar))) return true;
      rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
    }
    return false;
  };
  for (const OptionSpec& o : kOptions) {
    if (!given(o.name)) continue;
    const std::string name(o.name);
    if (o.headlessOnly && !c.headless) return name + " goes with --headless";
    std::string other;
    // Keeps the name that matched, for the message.
    auto hit = [&](std::string_view n) {
      if (!given(n)) return false;
      other = n;
      return true;
    };
    // A rule stands in one row only but holds for either order on the command line, as the loop
    // visits all rows: --new-game before --continue is caught at the row of --continue.
    if (each(o.excludes, hit)) return name + " and " + other + " exclude each other";
    // These pairs are refused only in the window: --continue with --keys is fine when headless.
    if (!c.headless && each(o.windowExcludes, hit)) {
      return name + " and " + other + " go together with --headless";
    }
    if (!o.needsOneOf.empty() && !each(o.needsOneOf, given)) {
      std::string list;
      // Answering false each time makes the walk go through the whole list, which gives
      // "--headless needs --keys or --continue".
      each(o.needsOneOf, [&](std::string_view n) {
        list += (list.empty() ? "" : " or ") + std::string(n);
        return false;
      });
      return name + " needs " + list;
    }
  }
  return {};
}

namespace {

// Opens the line that carries the options. With another text here, recordings already written
// would lose their options when read.
constexpr std::string_view kRecordedOptions = "# kelmoro-options:";
// Heads with a speed that is the new way round say so.
constexpr std::string_view kSpeedSense = "# kelmoro-speed:";

}  // namespace

// Builds the head and also hands back the start time as a reader of the head will get it, so that
// the recorded run and its replay can start from the same value.
std::string RecordingHead(std::string_view version, double startOfDay, const Command& c,
                          double* recordedStartOfDay) {
  // The trip through text rounds to microseconds: 43200.1234567 is written as 12:00:00.123457 and
  // comes back as 43200.123457.
  const std::string clock = TimeOfDayText(startOfDay);
  ParseTimeOfDay(clock, recordedStartOfDay);
  std::string head = "# kelmoro " + std::string(version) +
                     ": a recorded game. Replay: kelmoro --headless --keys FILE\n" +
                     std::string(kRecordedOptions) + " --clock " + clock;
  // An old recording recorded again keeps its speed the old way.
  const bool old = c.oldSpeed != 1 && c.speed == 1;
  // The old value counts only while the new one is 1. An oldSpeed of 2 writes "--speed 2" without
  // the kSpeedSense line; a speed of 2 writes the same words with it, and that line alone tells
  // them apart.
  const double speed = old ? c.oldSpeed : c.speed;
  if (speed != 1) head += " --speed " + NumberText(speed);
  if (c.skipIntro) head += " --skip-intro";
  // Only rules other than today's are written; a head without them leaves the reader's Command as
  // it is.
  if (c.inputRules != kInputRulesNow) head += " --input-rules " + std::to_string(c.inputRules);
  head += "\n";
  if (speed != 1 && !old) head += std::string(kSpeedSense) + " 2 is twice as fast\n";
  return head;
}

// Looks through every line of the recording, not just the first ones. If several lines carry
// options, later values replace earlier ones; at a bad one it stops, with those before it applied.
ParseResult ApplyRecordingHead(std::string_view recording, Command* c) {
  bool newSense = false, speedGiven = c->given.contains("--speed");
  // Must be taken before the loop, which may overwrite the speed.
  const double speedBefore = c->speed;
  while (!recording.empty()) {
    const std::size_t end = recording.find('\n');
    const std::string_view line = recording.substr(0, end);
    // The last line may lack its line break; then nothing is left and the loop ends.
    recording = end == std::string_view::npos ? std::string_view{} : recording.substr(end + 1);
    if (line.starts_with(kSpeedSense)) newSense = true;
    if (!line.starts_with(kRecordedOptions)) continue;
    const ParseResult r = ApplyRecordedOptions(line.substr(kRecordedOptions.size()), c);
    if (r.what == Parsed::Bad) return r;
  }
  // Decided after the loop because the kSpeedSense line follows the options line. With speed at 1
  // before, a head with "--speed 2" and no such line ends as oldSpeed 2 and speed 1. A speed given
  // on the command line is left alone.
  if (!newSense && !speedGiven && c->speed != speedBefore) {
    c->oldSpeed = c->speed;
    c->speed = speedBefore;
  }
  return {};
}

std::string HelpText(std::string_view controls) {
  // Help texts start at column 25 and lines end by column 79, which leaves 54 characters for each
  // line of help.
  constexpr std::size_t kColumn = 25, kWidth = 79;
  std::string text =
      "Usage: kelmoro [options]\n"
      "       kelmoro --headless --keys FILE [options]\n"
      "       kelmoro --headless --continue FILE [--keys MORE] [options]\n"
      "       kelmoro --games\n"
      "  Kelmoro in FLONKAR World: a German adventure with a small dinosaur.\n\n";
  text += kPlaying;
  text += controls;
  for (const Group& g : kGroups) {
    text += "\n";
    if (!g.name.empty()) text += std::string(g.name) + ":\n";
    for (const OptionSpec& o : kOptions) {
      // The group decides where a row prints, not its place in the table: --keys stands among the
      // headless rows but shows under kBoth.
      if (o.group != g.name) continue;
      std::string left = "  " + std::string(o.name);
      if (!o.alias.empty()) left += ", " + std::string(o.alias);
      if (!o.meta.empty()) left += " " + std::string(o.meta);
      // A long name has its help on the next line.
      if (left.size() + 2 > kColumn) left += "\n";
      // "  --scale N" has 11 characters and is padded to 25. "  --no-pause-on-focus-loss" has 26,
      // so it got a line break, and the 25 spaces are added after that.
      left.resize(left.back() == '\n' ? left.size() + kColumn : kColumn, ' ');
      std::string help(o.help);
      if (const std::size_t at = help.find("{range}"); at != std::string::npos) {
        // The 7 is the length of "{range}"; only the first one in a text is replaced.
        help.replace(at, 7, Range(o));
      }
      text += left;
      Wrap(help, kColumn, kWidth, &text);
    }
    if (!g.note.empty()) {
      // These two spaces match the column 2 passed to Wrap, so the first line of the note is
      // indented like the rest.
      text += "  ";
      Wrap(g.note, 2, kWidth, &text);
    }
  }
  text += "\nOptions take their value as --scale 3 or --scale=3.\n";
  return text;
}

// Takes HH:MM:SS with an optional fraction: 06:30:15.5 gives 21600 + 1800 + 15.5 = 23415.5. On
// failure the target is left untouched.
bool ParseTimeOfDay(std::string_view s, double* secondsOfDay) {
  // The length is tested first so that the places read here exist.
  if (s.size() < 8 || s[2] != ':' || s[5] != ':') return false;
  // Two digits each; the seconds may go on with a fraction.
  if (s.size() > 8 && (s[8] != '.' || s.size() == 9)) return false;
  long h = 0, m = 0, wholeSec = 0;
  double sec = 0;
  // The seconds are read twice: the two characters alone, held to 0 to 59, and then with the
  // fraction for the value. The upper bound just under 60 keeps the result below a full day.
  if (!ParseWhole(s.substr(0, 2), 0, 23, &h) || !ParseWhole(s.substr(3, 2), 0, 59, &m) ||
      !ParseWhole(s.substr(6, 2), 0, 59, &wholeSec) ||
      !ParseDecimal(s.substr(6), 0, 59.999999999, &sec)) {
    return false;
  }
  *secondsOfDay = static_cast<double>(h) * 3600.0 + static_cast<double>(m) * 60.0 + sec;
  return true;
}

std::string TimeOfDayText(double secondsOfDay) {
  // Rounds first and takes the remainder of a day after: 86399.9999999 becomes 00:00:00.000000 and
  // not 24:00:00, which ParseTimeOfDay refuses. Expects no negative time, as the remainder would
  // keep the sign.
  const auto micros = static_cast<long long>(std::llround(secondsOfDay * 1e6)) % 86400000000LL;
  const long long whole = micros / 1000000;
  char buf[32];
  // For 23415 whole seconds: 23415 / 3600 is 6, 390 % 60 is 30 and 23415 % 60 is 15, so 06:30:15.
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%06lld", whole / 3600, whole / 60 % 60,
                whole % 60, micros % 1000000);
  return buf;
}

std::string NumberText(double v) {
  // The fewest decimals that read back as v (the page's C++ library has no
  // to_chars for floating point).
  char buf[400];
  // For 0.5 the first try gives "0", which reads back as another number, and the second gives
  // "0.5". A value that never matches keeps the text with 17 decimals. The buffer holds even the
  // largest double, with its 309 digits before the point.
  for (int decimals = 0; decimals <= 17; ++decimals) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace kel
