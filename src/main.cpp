// kelmoro: the window by default; --headless runs from a key script on a
// virtual clock.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "frame/text.h"
#include "game/offstage.h"
#include "game/resume.h"
#include "game/run_game.h"
#include "launch/choose_start.h"
#include "launch/continue_flow.h"
#include "launch/kept_file.h"
#include "launch/window_pick.h"
#include "launch/window_start.h"
#include "options/options.h"
#include "platform/files.h"
#include "platform/frame_writer.h"
#include "platform/headless/headless_backend.h"
#include "platform/realtime/controls.h"
#include "platform/realtime/messages.h"
#include "platform/replay/autosave.h"
#include "platform/replay/kept_games.h"
#include "platform/replay/recording.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/speech/speech_synth.h"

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

// What the frame and the room table take from the command line.
struct Run {
  kel::FrameOptions frame;
  kel::GameStart start;
};

// Reading aloud where it was asked for and the synthesizer starts; where it
// does not, one line says why and the game runs without.
bool ReadAloud(bool asked) {
  if (!asked) return false;
  std::string why;
  if (kel::OpenSpeech(&why)) return true;
  std::cerr << "kelmoro: --read-aloud: " << why << "\n";
  return false;
}

Run RunOf(const kel::Command& c) {
  Run run;
  run.frame.speed = c.speed;
  run.frame.oldSpeed = c.oldSpeed;
  run.frame.readAloud = ReadAloud(c.readAloud);
  run.frame.inputRules = c.inputRules;
  run.start.skipIntro = c.skipIntro;
  return run;
}

std::string RecordingHead(const kel::Command& c, Run& run, double startOfDay) {
  return kel::RecordingHead(KELMORO_VERSION, startOfDay, c, &run.frame.recordedStartOfDay);
}

// Write errors during the run: each file's first is said at once; the
// window plays on and shows it in its title, a headless run ends with 1.
struct Trouble {
  kel::Backend* window = nullptr;
  bool any = false;
  void Report(const std::string& problem, const std::string& forPlayer) {
    std::cerr << "kelmoro: " << problem << std::endl;
    any = true;
    if (window) window->Warn(forPlayer);
  }
  kel::OutputFile::ProblemHandler Handler() {
    return [this](const kel::FileTrouble& t) { Report(kel::English(t), kel::NotWritten(t)); };
  }
};

// The files a run writes besides its sound and its recording: the trace
// and the pictures, both opened before the run starts.
struct RunFiles {
  kel::OutputFile trace;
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
  if (!c.frames.empty()) {
    f->frames = std::make_unique<kel::FrameWriter>(backend, c.frames);
    if (f->frames->Broken()) return Unusable(kel::English(f->frames->Trouble()));
    f->frames->OnProblem(trouble.Handler());
  }
  return 0;
}

// The window's trace and pictures, found unusable before the window opens
// (nothing is made before a game starts); the status to stop with, or 0.
int CheckRunFiles(const kel::Command& c) {
  kel::FileTrouble trouble;
  if ((!c.trace.empty() && !kel::CanWrite(c.trace, false, &trouble)) ||
      (!c.frames.empty() && !kel::CanWrite(c.frames, true, &trouble))) {
    return Unusable(kel::English(trouble));
  }
  return 0;
}

// Closes them; false when a write or a close failed (said already).
bool CloseRunFiles(RunFiles& f) {
  const bool trace = f.trace.Close();
  return trace && (!f.frames || !f.frames->Broken());
}

