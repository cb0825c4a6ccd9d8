#include "game/offstage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "frame/backend.h"
#include "frame/frame.h"
#include "frame/services.h"
#include "intro/intro.h"
#include "stage/figures.h"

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

namespace {

// The figure as the rooms draw it, and the box around its pixels.
struct HeroFigure {
  Screen screen;
  int x0, y0, x1, y1;  // x1 < 0: nothing drawn
};

HeroFigure DrawHero() {
  Offstage offstage;
  BeginFrame(offstage, FrameOptions{});
  DrawDino(50, 100);
  HeroFigure f{CurrentScreen(), 0, 0, -1, -1};
  EndFrame();
  f.x0 = f.screen.width, f.y0 = f.screen.height;
  for (int y = 0; y < f.screen.height; ++y) {
    for (int x = 0; x < f.screen.width; ++x) {
      if (f.screen.Pixel(x, y) == 0) continue;
      f.x0 = std::min(f.x0, x), f.x1 = std::max(f.x1, x);
      f.y0 = std::min(f.y0, y), f.y1 = std::max(f.y1, y);
    }
  }
  return f;
}

// Screen pixels are 1.2 times as high as wide on the 4:3 screen; the
// figure fills 80 % of the icon.
constexpr double kPixelAspect = 1.2;
constexpr double kInner = 0.8;

}  // namespace

std::vector<std::uint32_t> HeroIcon(int size) {
  const HeroFigure hero = DrawHero();
  const Screen& screen = hero.screen;
  const int x0 = hero.x0, y0 = hero.y0, x1 = hero.x1, y1 = hero.y1;
  std::vector<std::uint32_t> icon(std::size_t(size) * size, 0);
  if (x1 < 0 || size <= 0) return icon;

  // A rounded black square, the figure inside a margin.
  const double radius = size / 6.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = std::max({radius - (x + 0.5), (x + 0.5) - (size - radius), 0.0});
      const double dy = std::max({radius - (y + 0.5), (y + 0.5) - (size - radius), 0.0});
      if (dx * dx + dy * dy <= radius * radius) icon[std::size_t(y) * size + x] = 0xFF000000;
    }
  }
  const double fw = x1 - x0 + 1, fh = (y1 - y0 + 1) * kPixelAspect;
  const double inner = size * kInner;
  const double k = inner / std::max(fw, fh);  // icon pixels per figure pixel across
  const int left = int(std::lround((size - fw * k) / 2));
  const int top = int(std::lround((size - fh * k) / 2));
  // An icon pixel is lit when any figure pixel under it is, so lines stay
  // whole however small the icon.
  for (int y = 0; y < int(std::ceil(fh * k)); ++y) {
    const int sy0 = y0 + int(std::floor(y / (kPixelAspect * k)));
    const int sy1 = std::min(y1, y0 + int(std::ceil((y + 1) / (kPixelAspect * k))) - 1);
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

std::string HeroIconSvg() {
  const HeroFigure hero = DrawHero();
  constexpr double kSize = 100;
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n"
      "<rect width=\"100\" height=\"100\" rx=\"16.667\" fill=\"#000\"/>\n";
  if (hero.x1 < 0) return svg + "</svg>\n";
  const double fw = hero.x1 - hero.x0 + 1, fh = (hero.y1 - hero.y0 + 1) * kPixelAspect;
  const double k = kSize * kInner / std::max(fw, fh);
  const double left = (kSize - fw * k) / 2, top = (kSize - fh * k) / 2;
  // One rectangle per run of lit pixels in a row.
  char buf[96];
  svg += "<path fill=\"#fff\" d=\"";
  for (int y = hero.y0; y <= hero.y1; ++y) {
    for (int x = hero.x0; x <= hero.x1; ++x) {
      if (hero.screen.Pixel(x, y) == 0) continue;
      int end = x;
      while (end + 1 <= hero.x1 && hero.screen.Pixel(end + 1, y) != 0) ++end;
      std::snprintf(buf, sizeof buf, "M%.3f %.3fh%.3fv%.3fh-%.3fz", left + (x - hero.x0) * k,
                    top + (y - hero.y0) * kPixelAspect * k, (end - x + 1) * k, kPixelAspect * k,
                    (end - x + 1) * k);
      svg += buf;
      x = end;
    }
  }
  return svg + "\"/>\n</svg>\n";
}

}  // namespace kel
