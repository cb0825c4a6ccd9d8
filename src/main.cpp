// kelmoro: the window by default; --headless runs from a key script on a
// virtual clock.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "game/offstage.h"
#include "game/run_game.h"
#include "platform/frame_writer.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr const char* kUsage =
    "Usage: kelmoro [options]\n"
    "  Kelmoro in FLONKAR World: a German adventure with a small dinosaur.\n"
    "\n"
    "Playing:\n"
    "  Menus show hot-key letters in yellow: press the letter (either case).\n"
    "  In talks any key shows the next box; at a numbered choice press the digit.\n"
    "  In the school's PC type commands and press Enter.\n"
    "  Pause pauses the game (so does leaving the window); any key goes on.\n"
    "  Alt+Enter toggles fullscreen; Ctrl+F5 saves a screenshot in\n"
    "  the pictures folder (~/Pictures/kelmoro or as xdg-user-dir names it).\n"
    "  To quit choose \"ENDE\" in a menu, close the window or press Ctrl+C.\n"
    "\n"
    "Window:\n"
    "  --fullscreen          start in fullscreen\n"
    "  --scale N             whole scale of the window, 1 to 16 (as far as it fits)\n"
    "  --scaling MODE        sharp (default: even pixels, crisp edges), nearest,\n"
    "                        or integer (whole factors only, black around)\n"
    "  --aspect on|off       4:3 picture (default) or square pixels\n"
    "  --volume N            0 to 100 (default 70)\n"
    "  --mute                no sound\n"
    "  --no-pause-on-focus-loss   play on while another window has the focus\n"
    "  Fullscreen, the window's size, volume, mute and scaling are remembered\n"
    "  in $XDG_CONFIG_HOME/kelmoro/settings.ini; options here win for one run.\n"
    "\n"
    "Both:\n"
    "  --skip-intro          start in the editor's room, as after the intro\n"
    "  --speed F             scale pauses and drawing pace, 0.01 to 100 (2 = half as fast)\n"
    "  --record FILE         write the keys as a key script that replays this game\n"
    "  --trace FILE          one event per line\n"
    "  --frames DIR          a PNG each time the game waits for input\n"
    "\n"
    "Headless (no window, no sound device, virtual clock):\n"
    "  --headless --keys FILE   key script, '-' for standard input\n"
    "  --wav FILE               the speaker as 48 kHz mono WAV\n"
    "  --clock HH:MM:SS[.ss]    time of day at the start (default 12:00:00;\n"
    "                           a recording names its own)\n"
    "\n"
    "  --help, --version\n"
    "Options take their value as --scale 3 or --scale=3.\n";

int Bad(const std::string& message) {
  std::cerr << "kelmoro: " << message << "\n(see kelmoro --help)\n";
  return 2;
}

// A file the run cannot read or write: found before the run starts.
int Unusable(const std::string& message) {
  std::cerr << "kelmoro: " << message << "\n";
  return 2;
}

