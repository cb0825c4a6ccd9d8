// The game on a web page: one run after the other on the same backend
// kind, with the page's options (?fast=N, ?speed=F, ?trace=1,
// ?noautosave=1), each game kept in the browser as it is played.
#include <emscripten.h>

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "frame/frame.h"
#include "frame/speech.h"
#include "game/run_game.h"
#include "launch/page_autosave.h"
#include "options/options.h"
#include "platform/web/web_backend.h"

extern "C" {
double kelweb_option(const char* name);
void kelweb_trace(const char* line);
void kelweb_install();
int kelweb_restart_asked();
}

namespace {

kel::WebBackend* current = nullptr;

// Trace lines go to the page (window.kelmoro.trace), one at a time.
class PageTrace : public std::streambuf {
 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    if (c == '\n') {
      kelweb_trace(line_.c_str());
      line_.clear();
    } else {
      line_.push_back(static_cast<char>(c));
    }
    return c;
  }

 private:
  std::string line_;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int kelweb_keydown(const char* key, int modifiers, int repeat) {
  return current && current->KeyDown(key, modifiers, repeat != 0) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void kelweb_keyup(const char* key) {
  if (current) current->KeyUp(key);
}

extern "C" EMSCRIPTEN_KEEPALIVE void kelweb_click(int x, int y) {
  if (current) current->Click(x, y);
}

extern "C" EMSCRIPTEN_KEEPALIVE void kelweb_point(int x, int y) {
  if (current) current->Point(x, y);
}

extern "C" EMSCRIPTEN_KEEPALIVE void kelweb_blur() {
  if (current) current->Blurred();
}

extern "C" EMSCRIPTEN_KEEPALIVE void kelweb_toggle_mute() {
  if (current) current->ToggleMute();
}

// The page's "Vorlesen" (its button, F8, the choice it remembers); off
// stops what is being said or waits to be.
extern "C" EMSCRIPTEN_KEEPALIVE void kelweb_read_aloud(int on) {
  kel::SetReadingAloud(on != 0);
  if (!on && current) current->Hush();
}

int main() {
  kelweb_install();
  kel::WebOptions web;
  if (const double fast = kelweb_option("fast"); fast >= 1 && fast <= 1000) web.fast = fast;
  kel::FrameOptions frame;
  if (const double speed = kelweb_option("speed");
      speed >= kel::kSpeedMin && speed <= kel::kSpeedMax) {
    frame.speed = speed;
  }
  PageTrace traceBuffer;
  std::ostream trace(&traceBuffer);
  if (kelweb_option("trace") != 0) frame.trace = &trace;
  web.keptGames = kelweb_option("noautosave") == 0;

  for (;;) {
    // The page's "Vorlesen" as it stands when a run starts.
    frame.readAloud = kelweb_option("readAloud") != 0;
    auto backend = std::make_unique<kel::WebBackend>(web);
    current = backend.get();
    kel::PlayOnPage(*backend, frame, web.keptGames);
    // The page offers another run; the key handler has nothing to do.
    current = nullptr;
    while (!kelweb_restart_asked()) emscripten_sleep(50);
  }
}
