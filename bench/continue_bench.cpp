// How long continuing takes: the silent replay of a kept game up to the
// picture it hands over, against the game's length in keys and in time, and
// against time left idle in each room that polls and at a key wait. Prints;
// asserts nothing. With --scripts, writes the day-idle cases' recordings
// into DIR instead (for the window's figures, bench/continue_window.sh).
//   continue_bench [FIXTURES_DIR]
//   continue_bench --scripts DIR [FIXTURES_DIR]
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/frame.h"
#include "game/run_game.h"
#include "platform/headless/headless_backend.h"
#include "platform/replay/key_script.h"
#include "platform/replay/replay_backend.h"

namespace {

using namespace kel;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Timing {
  double wall = 1e9;  // seconds to the hand-over, best of the runs
  double game = 0;    // the game's seconds at the hand-over
  std::size_t keys = 0;
  std::string room;  // where it hands over
};

// Replays `script` silently, as continuing does, until it hands over.
Timing Continue(const std::string& script, int runs = 3) {
  std::vector<ScriptItem> items;
  ScriptError error;
  if (!ParseKeyScript(script, &items, &error)) {
    std::fprintf(stderr, "continue_bench: bad script line %d: %s\n", error.line,
                 error.message.c_str());
    std::exit(2);
  }
  Timing t;
  for (const ScriptItem& item : items) t.keys += item.IsWait() ? 0 : 1;
  for (int run = 0; run < runs; ++run) {
    HeadlessBackend live({}, {});
    ReplayOptions options;
    options.startOfDay = 12 * 3600;
    std::chrono::steady_clock::time_point end{};
    options.onLive = [&](const VirtualClock& clock) {
      end = std::chrono::steady_clock::now();
      t.game = clock.Now();
      t.room = CurrentRoomName();
    };
    ReplayBackend replay(live, items, options);
    const auto start = std::chrono::steady_clock::now();
    RunGame(replay, FrameOptions{});
    if (end == std::chrono::steady_clock::time_point{}) end = std::chrono::steady_clock::now();
    t.wall = std::min(t.wall, std::chrono::duration<double>(end - start).count());
  }
  return t;
}

void Row(const char* what, const Timing& t) {
  std::printf("%-42s %7zu keys %8.0f s of game %8.1f ms  (%s)\n", what, t.keys, t.game,
              t.wall * 1e3, t.room.c_str());
}

std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string Wait(double seconds) {
  // A {wait} holds at most a day.
  std::string out;
  for (; seconds > 0; seconds -= 86400) {
    out += "{wait " + std::to_string(std::min(seconds, 86400.0)) + "}";
  }
  return out;
}

// A file name for a case: its letters and digits, the rest as '_'.
std::string FileName(const std::string& what) {
  std::string out;
  for (const char c : what) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out + ".keys";
}

}  // namespace

int main(int argc, char** argv) {
  std::string scripts;
  if (argc > 2 && std::string(argv[1]) == "--scripts") {
    scripts = argv[2];
    argc -= 2, argv += 2;
  }
  const std::string fixtures = argc > 1 ? argv[1] : KELMORO_SOURCE_DIR "/tests/fixtures";
  const std::string detours = ReadFile(fixtures + "/playthrough_detours.keys");
  if (detours.empty()) {
    std::fprintf(stderr, "continue_bench: no %s/playthrough_detours.keys\n", fixtures.c_str());
    return 2;
  }
  // The whole game but its last key; longer games walk to the TV and back
  // in between, as often as makes them 10 and 100 times its keys.
  const std::string almost = detours.substr(0, detours.find_last_not_of("\n"));
  const std::string tv = "o f{space*10}\nu\n";
  const std::size_t cut = detours.find("o f{space*10}\nu\n") + tv.size();

  // Left alone in a room: the rooms that poll, and a key wait.
  const std::string toMusicRoom = "{space*60}1\n{space*10}\no";
  const std::string toPc = detours.substr(0, detours.find("flatzosp{enter}"));
  struct Room {
    const char* name;
    std::string to;
  } rooms[] = {
      {"editor's room menu (a key wait)", "{space*60}1\n{space*10}\n"},
      {"music room (polls)", toMusicRoom},
      {"bat hunt as the bat (polls)", toPc + "flatzosp{enter}1\n99999{enter}"},
      {"bat hunt as the hunter (polls)", toPc + "flatzosp{enter}x\n99999{enter}"},
  };
  // Ten hours of a mix: a while in each of the rooms above, and a day.
  const std::string mix =
      "{space*60}1\n{space*10}\n" + Wait(3600) + "o" + Wait(3 * 3600) + "u\n" +
      detours.substr(detours.find("\nu\n") + 3,
                     detours.find("flatzosp{enter}") - detours.find("\nu\n") - 3) +
      "flatzosp{enter}1\n99999{enter}" + Wait(3 * 3600) + "e\n" + "flatzosp{enter}x\n99999{enter}" +
      Wait(3 * 3600) + "e\n";
  const std::string more = "o" + Wait(3 * 3600);
  const std::string mixAndDay = mix.substr(0, mix.find(more)) + "o" + Wait(27 * 3600) +
                                mix.substr(mix.find(more) + more.size());
  const char* const kMix = "10 h: key wait, music room, bat, hunter";
  const char* const kMixAndDay = "the same, a day more in the music room";

  if (!scripts.empty()) {
    std::vector<std::pair<std::string, std::string>> cases{{"whole game with detours", almost}};
    for (const Room& r : rooms)
      cases.emplace_back(std::string(r.name) + ", 24 h", r.to + Wait(86400));
    cases.emplace_back(kMix, mix);
    cases.emplace_back(kMixAndDay, mixAndDay);
    for (const auto& [what, script] : cases) {
      const std::string path = scripts + "/" + FileName(what);
      std::ofstream out(path, std::ios::binary);
      out << script;
      if (!out.flush()) {
        std::fprintf(stderr, "continue_bench: cannot write %s\n", path.c_str());
        return 2;
      }
      std::printf("%s\t%s\n", path.c_str(), what.c_str());
    }
    return 0;
  }

  const std::size_t keys = Continue(almost, 1).keys;
  std::printf("Continuing, the silent replay up to the picture it hands over (best of 3):\n");
  Row("whole game with detours, 1x", Continue(almost));
  for (const int times : {10, 100}) {
    const int walks = int((times - 1) * keys / 16);
    const std::string longer = almost.substr(0, cut) + Times(tv, walks) + almost.substr(cut);
    Row((std::string("the same, ") + std::to_string(times) + "x its keys").c_str(),
        Continue(longer));
  }
  std::printf("\nLeft idle, then continued:\n");
  for (const Room& r : rooms) {
    for (const double idle : {0.0, 60.0, 3600.0, 36000.0, 86400.0}) {
      const std::string what = std::string(r.name) + ", " +
                               (idle >= 3600 ? std::to_string(int(idle / 3600)) + " h"
                                             : std::to_string(int(idle)) + " s");
      Row(what.c_str(), Continue(r.to + Wait(idle)));
    }
  }
  std::printf("\n");
  Row(kMix, Continue(mix));
  Row(kMixAndDay, Continue(mixAndDay));
  return 0;
}
