// kelmoro: the window by default; --headless runs from a key script on a
// virtual clock.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "game/offstage.h"
#include "game/rooms.h"
#include "options/options.h"
#include "platform/frame_writer.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"

namespace {

int Bad(const std::string& message) {
  std::cerr << "kelmoro: " << message << "\n(see kelmoro --help)\n";
  return 2;
}

// A file the run cannot read or write: found before the run starts.
int Unusable(const std::string& message) {
  std::cerr << "kelmoro: " << message << "\n";
  return 2;
}

// The header line of a recording that names the options it was played with.
constexpr std::string_view kRecordedOptions = "# kelmoro-options:";

// What the frame and the room table take from the command line.
struct Run {
  kel::FrameOptions frame;
  kel::GameStart start;
};

Run RunOf(const kel::Command& c) {
  Run run;
  run.frame.speed = c.speed;
  run.start.skipIntro = c.skipIntro;
  return run;
}

// The files a run writes besides its sound: the trace, the recording and
// the pictures, all opened before the run starts.
struct RunFiles {
  std::ofstream trace, record;
  std::unique_ptr<kel::FrameWriter> frames;
};

// Opens them for a run on `backend`; the status to stop with, or 0.
int OpenRunFiles(const kel::Command& c, Run& run, kel::Backend& backend, RunFiles* f) {
  if (!c.trace.empty()) {
    f->trace.open(c.trace, std::ios::trunc);
    if (!f->trace) return Unusable("cannot write " + c.trace + ": " + std::strerror(errno));
    run.frame.trace = &f->trace;
  }
  if (!c.record.empty()) {
    f->record.open(c.record, std::ios::trunc);
    if (!f->record) return Unusable("cannot write " + c.record + ": " + std::strerror(errno));
    // What the replay needs to play the same game: the clock it started at,
    // and the options that change what happens when.
    const std::string clock = kel::TimeOfDayText(backend.StartOfDay());
    kel::ParseTimeOfDay(clock, &run.frame.recordedStartOfDay);
    f->record << "# kelmoro " << KELMORO_VERSION
              << ": a recorded game. Replay: kelmoro --headless --keys FILE\n"
              << kRecordedOptions << " --clock " << clock;
    if (c.speed != 1) f->record << " --speed " << kel::NumberText(c.speed);
    if (c.skipIntro) f->record << " --skip-intro";
    f->record << "\n";
    f->record.flush();
    run.frame.record = &f->record;
  }
  if (!c.frames.empty()) {
    f->frames = std::make_unique<kel::FrameWriter>(backend, c.frames);
    if (!f->frames->Problem().empty()) return Unusable(f->frames->Problem());
  }
  return 0;
}

// A recording's header line of options: taken where the command line does
// not give them.
int ApplyRecordedOptions(const std::string& script, kel::Command* c) {
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(kRecordedOptions)) continue;
    const kel::ParseResult r =
        kel::ApplyRecordedOptions(std::string_view(line).substr(kRecordedOptions.size()), c);
    if (r.what == kel::Parsed::Bad) return Bad(r.message);
  }
  return 0;
}

int RunWindow(const kel::Command& c) {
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
  window.look.scaling = s.scaling;
  if (c.scaling) kel::ParseScaling(*c.scaling, &window.look.scaling);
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
  Run run = RunOf(c);
  RunFiles files;
  if (const int status = OpenRunFiles(c, run, *backend, &files)) return status;
  kel::Backend& to = files.frames ? *files.frames : *backend;
  const int code = kel::RunGame(to, run.frame, nullptr, run.start);
  if (files.frames && !files.frames->Problem().empty()) {
    std::cerr << "kelmoro: " << files.frames->Problem() << "\n";
  }
  return code;
}

int RunHeadless(kel::Command c) {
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
  Run run = RunOf(c);
  RunFiles files;
  if (const int status = OpenRunFiles(c, run, backend, &files)) return status;
  kel::Backend& to = files.frames ? *files.frames : static_cast<kel::Backend&>(backend);
  std::string message;
  const int code = kel::RunGame(to, run.frame, &message, run.start);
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
  kel::Command command;
  const kel::ParseResult parsed = kel::ParseCommand({argv + 1, argv + argc}, &command);
  switch (parsed.what) {
    case kel::Parsed::Help:
      std::cout << kel::HelpText();
      return 0;
    case kel::Parsed::Version:
      std::cout << "kelmoro " << KELMORO_VERSION << "\n";
      return 0;
    case kel::Parsed::Bad:
      return Bad(parsed.message);
    case kel::Parsed::Run:
      break;
  }
  return command.headless ? RunHeadless(std::move(command)) : RunWindow(command);
}
