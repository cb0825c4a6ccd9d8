#include "launch/page_autosave.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "game/resume.h"
#include "game/run_game.h"
#include "launch/continue_flow.h"
#include "launch/kept_list.h"
#include "options/options.h"
#include "platform/replay/kept_games.h"
#include "platform/replay/recording.h"

extern "C" {
// The page's store (kelmoro_web.js): "game1" to "game9", each with its
// ".name", ".finished" and ".time"; earlier pages kept "autosave", "prev"
// and "finished".
char* kelweb_save_get(const char* slot);  // malloc'd, or null
int kelweb_save_put(const char* slot, const char* text);
int kelweb_save_move(const char* from, const char* to);  // 0: the store is full or shut
void kelweb_save_remove(const char* slot);
void kelweb_save_problem();
int kelweb_new_asked();
// One tab per kept game.
void kelweb_lock_take(const char* slot);
int kelweb_lock_state(const char* slot);
void kelweb_locks_look();
int kelweb_locks_looked();
int kelweb_lock_elsewhere(const char* slot);
void kelweb_stat(const char* name, double value);
void kelweb_trace_restart();
}

namespace kel {
namespace {

std::string Load(const std::string& slot) {
  char* text = kelweb_save_get(slot.c_str());
  if (!text) return {};
  std::string s(text);
  std::free(text);
  return s;
}

std::string Slot(int number, const char* ending = "") {
  return "game" + std::to_string(number) + ending;
}

// The kept games, those other tabs play marked so.
std::vector<KeptGame> PageGames() {
  kelweb_locks_look();
  while (!kelweb_locks_looked()) emscripten_sleep(5);
  std::vector<KeptGame> games;
  for (int n = 1; n <= kKeptGames; ++n) {
    KeptGame g;
    g.number = n;
    g.busy = kelweb_lock_elsewhere(Slot(n).c_str()) != 0;
    const KeptGameInfo info = ReadKeptGameInfo(Load(Slot(n)));
    if (!info.anyKey && !g.busy) continue;
    g.room = info.room;
    g.played = info.played;
    g.name = Load(Slot(n, ".name"));
    g.finished = Load(Slot(n, ".finished")) == "1";
    g.lastPlayed = std::atof(Load(Slot(n, ".time")).c_str());
    games.push_back(std::move(g));
  }
  std::stable_sort(games.begin(), games.end(), [](const KeptGame& a, const KeptGame& b) {
    return a.lastPlayed > b.lastPlayed;
  });
  return games;
}

// An earlier page's games become kept games, the finished one the oldest.
void TakeOverOldSaves() {
  struct Old {
    const char* slot;
    bool finished;
  };
  int age = 3;
  for (const Old old : {Old{"finished", true}, Old{"prev", false}, Old{"autosave", false}}) {
    --age;
    const std::string text = Load(old.slot);
    if (!ReadKeptGameInfo(text).anyKey) continue;
    int free = 0;
    for (int n = 1; n <= kKeptGames && !free; ++n) {
      if (Load(Slot(n)).empty()) free = n;
    }
    if (!free) return;  // stays where it is
    kelweb_save_remove(Slot(free, ".name").c_str());
    kelweb_save_put(Slot(free, ".finished").c_str(), old.finished ? "1" : "0");
    kelweb_save_put(Slot(free, ".time").c_str(), std::to_string(std::time(nullptr) - age).c_str());
    kelweb_save_move(old.slot, Slot(free).c_str());
  }
}

// This tab takes the kept game; false when another tab plays it.
bool TakeGame(int number) {
  const std::string slot = Slot(number);
  kelweb_lock_take(slot.c_str());
  int state;
  while ((state = kelweb_lock_state(slot.c_str())) == 0) emscripten_sleep(5);
  return state == 1;
}

// Reads as a recording without a single key: no game to offer or to keep.
bool EmptyGame(const std::string& text) {
  Recording rec;
  std::string why;
  return ReadRecording(text, &rec, &why) && !rec.HasKeys();
}

// The page's store as a kept game's writer, written through at every flush
// (the frame flushes once a key). A new game takes the place of the one
// kept there only at its first key; a full store is said once and loses
// nothing: the game kept before stays as it was.
class PageWriter : public GameWriter, private std::streambuf {
 public:
  explicit PageWriter(int number) : stream_(this), number_(number) {}

  std::ostream& Begin(const std::string& text, bool goesOn) override {
    begun_ = true;
    waiting_ = !goesOn;
    text_ = text;
    Put();
    return stream_;
  }

  void End(Ending how) override {
    if (!begun_ || broken_ || waiting_) return;
    if (how == Ending::Finished) {
      if (!kelweb_save_put(Slot(number_, ".finished").c_str(), "1")) Broke();
    } else if (how == Ending::Left) {
      text_.resize(lastWriteAt_);
      Put();
    }
  }

  bool Broken() const override { return broken_; }