// Two of the files a run reads and writes that are one file (by its
// device and inode where it exists, so links count): a message, or "".
// A game continued with --record in its own file goes on there.
std::string SameFiles(const kel::Command& c) {
  namespace fs = std::filesystem;
  struct Named {
    const char* option;
    std::string path;
    bool read = false;
  };
  std::vector<Named> files;
  if (c.keys) files.push_back({"--keys", *c.keys, true});
  if (c.continueFrom && !c.continueFrom->empty()) {
    files.push_back({"--continue", *c.continueFrom, true});
  }
  for (const Named& n : {Named{"--trace", c.trace}, Named{"--record", c.record},
                         Named{"--wav", c.wav}, Named{"--frames", c.frames}}) {
    if (!n.path.empty()) files.push_back(n);
  }
  auto identity = [](const std::string& path, struct stat* st) {
    return path == "-" ? fstat(0, st) == 0 : stat(path.c_str(), st) == 0;
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (std::string_view(files[i].option) == "--continue" &&
          std::string_view(files[j].option) == "--record") {
        continue;
      }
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

// A recording's head: its options where the command line does not give them.
int ApplyHead(std::string_view script, kel::Command* c) {
  const kel::ParseResult r = kel::ApplyRecordingHead(script, c);
  return r.what == kel::Parsed::Bad ? Bad(r.message) : 0;
}

// A kept game read back: what it holds, or why not.
struct Kept {
  kel::Recording rec;
  std::string why;        // for the terminal
  std::string forPlayer;  // a file that cannot be read, in German ("": it can)
  bool fine = false;
};

Kept ReadKept(const std::string& path) {
  Kept k;
  std::string text, error;
  kel::FileTrouble trouble;
  if (!kel::ReadWholeFile(path, kMaxScriptBytes, &text, &error, &trouble, true)) {
    k.why = "cannot read it: " + error;
    k.forPlayer =
        kel::Message(kel::Say::KeptUnreadable, trouble.step == kel::FileTrouble::Step::NotAFile
                                                   ? std::string("das ist keine Datei")
                                                   : kel::Reason(trouble.error));
    return k;
  }
  k.fine = kel::ReadRecording(text, &k.rec, &k.why);
  return k;
}

// Said on the terminal as the game goes on live where it last matched.
void SayChanged(const std::string& source, std::string_view room) {
  std::cerr << "kelmoro: " << source
            << " no longer plays as recorded (the game has changed); it goes on in " << room
            << "\n";
}

// A game in the window: continued from `source` (watched when `watch`), or
// new when `rec` holds no keys. Kept in `target` as it goes (nowhere when
// empty).
struct WindowGame {
  int code = 0;
  bool unusable = false;  // a file of --trace or --frames: code says why
  kel::GameOutcome outcome;
};

WindowGame PlayInWindow(kel::Command c, kel::Backend& window, const std::string& source,
                        const kel::Recording& rec, bool watch, const std::string& target,
                        const kel::KeptPlace& place, Trouble& trouble) {
  WindowGame game;
  c.record.clear();  // the writer keeps it, a key at a time
  Run setup = RunOf(c);
  RunFiles files;
  if (const int status = OpenRunFiles(c, setup, window, trouble, &files)) {
    game.code = status;
    game.unusable = true;
    return game;
  }
  kel::Backend& live = files.frames ? *files.frames : window;
  bool said = false;
  std::unique_ptr<kel::FileWriter> writer;
  if (!target.empty()) {
    writer = std::make_unique<kel::FileWriter>(
        target, source, place, [&window, &said](const kel::FileTrouble& t) {
          if (said) return;
          said = true;
          std::cerr << "kelmoro: " << kel::English(t) << "; the game is not saved\n";
          window.Note(kel::Message(kel::Say::AutosaveFailed, kel::Why(t)));
        });
  }
  kel::GamePlan plan;
  plan.start = setup.start;
  plan.kept = rec;
  plan.startOfDay = c.startOfDay;
  plan.watch = watch;
  plan.keep = place.kept;
  if (rec.items.empty()) {
    plan.head = RecordingHead(c, setup, window.StartOfDay());
  }
  plan.frame = setup.frame;
  plan.onChanged = [&](std::string_view room) {
    SayChanged(source, room);
    if (files.trace.IsOpen()) files.trace.CutTo(0);
  };
  game.outcome = kel::PlayOn(live, plan, writer.get());
  game.code = game.outcome.end.code;
  // A replay that did not fit leaves nothing in the trace.
  if (game.outcome.unfit && files.trace.IsOpen()) files.trace.CutTo(0);
  CloseRunFiles(files);
  return game;
}

// --games: the list at the terminal.
int PrintGames(const kel::KeptGames& store) {
  std::string error;
  if (!store.TakeOverOldFiles(&error)) std::cerr << "kelmoro: " << error << "\n";
  const std::vector<kel::KeptGame> games = store.List();
  if (games.empty()) {
    using kel::operator""_t;
    std::cout << kel::Utf8("Noch keine Spielstände"_t) << " (" << store.Folder() << ")\n";
    return 0;
  }
  const std::int64_t now = std::time(nullptr);
  auto column = [](std::string cp437, int width) {
    cp437.resize(static_cast<std::size_t>(width - 1), ' ');
    return kel::Utf8(cp437 + " ");
  };
  for (const kel::KeptGame& g : games) {
    const std::string where = g.busy       ? "in einem anderen Fenster"
                              : g.finished ? "geschafft!"
                                           : kel::WhereItStands(g.room);
    std::cout << g.number << "  " << column(g.name.empty() ? "-" : kel::Cp437(g.name), 17)
              << column(where, 26)
              << column(kel::WhenPlayed(static_cast<std::int64_t>(g.lastPlayed), now), 17)
              << kel::Utf8(kel::HowLong(g.played)) << "\n";
  }
  return 0;
}

int RunWindow(kel::Command c) {
  const kel::KeptGames store(kel::DefaultAutosave().folder);
  std::string error;
  const bool keeping = c.autosave && c.record.empty();
  if (keeping && !store.TakeOverOldFiles(&error)) std::cerr << "kelmoro: " << error << "\n";
  std::vector<kel::KeptGame> games = store.List();
  kel::StartChoice start = kel::ChooseStart(c, store, games);
  if (!start.error.empty()) return Bad(start.error);
  if (!start.note.empty()) std::cerr << "kelmoro: " << start.note << "\n";

  const std::string settingsPath = kel::SettingsPath();
  kel::Settings remembered;
  std::string warning;
  const kel::SettingsFile file = kel::LoadSettings(settingsPath, &remembered, &warning);
  kel::WindowOptions window = kel::WindowStart(c, remembered);
  c.readAloud = c.readAloud || remembered.readAloud;
  window.settingsPath = settingsPath;
  if (!warning.empty()) std::cerr << "kelmoro: " << warning << "\n";
  if (file == kel::SettingsFile::Broken) {
    window.settingsPath.clear();  // not written over
    window.notice = kel::Message(kel::Say::SettingsBroken, settingsPath);
  }
  window.look.iconSize = 64;
  window.look.icon = kel::HeroIcon(window.look.iconSize);
  window.keptGames = keeping;
  if (const int status = CheckRunFiles(c)) return status;

  auto backend = kel::MakeSdlBackend(window, &error);
  if (!backend) {
    std::cerr << "kelmoro: " << error << "\n";
    return 1;
  }
  Trouble trouble;
  trouble.window = backend.get();

  const kel::Picked picked = kel::PickInWindow(*backend, c, store, games, start);
  if (picked.quit) {
    backend->Finish(0);
    return 0;
  }
  const std::string& source = start.source;
  const bool watch = start.play == kel::Play::Watch;
  // The recording's head (its speed, its rules) holds for it alone: a new
  // game after it plays as the command line says.
  kel::Command recorded = c;
  Kept kept;
  bool unfit = false;
  if (!source.empty()) {
    kept = ReadKept(source);
    if (!kept.fine || ApplyHead(kept.rec.text, &recorded) != 0) {
      std::cerr << "kelmoro: " << source << ": " << kept.why << "\n";
      unfit = true;
    }
  }
  const kel::KeptPlace place = kel::PlaceOf(store, start);
  WindowGame game;
  if (!unfit && !source.empty()) {
    game = PlayInWindow(recorded, *backend, source, kept.rec, watch, start.target, place, trouble);
    if (game.unusable) return game.code;
    if (game.outcome.unfit) {
      std::cerr << "kelmoro: " << source << " does not play as recorded\n";
      unfit = true;
    }
  }
  if (unfit) {
    const bool open = kept.forPlayer.empty()
                          ? kel::SayRecordingUnfit(*backend, c.readAloud)
                          : kel::SayNewGame(*backend, kel::Cp437(kept.forPlayer), c.readAloud);
    if (!open) {
      backend->Finish(0);
      return 0;
    }
  }
  // A kept game that plays nowhere as recorded is not offered again: the
  // new game takes its place once a key is pressed.
  if (unfit || source.empty()) {
    game = PlayInWindow(c, *backend, {}, {}, false, start.target, place, trouble);
  }
  return game.code;
}

int RunHeadless(kel::Command c) {
  const kel::KeptGames store(c.continueFrom ? kel::DefaultAutosave().folder : std::string());
  const kel::StartChoice start = kel::ChooseStart(c, store, store.List());
  if (!start.error.empty()) return Bad(start.error);
  const std::string& source = start.source;
  Kept kept;
  if (c.continueFrom) {
    kept = ReadKept(source);
    if (!kept.fine) return Unusable("cannot continue " + source + ": " + kept.why);
    if (const int status = ApplyHead(kept.rec.text, &c)) return status;
  }
  std::vector<kel::ScriptItem> items;
  if (c.keys) {
    std::string text, why;
    if (!kel::ReadWholeFile(*c.keys, kMaxScriptBytes, &text, &why)) {
      return Unusable("cannot read key script " +
                      (*c.keys == "-" ? std::string("from standard input") : *c.keys) + ": " + why);
    }
    kel::ScriptError err;
    if (!kel::ParseKeyScript(text, &items, &err)) {
      std::cerr << "kelmoro: " << *c.keys << ":" << err.line << ": " << err.message << "\n";
      return 2;
    }
    if (!c.continueFrom) {
      if (const int status = ApplyHead(text, &c)) return status;
    }
  }
  // Every file the run writes is opened before it starts.
  Trouble trouble;
  kel::HeadlessOptions options;
  options.wavPath = c.wav;
  options.startOfDay = c.startOfDay;
  options.onProblem = [&trouble](const std::string& p) { trouble.Report(p, p); };
  kel::HeadlessBackend backend(std::move(items), options);
  if (!backend.Problem().empty()) return Unusable(backend.Problem());
  const std::string recordPath = c.record;
  c.record.clear();  // the writer keeps it
  Run setup = RunOf(c);
  RunFiles files;
  if (const int status = OpenRunFiles(c, setup, backend, trouble, &files)) return status;
  std::unique_ptr<kel::FileWriter> writer;
  if (!recordPath.empty()) {
    // Found unwritable here, before the run; written from its start or its hand-over.
    kel::OutputFile probe;
    if (!probe.OpenToAppend(recordPath, -1, false)) return Unusable(probe.Problem());
    probe.Close();
    writer =
        std::make_unique<kel::FileWriter>(recordPath, source, kel::KeptPlace{}, trouble.Handler());
  }
  kel::Backend& live = files.frames ? *files.frames : static_cast<kel::Backend&>(backend);
  kel::GamePlan plan;
  plan.start = setup.start;
  plan.kept = kept.rec;
  plan.startOfDay = c.startOfDay;
  if (kept.rec.items.empty()) plan.head = RecordingHead(c, setup, backend.StartOfDay());
  plan.frame = setup.frame;
  plan.onLive = [&backend](const kel::VirtualClock& clock) { backend.ContinueClock(clock); };
  plan.onChanged = [&](std::string_view room) {
    SayChanged(source, room);
    if (files.trace.IsOpen()) files.trace.CutTo(0);
  };
  const kel::GameOutcome outcome = kel::PlayOn(live, plan, writer.get());
  if (outcome.unfit) {
    std::cerr << "kelmoro: " << source << " does not play as recorded\n";
    return 2;
  }
  if (!outcome.end.message.empty()) std::cerr << "kelmoro: " << outcome.end.message << "\n";
  const bool recordBroken = writer && writer->Broken();
  writer.reset();
  const bool closed = CloseRunFiles(files);
  // A file that could not be written wins over how the game ended.
  return closed && !recordBroken && backend.Problem().empty() && !trouble.any ? outcome.end.code
                                                                              : 1;
}

// The F1 menu's new game or list of kept games: the program again, with the
// same options but what picked the game (a new one goes where the kept game
// that gives way was; without a pick the list is shown).
void RestartInPlace(int argc, char** argv, kel::Restart what) {
  std::vector<std::string> args;
  if (what == kel::Restart::NewGame) args.emplace_back("--new-game");
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--new-game" || a.starts_with("--continue=") || a.starts_with("--keys=")) continue;
    if (a == "--keys" || a == "--continue") {
      // --continue's file is optional.
      if (i + 1 < argc && (a == "--keys" || argv[i + 1][0] != '-')) ++i;
      continue;
    }
    args.emplace_back(a);
  }
  std::vector<char*> av{argv[0]};
  for (std::string& a : args) av.push_back(a.data());
  av.push_back(nullptr);
  execv("/proc/self/exe", av.data());
  std::cerr << "kelmoro: cannot start again: " << std::strerror(errno) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  kel::Command command;
  const kel::ParseResult parsed = kel::ParseCommand({argv + 1, argv + argc}, &command);
  switch (parsed.what) {
    case kel::Parsed::Help:
      std::cout << kel::HelpText(kel::ControlsHelp());
      return 0;
    case kel::Parsed::Version:
      std::cout << "kelmoro " << KELMORO_VERSION << "\n";
      return 0;
    case kel::Parsed::Bad:
      return Bad(parsed.message);
    case kel::Parsed::Run:
      break;
  }
  if (command.listGames) return PrintGames(kel::KeptGames(kel::DefaultAutosave().folder));
  if (const std::string same = SameFiles(command); !same.empty()) return Unusable(same);
  // A file-size limit fails the write (and is said) instead of ending the
  // program.
  std::signal(SIGXFSZ, SIG_IGN);
  if (command.headless) return RunHeadless(std::move(command));
  const int code = RunWindow(std::move(command));
  if (const kel::Restart what = kel::RestartWanted(); what != kel::Restart::None) {
    RestartInPlace(argc, argv, what);
  }
  return code;
}