bool ParseFactor(const std::string& s, double lo, double hi, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (*end || !(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

// HH:MM:SS, the seconds with a fraction if need be (a recording's start).
bool ParseClock(const std::string& s, double* out) {
  int h = 0, m = 0;
  char c1 = 0, c2 = 0;
  int used = 0;
  if (std::sscanf(s.c_str(), "%2d%c%2d%c%n", &h, &c1, &m, &c2, &used) != 4 || used != 6) {
    return false;
  }
  if (c1 != ':' || c2 != ':' || h < 0 || h > 23 || m < 0 || m > 59) return false;
  const std::string rest = s.substr(6);
  if (rest.size() < 2 || !std::isdigit(static_cast<unsigned char>(rest[0])) ||
      !std::isdigit(static_cast<unsigned char>(rest[1]))) {
    return false;
  }
  double sec = 0;
  if (!ParseFactor(rest, 0, 59.999999999, &sec)) return false;
  if (rest.size() > 2 && rest[2] != '.') return false;
  *out = h * 3600.0 + m * 60.0 + sec;
  return true;
}

// To the microsecond; a time that rounds up to midnight is 00:00:00.
std::string ClockText(double secondsOfDay) {
  const auto micros = static_cast<long long>(std::llround(secondsOfDay * 1e6)) % 86400000000LL;
  const long long whole = micros / 1000000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%06lld", whole / 3600, whole / 60 % 60,
                whole % 60, micros % 1000000);
  return buf;
}

// The shortest text that reads back as the same number.
std::string NumberText(double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc{} ? std::string(buf, end) : std::to_string(v);
}

bool ParseWhole(const std::string& s, int lo, int hi, int* out) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || p != s.data() + s.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// The command line, before any file is touched.
struct Command {
  bool headless = false;
  std::optional<std::string> keys;
  std::string frames, wav, trace, record;
  double startOfDay = 12 * 3600;
  // Given on the command line, so a recording's header does not change them.
  bool clockGiven = false, speedGiven = false, skipGiven = false;
  kel::FrameOptions frame;
  kel::GameStart start;
  // Window options; unset ones come from the settings file.
  std::optional<int> scale, volume;
  std::optional<kel::Scaling> scaling;
  bool aspect = true, fullscreen = false, mute = false, pauseOnFocusLoss = true;
};

enum class Parsed { Run, Done, Bad };

// The header line of a recording that names the options it was played with.
constexpr std::string_view kRecordedOptions = "# kelmoro-options:";

Parsed ParseCommand(const std::vector<std::string>& args, Command* c, int* status) {
  auto bad = [&](const std::string& message) {
    *status = Bad(message);
    return Parsed::Bad;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) == 0) {
      if (const std::size_t eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    // The option's value, from "--name=value" or the next argument.
    std::string v;
    auto value = [&]() {
      if (inlineValue) {
        v = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    auto flag = [&]() { return !inlineValue; };
    auto quoted = [&]() { return " (got '" + v + "')"; };

    if (name == "--help" || name == "-h") {
      std::cout << kUsage;
      *status = 0;
      return Parsed::Done;
    } else if (name == "--version") {
      std::cout << "kelmoro " << KELMORO_VERSION << "\n";
      *status = 0;
      return Parsed::Done;
    } else if (name == "--keys") {
      if (!value()) return bad("--keys needs a file");
      c->keys = v;
    } else if (name == "--frames") {
      if (!value() || v.empty()) return bad("--frames needs a folder");
      c->frames = v;
    } else if (name == "--wav") {
      if (!value() || v.empty()) return bad("--wav needs a file");
      c->wav = v;
    } else if (name == "--trace") {
      if (!value() || v.empty()) return bad("--trace needs a file");
      c->trace = v;
    } else if (name == "--clock") {
      if (!value() || !ParseClock(v, &c->startOfDay)) {
        return bad("--clock takes a time of day, 00:00:00 to 23:59:59" + quoted());
      }
      c->clockGiven = true;
    } else if (name == "--record") {
      if (!value() || v.empty()) return bad("--record needs a file");
      c->record = v;
    } else if (name == "--speed") {
      if (!value() || !ParseFactor(v, 0.01, 100, &c->frame.speed)) {
        return bad("--speed takes a factor from 0.01 to 100" + quoted());
      }
      c->speedGiven = true;
    } else if (name == "--scale") {
      int n = 0;
      if (!value() || !ParseWhole(v, 1, 16, &n)) {
        return bad("--scale takes a whole number from 1 to 16" + quoted());
      }
      c->scale = n;
    } else if (name == "--volume") {
      int n = 0;
      if (!value() || !ParseWhole(v, 0, 100, &n)) {
        return bad("--volume takes a whole number from 0 to 100" + quoted());
      }
      c->volume = n;
    } else if (name == "--scaling") {
      kel::Scaling s;
      if (!value() || !kel::ParseScaling(v, &s)) {
        return bad("--scaling takes sharp, nearest or integer" + quoted());
      }
      c->scaling = s;
    } else if (name == "--aspect") {
      if (!value() || (v != "on" && v != "off")) return bad("--aspect takes on or off" + quoted());
      c->aspect = v == "on";
    } else if (name == "--headless" || name == "--fullscreen" || name == "--mute" ||
               name == "--skip-intro" || name == "--no-pause-on-focus-loss") {
      if (!flag()) return bad(name + " takes no value");
      if (name == "--headless") c->headless = true;
      if (name == "--fullscreen") c->fullscreen = true;
      if (name == "--mute") c->mute = true;
      if (name == "--skip-intro") c->start.skipIntro = c->skipGiven = true;
      if (name == "--no-pause-on-focus-loss") c->pauseOnFocusLoss = false;
    } else {
      return bad("unknown option " + args[i]);
    }
  }
  return Parsed::Run;
}

// The files a run writes besides its sound: the trace, the recording and
// the pictures, all opened before the run starts.
struct RunFiles {
  std::ofstream trace, record;
  std::unique_ptr<kel::FrameWriter> frames;
};

// Opens them for a run on `backend`; the status to stop with, or 0.
int OpenRunFiles(Command& c, kel::Backend& backend, RunFiles* f) {
  if (!c.trace.empty()) {
    f->trace.open(c.trace, std::ios::trunc);
    if (!f->trace) return Unusable("cannot write " + c.trace + ": " + std::strerror(errno));
    c.frame.trace = &f->trace;
  }
  if (!c.record.empty()) {
    f->record.open(c.record, std::ios::trunc);
    if (!f->record) return Unusable("cannot write " + c.record + ": " + std::strerror(errno));
    // What the replay needs to play the same game: the clock it started at,
    // and the options that change what happens when.
    const std::string clock = ClockText(backend.StartOfDay());
    ParseClock(clock, &c.frame.recordedStartOfDay);
    f->record << "# kelmoro " << KELMORO_VERSION
              << ": a recorded game. Replay: kelmoro --headless --keys FILE\n"
              << kRecordedOptions << " --clock " << clock;
    if (c.frame.speed != 1) f->record << " --speed " << NumberText(c.frame.speed);
    if (c.start.skipIntro) f->record << " --skip-intro";
    f->record << "\n";
    f->record.flush();
    c.frame.record = &f->record;
  }
  if (!c.frames.empty()) {
    f->frames = std::make_unique<kel::FrameWriter>(backend, c.frames);
    if (!f->frames->Problem().empty()) return Unusable(f->frames->Problem());
  }
  return 0;
}

// A recording's header line of options: taken where the command line does
// not give them.
int ApplyRecordedOptions(const std::string& script, Command* c) {
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(kRecordedOptions)) continue;
    std::istringstream words(line.substr(kRecordedOptions.size()));
    for (std::string name, v; words >> name;) {
      if (name == "--skip-intro") {
        if (!c->skipGiven) c->start.skipIntro = true;
        continue;
      }
      if (!(words >> v)) return Bad("recorded option " + name + " without a value");
      if (name == "--clock") {
        double t = 0;
        if (!ParseClock(v, &t)) return Bad("recorded --clock is not a time of day: " + v);
        if (!c->clockGiven) c->startOfDay = t;
      } else if (name == "--speed") {
        double f = 1;
        if (!ParseFactor(v, 0.01, 100, &f)) return Bad("recorded --speed is out of range: " + v);
        if (!c->speedGiven) c->frame.speed = f;
      } else {
        return Bad("unknown recorded option " + name);
      }
    }
  }
  return 0;
}

int RunWindow(Command c) {
  if (c.keys || !c.wav.empty()) return Bad("--keys and --wav go with --headless");
  kel::WindowOptions window;
  window.settingsPath = kel::SettingsPath();
  std::string warning;
  const kel::SettingsFile file =
      kel::LoadSettings(window.settingsPath, &window.remembered, &warning);
  if (file == kel::SettingsFile::Broken) {
    std::cerr << "kelmoro: " << warning << "\n";
    window.settingsPath.clear();  // not written over
  }
  const kel::Settings& s = window.remembered;
  window.look.aspect = c.aspect;
  window.look.fullscreen = c.fullscreen || s.fullscreen;
  window.look.scale = c.scale.value_or(0);
  window.look.width = s.width;
  window.look.height = s.height;
  window.look.scaling = c.scaling.value_or(s.scaling);
  window.volume = c.volume.value_or(s.volume);
  // A volume on the command line means sound, whatever the file says.
  window.mute = c.mute || (s.mute && !c.volume);
  window.pauseOnFocusLoss = c.pauseOnFocusLoss;
  window.look.iconSize = 64;
  window.look.icon = kel::HeroIcon(window.look.iconSize);

  std::string error;
  auto backend = kel::MakeSdlBackend(window, &error);
  if (!backend) {
    std::cerr << "kelmoro: " << error << "\n";
    return 1;
  }
  RunFiles files;
  if (const int status = OpenRunFiles(c, *backend, &files)) return status;
  kel::Backend& run = files.frames ? *files.frames : *backend;
  const int code = kel::RunGame(run, c.frame, nullptr, c.start);
  if (files.frames && !files.frames->Problem().empty()) {
    std::cerr << "kelmoro: " << files.frames->Problem() << "\n";
  }
  return code;
}

int RunHeadless(Command c) {
  if (!c.keys) return Bad("--headless needs --keys FILE");
  std::string text;
  if (*c.keys == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    std::ifstream in(*c.keys, std::ios::binary);
    if (!in) return Unusable("cannot read key script " + *c.keys + ": " + std::strerror(errno));
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<kel::ScriptItem> items;
  kel::ScriptError err;
  if (!kel::ParseKeyScript(text, &items, &err)) {
    std::cerr << "kelmoro: " << *c.keys << ":" << err.line << ": " << err.message << "\n";
    return 2;
  }
  if (const int status = ApplyRecordedOptions(text, &c)) return status;
  // Every file the run writes is opened before it starts.
  kel::HeadlessOptions options;
  options.wavPath = c.wav;
  options.startOfDay = c.startOfDay;
  kel::HeadlessBackend backend(std::move(items), options);
  if (!backend.Problem().empty()) return Unusable(backend.Problem());
  RunFiles files;
  if (const int status = OpenRunFiles(c, backend, &files)) return status;
  kel::Backend& run = files.frames ? *files.frames : static_cast<kel::Backend&>(backend);
  std::string message;
  const int code = kel::RunGame(run, c.frame, &message, c.start);
  if (!message.empty()) std::cerr << "kelmoro: " << message << "\n";
  for (const std::string& problem :
       {backend.Problem(), files.frames ? files.frames->Problem() : std::string()}) {
    if (problem.empty()) continue;
    std::cerr << "kelmoro: " << problem << "\n";
    return code == 0 ? 1 : code;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Command command;
  int status = 0;
  switch (ParseCommand({argv + 1, argv + argc}, &command, &status)) {
    case Parsed::Done:
    case Parsed::Bad:
      return status;
    case Parsed::Run:
      break;
  }
  return command.headless ? RunHeadless(std::move(command)) : RunWindow(std::move(command));
}
