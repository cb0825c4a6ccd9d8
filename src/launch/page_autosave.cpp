#include "launch/page_autosave.h"

#include <emscripten.h>

#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>

#include "game/resume.h"
#include "launch/continue_flow.h"
#include "options/options.h"
#include "platform/replay/recording.h"

extern "C" {
// The page's store: "autosave", "prev" and "finished" (kelmoro_web.js).
char* kelweb_save_get(const char* slot);  // malloc'd, or null
int kelweb_save_put(const char* slot, const char* text);
int kelweb_save_move(const char* from, const char* to);  // 0: the store is full or shut
void kelweb_save_problem();
}

namespace kel {
namespace {

std::string Load(const char* slot) {
  char* text = kelweb_save_get(slot);
  if (!text) return {};
  std::string s(text);
  std::free(text);
  return s;
}

// Reads as a recording without a single key: no game to offer or to keep.
bool EmptyGame(const std::string& text) {
  Recording rec;
  std::string why;
  return ReadRecording(text, &rec, &why) && !rec.HasKeys();
}

// The page's store as the kept game's writer: the autosave, written
// through at every flush (the frame flushes once a key). A full store is
// said once and loses nothing: the game kept before stays as it was.
class PageWriter : public GameWriter, private std::streambuf {
 public:
  PageWriter() : stream_(this) {}

  std::ostream& Begin(const std::string& text, bool goesOn) override {
    begun_ = true;
    // A new game: the one before it is kept one step back, unless it is no
    // game at all.
    if (!goesOn) {
      const std::string before = Load("autosave");
      if (!before.empty() && !EmptyGame(before) && !kelweb_save_move("autosave", "prev")) {
        Broke();
      }
    }
    text_ = text;
    Put();
    return stream_;
  }

  void End(Ending how) override {
    if (!begun_ || broken_) return;
    if (EmptyGame(text_)) {
      text_.clear();  // not a key pressed: nothing to offer next time
      Put();
    } else if (how == Ending::Finished) {
      if (!kelweb_save_move("autosave", "finished")) Broke();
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
    if (!broken_ && !kelweb_save_put("autosave", text_.c_str())) Broke();
  }
  void Broke() {
    if (broken_) return;
    broken_ = true;  // the store is full or shut: said once, played on
    kelweb_save_problem();
  }

  std::ostream stream_;
  std::string text_, pending_;
  std::size_t lastWriteAt_ = 0;
  bool begun_ = false, broken_ = false;
};

}  // namespace

int PlayOnPage(Backend& page, const FrameOptions& options, bool autosave) {
  const std::string saved = autosave ? Load("autosave") : std::string();
  Recording rec;
  Command head;
  bool unfit = false, continuing = false;
  std::string why;
  const bool reads = !saved.empty() && ReadRecording(saved, &rec, &why);
  // A game without a key is not offered.
  if (!saved.empty() && !(reads && !rec.HasKeys())) {
    switch (AskToContinue(page)) {
      case ResumeAnswer::Continue:
        unfit = !reads || ApplyRecordingHead(rec.text, &head).what == Parsed::Bad;
        continuing = !unfit;
        break;
      case ResumeAnswer::NewGame:
        break;
      case ResumeAnswer::Quit:
        return 0;
    }
  }
  PageWriter save;
  if (continuing) {
    GamePlan plan;
    plan.frame = options;
    plan.frame.speed = head.speed;
    plan.frame.oldSpeed = head.oldSpeed;
    plan.frame.inputRules = head.inputRules;
    plan.start.skipIntro = head.skipIntro;
    plan.kept = rec;
    plan.startOfDay = head.startOfDay;
    plan.keep = true;
    const GameOutcome outcome = PlayOn(page, plan, &save);
    if (!outcome.unfit) return outcome.end.code;
    unfit = true;
  }
  if (unfit && !SayRecordingUnfit(page)) return 0;
  GamePlan plan;
  plan.frame = options;
  plan.keep = autosave;
  if (autosave) {
    Command asPlayed;
    asPlayed.speed = plan.frame.speed;
    asPlayed.oldSpeed = plan.frame.oldSpeed;
    plan.head =
        RecordingHead(KELMORO_VERSION, page.StartOfDay(), asPlayed, &plan.frame.recordedStartOfDay);
  }
  return PlayOn(page, plan, autosave ? &save : nullptr).end.code;
}

}  // namespace kel
