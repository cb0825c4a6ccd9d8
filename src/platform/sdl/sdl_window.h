// The window: its size, icon and title, and the picture scaled into it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/screen.h"
#include "platform/realtime/banner.h"
#include "platform/scaler.h"

namespace kel {

struct WindowLook {
  bool aspect = true;         // 4:3 picture, or square pixels
  int scale = 0;              // a whole scale asked for; 0: the size below or the desktop's
  int width = 0, height = 0;  // a remembered size
  bool fullscreen = false;
  Scaling scaling = Scaling::Sharp;
  std::vector<std::uint32_t> icon;  // ARGB, iconSize squared
  int iconSize = 0;
};

// The help corner's look at a Draw.
enum class CornerLook { Hidden, Shown, Lit };

class SdlWindow {
 public:
  ~SdlWindow() { Close(); }

  // Connects to the display and opens the window; false with a one-line
  // message (naming --headless) when there is no display.
  bool Open(const WindowLook& look, std::string* error);
  void Close();

  // Scales the picture, with the banners over it, into the window and
  // shows it, the help corner beside it.
  void Draw(const Screen& screen, bool blinkOff, std::span<const Banner> banners = {},
            CornerLook corner = CornerLook::Hidden);
  // The next Draw repaints the whole window, not only the picture.
  void Invalidate() { whole_ = true; }
  // Returns the new state.
  bool ToggleFullscreen();
  bool Fullscreen() const;
  // The size outside fullscreen.
  void WindowedSize(int* w, int* h) const;
  // The game's name, and after a dash the note when there is one.
  void SetTitleNote(const std::string& note);
  // The pixel of the picture's image under window point (x, y); false off
  // the picture (or before the first Draw).
  bool ImagePoint(int x, int y, int* ix, int* iy) const;
  // Where the last Draw put the picture, and its image's size.
  const Rect& PictureRect() const { return last_.picture; }
  // Where the last Draw put the help corner (w == 0: nowhere), and whether
  // window point (x, y) is on it.
  const Rect& CornerRect() const { return corner_; }
  bool InCorner(int x, int y) const;
  int ImageWidth() const { return imageW_; }
  // A hand over what can be clicked, else the arrow.
  void SetHandPointer(bool hand);
  // In fullscreen the pointer is hidden but while the mouse is used.
  void ShowPointer(bool shown);
  bool PointerShown() const { return pointerShown_; }
  Uint32 Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }
  double FrameInterval() const { return frameInterval_; }

 private:
  WindowLook look_;
  SDL_Window* window_ = nullptr;
  std::vector<std::uint32_t> native_;
  std::vector<std::uint32_t> scaled_;  // for a window that is not XRGB
  Scaler scaler_;
  double frameInterval_ = 1.0 / 60;
  int windowedW_ = 0, windowedH_ = 0;  // before the last switch to fullscreen
  bool videoUp_ = false;
  // What the last Draw left around the picture.
  bool whole_ = true;
  Layout last_;
  int lastBorder_ = -1;
  CornerLook lastCorner_ = CornerLook::Hidden;
  Rect corner_;
  int imageW_ = 0, imageH_ = 0;  // of the last picture drawn
  bool pointerShown_ = true;
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
};

}  // namespace kel