 private:
  int overflow(int c) override {
    if (c != traits_type::eof()) pending_.push_back(static_cast<char>(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override {
    if (pending_.empty()) return 0;
    lastWriteAt_ = text_.size();
    text_ += pending_;
    pending_.clear();
    Put();
    return 0;
  }

  void Put() {
    if (broken_) return;
    if (waiting_) {
      if (EmptyGame(text_)) return;  // no key yet: the game kept there stays
      waiting_ = false;
      // The name and mark of the game before go with it.
      kelweb_save_remove(Slot(number_, ".name").c_str());
      kelweb_save_remove(Slot(number_, ".finished").c_str());
    }
    kelweb_save_put(Slot(number_, ".time").c_str(), std::to_string(std::time(nullptr)).c_str());
    if (!kelweb_save_put(Slot(number_).c_str(), text_.c_str())) Broke();
  }
  void Broke() {
    if (broken_) return;
    broken_ = true;  // the store is full or shut: said once, played on
    kelweb_save_problem();
  }

  std::ostream stream_;
  std::string text_, pending_;
  std::size_t lastWriteAt_ = 0;
  int number_;
  bool begun_ = false, broken_ = false;
  bool waiting_ = false;  // a new game before its first key
};

// The list of kept games until one is picked that no other tab plays:
// its number (a new game's place when *goOn is false), or 0 for a game
// that is not kept; -1 when the player ended there.
int PickGame(Backend& page, bool readAloud, bool* goOn) {
  *goOn = false;
  std::vector<KeptGame> games = PageGames();
  bool ask = !kelweb_new_asked() && NewestToGoOn(games) != nullptr, busyAsked = false;
  for (;;) {
    const KeptGame* picked = nullptr;
    if (ask) {
      const std::vector<ListedGame> listed = ListedGames(games);
      // For the page's tests: the list shows games other tabs play.
      kelweb_stat("keptElsewhere",
                  static_cast<double>(std::count_if(games.begin(), games.end(),
                                                    [](const KeptGame& g) { return g.busy; })));
      const GameListAnswer answer =
          AskWhichGame(page, {listed, GivesWay(games), games.size() >= kKeptGames, busyAsked,
                              static_cast<std::int64_t>(std::time(nullptr)), readAloud});
      if (answer.kind == GameListAnswer::Quit) return -1;
      if (answer.kind == GameListAnswer::Name) {
        if (answer.name.empty()) {
          kelweb_save_remove(Slot(answer.number, ".name").c_str());
        } else {
          kelweb_save_put(Slot(answer.number, ".name").c_str(), answer.name.c_str());
        }
        games = PageGames();
        busyAsked = false;
        continue;
      }
      for (const KeptGame& g : games) {
        if (answer.kind == GameListAnswer::GoOn && g.number == answer.number) picked = &g;
      }
    }
    const int number = picked ? picked->number : GivesWay(games);
    if (number == 0) return 0;  // every kept game is played in another tab
    if (TakeGame(number)) {
      *goOn = picked != nullptr;
      return number;
    }
    games = PageGames();
    ask = busyAsked = true;
  }
}

}  // namespace

int PlayOnPage(Backend& page, const FrameOptions& options, bool autosave) {
  int number = 0;
  bool goOn = false;
  if (autosave) {
    TakeOverOldSaves();
    number = PickGame(page, options.readAloud, &goOn);
    if (number < 0) return 0;
  }
  Recording rec;
  Command head;
  bool unfit = false;
  if (goOn) {
    std::string why;
    unfit = !ReadRecording(Load(Slot(number)), &rec, &why) ||
            ApplyRecordingHead(rec.text, &head).what == Parsed::Bad;
  }
  if (goOn && !unfit) {
    PageWriter save(number);
    GamePlan plan;
    plan.frame = options;
    plan.frame.speed = head.speed;
    plan.frame.oldSpeed = head.oldSpeed;
    plan.frame.inputRules = head.inputRules;
    plan.start.skipIntro = head.skipIntro;
    plan.kept = rec;
    plan.startOfDay = head.startOfDay;
    plan.keep = true;
    // The trace holds one replay: the one that is played on.
    plan.onChanged = [](std::string_view) { kelweb_trace_restart(); };
    const GameOutcome outcome = PlayOn(page, plan, &save);
    if (!outcome.unfit) return outcome.end.code;
    kelweb_trace_restart();
    unfit = true;
  }
  if (unfit && !SayRecordingUnfit(page, options.readAloud)) return 0;
  // A game that plays nowhere as recorded is not offered again: the new
  // one takes its place at its first key.
  PageWriter save(number);
  GamePlan plan;
  plan.frame = options;
  plan.keep = number != 0;
  if (number) {
    Command asPlayed;
    asPlayed.speed = plan.frame.speed;
    asPlayed.oldSpeed = plan.frame.oldSpeed;
    plan.head =
        RecordingHead(KELMORO_VERSION, page.StartOfDay(), asPlayed, &plan.frame.recordedStartOfDay);
  }
  return PlayOn(page, plan, number ? &save : nullptr).end.code;
}

}  // namespace kel
