#include "launch/page_autosave.h"

#include <emscripten.h>

#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>

#include "game/resume.h"
#include "game/run_game.h"
#include "options/options.h"
#include "platform/replay/recording.h"
#include "platform/replay/replay_backend.h"

extern "C" {
// The page's store: "autosave", "prev" and "finished" (kelmoro_web.js).
char* kelweb_save_get(const char* slot);  // malloc'd, or null
int kelweb_save_put(const char* slot, const char* text);
void kelweb_save_move(const char* from, const char* to);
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

// The autosave, written through to the store at every flush (the frame
// flushes once a key); the last write can be taken back.
class PageSave : public std::streambuf {
 public:
  PageSave() : stream_(this) {}
  std::ostream& Stream() { return stream_; }
  void Begin(const std::string& text) {
    text_ = text;
    Put();
  }
  void TakeBackLastWrite() {
    text_.resize(lastWriteAt_);
    Put();
  }

 protected:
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

 private:
  void Put() {
    if (broken_) return;
    if (!kelweb_save_put("autosave", text_.c_str())) {
      broken_ = true;  // the store is full or shut: said once, played on
      kelweb_save_problem();
    }
  }
  std::ostream stream_;
  std::string text_, pending_;
  std::size_t lastWriteAt_ = 0;
  bool broken_ = false;
};

// After a game: one played to its end is put away, one ended with "ENDE"
// loses that key, so it goes on before it.
void Kept(const ReplayBackend& run, int code, PageSave& save) {
  if (!run.Live() || run.Quit() || code != 0) return;
  if (CurrentRoomName() == "Finale") {
    kelweb_save_move("autosave", "finished");
  } else {
    save.TakeBackLastWrite();
  }
}

}  // namespace

int PlayOnPage(Backend& page, const FrameOptions& options, bool autosave) {
  const std::string saved = autosave ? Load("autosave") : std::string();
  Recording rec;
  Command head;
  bool unfit = false;
  if (!saved.empty()) {
    switch (AskToContinue(page)) {
      case ResumeAnswer::Continue: {
        std::string why;
        unfit = ReadRecording(saved, KELMORO_VERSION, &rec, &why) != RecordingCheck::Fine ||
                ApplyRecordingHead(rec.text, &head).what == Parsed::Bad;
        break;
      }
      case ResumeAnswer::NewGame:
        kelweb_save_move("autosave", "prev");
        break;
      case ResumeAnswer::Quit:
        return 0;
    }
  }
  PageSave save;
  if (!unfit && !rec.items.empty()) {
    FrameOptions frame = options;
    frame.speed = head.speed;
    frame.oldSpeed = head.oldSpeed;
    frame.recordedStartOfDay = head.startOfDay;
    GameStart start;
    start.skipIntro = head.skipIntro;
    ReplayOptions replay;
    replay.startOfDay = head.startOfDay;
    replay.endsInLine = rec.endsInLine;
    replay.onLive = [&](const VirtualClock& clock) {
      save.Begin(rec.text);
      ContinueRecording(&save.Stream(), clock);
    };
    ReplayBackend run(page, rec.items, replay);
    const int code = RunGame(run, frame, nullptr, start);
    if (!run.Failed()) {
      Kept(run, code, save);
      return code;
    }
    unfit = true;
  }
  if (unfit) {
    if (!SayRecordingUnfit(page)) return 0;
    kelweb_save_move("autosave", "prev");
  }
  FrameOptions frame = options;
  if (autosave) {
    Command asPlayed;
    asPlayed.speed = frame.speed;
    asPlayed.oldSpeed = frame.oldSpeed;
    save.Begin(
        RecordingHead(KELMORO_VERSION, page.StartOfDay(), asPlayed, &frame.recordedStartOfDay));
    frame.record = &save.Stream();
  }
  ReplayBackend run(page, {}, {});
  const int code = RunGame(run, frame);
  if (autosave) Kept(run, code, save);
  return code;
}

}  // namespace kel
