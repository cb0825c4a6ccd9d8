// kelmoro: the window by default; --headless runs from a key script on a
// virtual clock.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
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
#include "launch/window_start.h"
#include "options/options.h"
#include "platform/files.h"
#include "platform/frame_writer.h"
#include "platform/headless/headless_backend.h"
#include "platform/realtime/messages.h"
#include "platform/replay/autosave.h"
#include "platform/replay/kept_games.h"
#include "platform/replay/recording.h"
#include "platform/replay/replay_backend.h"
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
    std::ostream& out = f->record.Stream();
    out << RecordingHead(c, run, backend.StartOfDay());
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

// A recording's head: its options where the command line does not give them.
int ApplyHead(std::string_view script, kel::Command* c) {
  const kel::ParseResult r = kel::ApplyRecordingHead(script, c);
  return r.what == kel::Parsed::Bad ? Bad(r.message) : 0;
}

// A recording to continue, read and checked; false with *why.
bool ReadSource(const std::string& path, kel::Recording* rec, std::string* why) {
  std::string text, error;
  if (!kel::ReadWholeFile(path, kMaxScriptBytes, &text, &error)) {
    *why = "cannot read it: " + error;
    return false;
  }
  return kel::ReadRecording(text, KELMORO_VERSION, rec, why) == kel::RecordingCheck::Fine;
}

// The recording of a continued game: the same file goes on, another one
// starts as a copy of what was replayed.
std::unique_ptr<kel::AppendFile> OpenContinued(const std::string& target, const std::string& source,
                                               const kel::Recording& rec,
                                               kel::AppendFile::Problem onProblem) {
  std::error_code ec;
  if (std::filesystem::equivalent(target, source, ec)) {
    return kel::AppendFile::Open(target, "", static_cast<long long>(rec.text.size()),
                                 std::move(onProblem));
  }
  return kel::AppendFile::Open(target, rec.text, -1, std::move(onProblem));
}

// Where a window's game is written as it goes: `path` (nowhere when
// empty), a kept game's recording when `kept`; `replaced` runs when a new
// recording begins there.
struct Keeping {
  std::string path;
  bool kept = false;
  std::function<void()> replaced;
};

// One game in the window: continued from `source` (watched when `watch`),
// or new when `source` is empty, written as `keeping` says. The replay's
// ReplayBackend says how it went.
struct WindowGame {
  int code = 0;
  bool failed = false, quit = false, finished = false;
  bool unusable = false;  // a file of --trace or --frames: code says why
  std::unique_ptr<kel::AppendFile> record;
};

