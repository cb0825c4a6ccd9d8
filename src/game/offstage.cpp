#include "game/offstage.h"

#include <algorithm>
#include <cmath>

#include "frame/backend.h"
#include "frame/frame.h"
#include "frame/services.h"
#include "intro/figures.h"
#include "intro/intro.h"

namespace kel {
namespace {

// A virtual clock and a player who presses "1" whenever asked, and gives
// up after many keys so that no scene can hold the run forever.
class Offstage : public Backend {
 public:
  double Now() override { return now_; }
  double StartOfDay() override { return 12 * 3600; }
  void Present(const Screen&, PresentReason) override {}
  void Sleep(double seconds) override { now_ += std::max(0.0, seconds); }
  void Play(std::span<const ToneSegment> segments) override {
    for (const ToneSegment& s : segments) now_ += double(s.samples) / kSampleRate;
  }
  KeyResult WaitKey() override { return Press(); }
  KeyResult PollKey() override { return Press(); }
  void Finish(int) override {}

 private:
  KeyResult Press() {
    if (++keys_ > 10000) return {KeyStatus::Quit};
    return {KeyStatus::Key, Key{'1', 0}};
  }
  double now_ = 0;
  int keys_ = 0;
};

}  // namespace

bool IntroEndState(IntroEnd* out) {
  Offstage offstage;
  BeginFrame(offstage, FrameOptions{});
  bool ended = true;
  try {
    out->next = Intro();
    const Screen& screen = CurrentScreen();
    out->mode = screen.mode;
    out->colour = ForegroundColour();
    out->music = CurrentMusicState();
  } catch (const ProgramEnd&) {
    ended = false;
  }
  EndFrame();
  return ended;
}

std::vector<std::uint32_t> HeroIcon(int size) {
  // The figure as the rooms draw it, and the box around its pixels.
  Offstage offstage;
  BeginFrame(offstage, FrameOptions{});
  DrawDino(50, 100);
  const Screen screen = CurrentScreen();
  EndFrame();
  int x0 = screen.width, y0 = screen.height, x1 = -1, y1 = -1;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (screen.Pixel(x, y) == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  std::vector<std::uint32_t> icon(std::size_t(size) * size, 0);
  if (x1 < 0 || size <= 0) return icon;

  // A rounded black square, the figure inside a margin; its pixels are 1.2
  // times as high as wide, as on the 4:3 screen.
  const double radius = size / 6.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = std::max({radius - (x + 0.5), (x + 0.5) - (size - radius), 0.0});
      const double dy = std::max({radius - (y + 0.5), (y + 0.5) - (size - radius), 0.0});
      if (dx * dx + dy * dy <= radius * radius) icon[std::size_t(y) * size + x] = 0xFF000000;
    }
  }
  const double fw = x1 - x0 + 1, fh = (y1 - y0 + 1) * 1.2;
  const double inner = size * 0.8;
  const double k = inner / std::max(fw, fh);  // icon pixels per figure pixel across
  const int left = int(std::lround((size - fw * k) / 2));
  const int top = int(std::lround((size - fh * k) / 2));
  // An icon pixel is lit when any figure pixel under it is, so lines stay
  // whole however small the icon.
  for (int y = 0; y < int(std::ceil(fh * k)); ++y) {
    const int sy0 = y0 + int(std::floor(y / (1.2 * k)));
    const int sy1 = std::min(y1, y0 + int(std::ceil((y + 1) / (1.2 * k))) - 1);
    for (int x = 0; x < int(std::ceil(fw * k)); ++x) {
      const int sx0 = x0 + int(std::floor(x / k));
      const int sx1 = std::min(x1, x0 + int(std::ceil((x + 1) / k)) - 1);
      bool lit = false;
      for (int sy = sy0; sy <= sy1 && !lit; ++sy) {
        for (int sx = sx0; sx <= sx1 && !lit; ++sx) lit = screen.Pixel(sx, sy) != 0;
      }
      const int ix = left + x, iy = top + y;
      if (lit && ix >= 0 && ix < size && iy >= 0 && iy < size) {
        icon[std::size_t(iy) * size + ix] = 0xFFFFFFFF;
      }
    }
  }
  return icon;
}

}  // namespace kel
