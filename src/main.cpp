// kelmoro: the window by default; --headless runs from a key script on a
// virtual clock.
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "game/offstage.h"
#include "game/rooms.h"
#include "options/options.h"
#include "platform/files.h"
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

// More is no key script a game needs (a recording of hours is a few MiB).
constexpr std::size_t kMaxScriptBytes = 64u << 20;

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

// Write errors during the run: each file's first is said at once; the
// window plays on and shows it in its title, a headless run ends with 1.
struct Trouble {
  kel::Backend* window = nullptr;
  bool any = false;
  void Report(const std::string& problem) {
    std::cerr << "kelmoro: " << problem << std::endl;
    any = true;
    if (window) window->Warn(problem);
  }
  kel::OutputFile::ProblemHandler Handler() {
    return [this](const std::string& problem) { Report(problem); };
  }
};

// The files a run writes besides its sound: the trace, the recording and
// the pictures, all opened before the run starts.
struct RunFiles {
  kel::OutputFile trace, record;
  std::unique_ptr<kel::FrameWriter> frames;
};

// Opens them for a run on `backend`; the status to stop with, or 0.
int OpenRunFiles(const kel::Command& c, Run& run, kel::Backend& backend, Trouble& trouble,
                 RunFiles* f) {
  if (!c.trace.empty()) {
    if (!f->trace.Open(c.trace, true)) return Unusable(f->trace.Problem());
    f->trace.OnProblem(trouble.Handler());
    run.frame.trace = &f->trace.Stream();
  }
  if (!c.record.empty()) {
    if (!f->record.Open(c.record, true)) return Unusable(f->record.Problem());
    f->record.OnProblem(trouble.Handler());
    // What the replay needs to play the same game: the clock it started at,
    // and the options that change what happens when.
    const std::string clock = kel::TimeOfDayText(backend.StartOfDay());
    kel::ParseTimeOfDay(clock, &run.frame.recordedStartOfDay);
    std::ostream& out = f->record.Stream();
    out << "# kelmoro " << KELMORO_VERSION
        << ": a recorded game. Replay: kelmoro --headless --keys FILE\n"
        << kRecordedOptions << " --clock " << clock;
    if (c.speed != 1) out << " --speed " << kel::NumberText(c.speed);
    if (c.skipIntro) out << " --skip-intro";
    out << "\n";
    out.flush();
    run.frame.record = &out;
  }
  if (!c.frames.empty()) {
    f->frames = std::make_unique<kel::FrameWriter>(backend, c.frames);
    if (!f->frames->Problem().empty()) return Unusable(f->frames->Problem());
    f->frames->OnProblem(trouble.Handler());
  }
  return 0;
}

// Closes them; false when a write or a close failed (said already).
bool CloseRunFiles(RunFiles& f) {
  const bool trace = f.trace.Close(), record = f.record.Close();
  return trace && record && (!f.frames || f.frames->Problem().empty());
}

// Two of the files a run reads and writes that are one file (by its
// device and inode where it exists, so links count): a message, or "".
std::string SameFiles(const kel::Command& c) {
  namespace fs = std::filesystem;
  struct Named {
    const char* option;
    std::string path;
  };
  std::vector<Named> files;
  if (c.keys) files.push_back({"--keys", *c.keys});
  for (const Named& n :
       {Named{"--trace", c.trace}, Named{"--record", c.record}, Named{"--wav", c.wav}}) {
    if (!n.path.empty()) files.push_back(n);
  }
  auto identity = [](const std::string& path, struct stat* st) {
    return path == "-" ? fstat(0, st) == 0 : stat(path.c_str(), st) == 0;
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      struct stat a {
      }, b{};
      const std::string& p = files[i].path;
      const std::string& q = files[j].path;
      bool same = false;
      if (identity(p, &a) && identity(q, &b)) {
        same = a.st_dev == b.st_dev && a.st_ino == b.st_ino && !S_ISCHR(a.st_mode);
      } else if (p != "-" && q != "-") {
        std::error_code ec1, ec2;
        same = fs::weakly_canonical(p, ec1) == fs::weakly_canonical(q, ec2) && !ec1 && !ec2;
      }
      if (same) {
        return std::string(files[j].option) + " names the same file as " + files[i].option + ": " +
               q;
      }
    }
  }
  return {};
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
  if (!warning.empty()) std::cerr << "kelmoro: " << warning << "\n";
  if (file == kel::SettingsFile::Broken) window.settingsPath.clear();  // not written over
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
  Trouble trouble;
  trouble.window = backend.get();
  RunFiles files;
  if (const int status = OpenRunFiles(c, run, *backend, trouble, &files)) return status;
  kel::Backend& to = files.frames ? *files.frames : *backend;
  const int code = kel::RunGame(to, run.frame, nullptr, run.start);
  trouble.window = nullptr;  // closed by now
  CloseRunFiles(files);
  return code;
}

int RunHeadless(kel::Command c) {
  if (!c.keys) return Bad("--headless needs --keys FILE");
  std::string text, why;
  if (!kel::ReadWholeFile(*c.keys, kMaxScriptBytes, &text, &why)) {
    return Unusable("cannot read key script " +
                    (*c.keys == "-" ? std::string("from standard input") : *c.keys) + ": " + why);
  }
  std::vector<kel::ScriptItem> items;
  kel::ScriptError err;
  if (!kel::ParseKeyScript(text, &items, &err)) {
    std::cerr << "kelmoro: " << *c.keys << ":" << err.line << ": " << err.message << "\n";
    return 2;
  }
  if (const int status = ApplyRecordedOptions(text, &c)) return status;
  // Every file the run writes is opened before it starts.
  Trouble trouble;
  kel::HeadlessOptions options;
  options.wavPath = c.wav;
  options.startOfDay = c.startOfDay;
  options.onProblem = trouble.Handler();
  kel::HeadlessBackend backend(std::move(items), options);
  if (!backend.Problem().empty()) return Unusable(backend.Problem());
  Run run = RunOf(c);
  RunFiles files;
  if (const int status = OpenRunFiles(c, run, backend, trouble, &files)) return status;
  kel::Backend& to = files.frames ? *files.frames : static_cast<kel::Backend&>(backend);
  std::string message;
  const int code = kel::RunGame(to, run.frame, &message, run.start);
  if (!message.empty()) std::cerr << "kelmoro: " << message << "\n";
  const bool closed = CloseRunFiles(files);
  // A file that could not be written wins over how the game ended.
  return closed && backend.Problem().empty() ? code : 1;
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
  if (const std::string same = SameFiles(command); !same.empty()) return Unusable(same);
  // A file-size limit fails the write (and is said) instead of ending the
  // program.
  std::signal(SIGXFSZ, SIG_IGN);
  return command.headless ? RunHeadless(std::move(command)) : RunWindow(command);
}