WindowGame PlayInWindow(kel::Command c, kel::Backend& window, const std::string& source,
                        const kel::Recording& rec, bool watch, const Keeping& keeping,
                        Trouble& trouble) {
  WindowGame game;
  const std::string& target = keeping.path;
  auto replace = [&] {
    std::error_code ec;
    if (keeping.replaced && !std::filesystem::equivalent(target, source, ec)) keeping.replaced();
  };
  const bool continuing = !rec.items.empty();
  c.record.clear();  // written below, a key at a time
  Run setup = RunOf(c);
  RunFiles files;
  if (const int status = OpenRunFiles(c, setup, window, trouble, &files)) {
    game.code = status;
    game.unusable = true;
    return game;
  }
  kel::Backend& live = files.frames ? *files.frames : window;
  bool said = false;
  auto onProblem = [&window, &said, &target](const std::string& problem) {
    const int error = errno;  // of the write that failed, before anything else runs
    if (said) return;
    said = true;
    std::cerr << "kelmoro: " << problem << "; the game is not saved\n";
    window.Note(kel::Message(kel::Say::AutosaveFailed,
                             kel::Why({kel::FileTrouble::Step::Write, target, error})));
  };
  kel::ReplayOptions replay;
  replay.watch = watch;
  if (continuing) {
    replay.startOfDay = c.startOfDay;
    replay.endsInLine = rec.endsInLine;
    setup.frame.recordedStartOfDay = c.startOfDay;
    replay.onLive = [&](const kel::VirtualClock& clock) {
      if (target.empty()) return;
      replace();
      game.record = OpenContinued(target, source, rec, onProblem);
      kel::ContinueRecording(&game.record->Stream(), clock);
    };
  } else if (!target.empty()) {
    replace();
    game.record =
        kel::AppendFile::Open(target, RecordingHead(c, setup, window.StartOfDay()), -1, onProblem);
    setup.frame.record = &game.record->Stream();
  }
  kel::ReplayBackend run(live, rec.items, replay);
  game.code = kel::RunGame(run, setup.frame, nullptr, setup.start);
  game.failed = run.Failed();
  game.quit = run.Quit();
  // Only the finale's last key ends a game for good; "E" costs nothing.
  game.finished = run.Live() && !game.failed && !game.quit && game.code == 0 &&
                  kel::CurrentRoomName() == "Finale";
  if (keeping.kept && game.record && !game.failed && !game.quit && !game.finished &&
      game.code == 0) {
    game.record->CutTo(game.record->LastWriteAt());
  }
  if (game.record) game.record->Sync();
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

// The kept game a window plays is locked for as long as it runs; nullptr
// with *busy when another window holds it.
std::unique_ptr<kel::GameLock> LockKept(const kel::KeptGames& store, int number, bool* busy) {
  std::string error;
  auto lock = kel::GameLock::Take(store.LockPath(number), busy, &error);
  if (!lock && !*busy) std::cerr << "kelmoro: " << error << "\n";
  return lock;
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

  auto backend = kel::MakeSdlBackend(window, &error);
  if (!backend) {
    std::cerr << "kelmoro: " << error << "\n";
    return 1;
  }
  Trouble trouble;
  trouble.window = backend.get();

  // The list when asked, until a game is picked that no other window plays.
  std::unique_ptr<kel::GameLock> lock;
  auto isKept = [&](const kel::StartChoice& s) {
    return s.kept && !s.target.empty() && s.target == store.RecordingPath(s.kept);
  };
  for (;;) {
    if (start.ask) {
      const std::vector<kel::ListedGame> listed = kel::ListedGames(games);
      kel::GameList list{listed, kel::GivesWay(games), games.size() >= kel::kKeptGames, start.busy,
                         std::time(nullptr)};
      const kel::GameListAnswer answer = kel::AskWhichGame(*backend, list);
      if (answer.kind == kel::GameListAnswer::Quit) {
        backend->Finish(0);
        return 0;
      }
      if (answer.kind == kel::GameListAnswer::Name) {
        if (!store.Name(answer.number, answer.name, &error))
          std::cerr << "kelmoro: " << error << "\n";
        games = store.List();
        start.busy = false;
        continue;
      }
      const kel::KeptGame* picked = nullptr;
      for (const kel::KeptGame& g : games) {
        if (answer.kind == kel::GameListAnswer::GoOn && g.number == answer.number) picked = &g;
      }
      start = kel::ChosenOnList(c, store, games, picked);
      if (!start.note.empty()) std::cerr << "kelmoro: " << start.note << "\n";
    }
    bool busy = false;
    if (isKept(start) && !(lock = LockKept(store, start.kept, &busy)) && busy) {
      games = store.List();
      start.ask = start.busy = true;
      continue;
    }
    break;
  }
  // A new recording in a kept game's place: the name and mark of the game
  // before go with it.
  auto keepingFor = [&](const kel::StartChoice& s) {
    Keeping k{s.target, isKept(s), {}};
    if (k.kept) {
      k.replaced = [&store, number = s.kept] {
        std::string why;
        if (!store.Clear(number, &why)) std::cerr << "kelmoro: " << why << "\n";
      };
    }
    return k;
  };

  const std::string& source = start.source;
  const bool watch = start.play == kel::Play::Watch;
  const kel::Command asGiven = c;
  kel::Recording rec;
  std::string why;
  bool unfit = false;
  if (!source.empty()) {
    if (!ReadSource(source, &rec, &why) || ApplyHead(rec.text, &c) != 0) {
      std::cerr << "kelmoro: " << source << ": " << why << "\n";
      unfit = true;
    }
  }
  WindowGame game;
  if (!unfit && !source.empty()) {
    game = PlayInWindow(c, *backend, source, rec, watch, keepingFor(start), trouble);
    if (game.unusable) return game.code;
    if (game.failed) {
      std::cerr << "kelmoro: " << source << " does not play as recorded\n";
      unfit = true;
    }
  }
  if (unfit) {
    if (!kel::SayRecordingUnfit(*backend)) {
      backend->Finish(0);
      return 0;
    }
    c = asGiven;
    rec = {};
    // The game that does not fit stays as it is: the new one goes elsewhere
    // (the list sees the kept game held, so it does not give way).
    if (isKept(start) && start.source == start.target) {
      games = store.List();
      start = kel::ChosenOnList(c, store, games, nullptr);
      bool busy = false;
      lock.reset();
      if (isKept(start)) lock = LockKept(store, start.kept, &busy);
      if (isKept(start) && !lock) start.target.clear();
    }
  }
  if (unfit || source.empty())
    game = PlayInWindow(c, *backend, {}, rec, false, keepingFor(start), trouble);
  if (game.finished && game.record && isKept(start) && !store.MarkFinished(start.kept, &error)) {
    std::cerr << "kelmoro: " << error << "\n";
  }
  return game.code;
}

int RunHeadless(kel::Command c) {
  const kel::KeptGames store(c.continueFrom ? kel::DefaultAutosave().folder : std::string());
  const kel::StartChoice start = kel::ChooseStart(c, store, store.List());
  if (!start.error.empty()) return Bad(start.error);
  const std::string& source = start.source;
  kel::Recording rec;
  if (c.continueFrom) {
    std::string why;
    if (!ReadSource(source, &rec, &why)) {
      return Unusable("cannot continue " + source + ": " + why);
    }
    if (const int status = ApplyHead(rec.text, &c)) return status;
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
  const bool continuing = !rec.items.empty();
  // Every file the run writes is opened before it starts.
  Trouble trouble;
  kel::HeadlessOptions options;
  options.wavPath = c.wav;
  options.startOfDay = c.startOfDay;
  options.onProblem = trouble.Handler();
  kel::HeadlessBackend backend(std::move(items), options);
  if (!backend.Problem().empty()) return Unusable(backend.Problem());
  const std::string recordPath = continuing ? c.record : std::string();
  if (continuing) c.record.clear();
  Run setup = RunOf(c);
  RunFiles files;
  if (const int status = OpenRunFiles(c, setup, backend, trouble, &files)) return status;
  kel::Backend& live = files.frames ? *files.frames : static_cast<kel::Backend&>(backend);
  std::unique_ptr<kel::AppendFile> record;
  kel::ReplayOptions replay;
  if (continuing) {
    replay.startOfDay = c.startOfDay;
    replay.endsInLine = rec.endsInLine;
    setup.frame.recordedStartOfDay = c.startOfDay;
    replay.onLive = [&](const kel::VirtualClock& clock) {
      backend.ContinueClock(clock);
      if (recordPath.empty()) return;
      record = OpenContinued(recordPath, source, rec, trouble.Handler());
      kel::ContinueRecording(&record->Stream(), clock);
    };
  }
  kel::ReplayBackend run(live, rec.items, replay);
  std::string message;
  const int code = kel::RunGame(run, setup.frame, &message, setup.start);
  if (run.Failed()) {
    std::cerr << "kelmoro: " << source
              << " does not play as recorded (another version of the game?)\n";
    return 2;
  }
  if (!message.empty()) std::cerr << "kelmoro: " << message << "\n";
  const bool recordBroken = record && record->Broken();
  record.reset();
  const bool closed = CloseRunFiles(files);
  // A file that could not be written wins over how the game ended.
  return closed && !recordBroken && backend.Problem().empty() && !trouble.any ? code : 1;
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
  if (command.listGames) return PrintGames(kel::KeptGames(kel::DefaultAutosave().folder));
  if (const std::string same = SameFiles(command); !same.empty()) return Unusable(same);
  // A file-size limit fails the write (and is said) instead of ending the
  // program.
  std::signal(SIGXFSZ, SIG_IGN);
  return command.headless ? RunHeadless(std::move(command)) : RunWindow(std::move(command));
}
