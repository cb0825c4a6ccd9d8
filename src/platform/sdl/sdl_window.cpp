/*
 * Owns the SDL window and paints the game's screen into it on the CPU. Open picks the video driver
 * and the window's size; Draw then fits the picture to the surface, scales it and copies it out,
 * repainting the surroundings only when they changed. Draw also records where the picture and the
 * help corner lie, and ImagePoint and InCorner answer from that record, so they describe the last
 * picture drawn. Close undoes whatever part of Open succeeded.
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/help_corner.h"

namespace kel {
namespace {

constexpr const char* kTitle = "Kelmoro in FLONKAR World";
constexpr const char* kHeadlessHint = "; use --headless --keys FILE to run without a window";

// Fills `area` but for `hole` inside it.
void FillAround(SDL_Surface* surface, const SDL_Rect& area, const SDL_Rect& hole, Uint32 colour) {
  // The bands above and below take the full width, those left and right only the height of the
  // hole, so no pixel is filled twice. A band is empty where the hole touches the edge of the
  // area.
  const SDL_Rect bands[] = {
      {area.x, area.y, area.w, hole.y - area.y},
      {area.x, hole.y + hole.h, area.w, area.y + area.h - hole.y - hole.h},
      {area.x, hole.y, hole.x - area.x, hole.h},
      {hole.x + hole.w, hole.y, area.x + area.w - hole.x - hole.w, hole.h},
  };
  for (const SDL_Rect& band : bands) {
    if (band.w > 0 && band.h > 0) SDL_FillRect(surface, &band, colour);
  }
}

}  // namespace

bool SdlWindow::Open(const WindowLook& look, std::string* error) {
  look_ = look;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  const bool x11 = display && *display, onWayland = wayland && *wayland;
  // A driver named in SDL_VIDEODRIVER is left to SDL, without the check for a display and without
  // the hint below.
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); !chosen || !*chosen) {
    if (!x11 && !onWayland) {
      *error = std::string("no display: DISPLAY is not set") + kHeadlessHint;
      return false;
    }
    // Only a real display: SDL would otherwise fall back to drawing
    // nowhere.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && onWayland ? "x11,wayland" : x11 ? "x11" : "wayland");
  }
  // The picture is small: it is scaled on the CPU straight into the
  // window's own buffer, which starts fast and keeps little memory.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Kelmoro");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot open the display (DISPLAY=") + (display ? display : "") +
             "): " + SDL_GetError() + kHeadlessHint;
    return false;
  }
  // Set before the window exists, so that Close shuts the video down even if a later step fails.
  videoUp_ = true;

  const int fw = kFrameUnitsW, fh = FrameUnitsH(look.aspect);
  // These bounds stand if SDL cannot tell the real ones.
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  int w = 0, h = 0;
  if (look.scale > 0) {
    // Whole multiples only: a display 2.7 units wide and 3.1 high fits scale 2. Scale 1 is used
    // even on a display too small for it.
    const int fits = std::max(1, std::min(usable.w / fw, usable.h / fh));
    int scale = look.scale;
    if (scale > fits) {
      std::fprintf(stderr, "kelmoro: --scale %d does not fit the display (%dx%d); using %d\n",
                   scale, usable.w, usable.h, fits);
      scale = fits;
    }
    w = scale * fw;
    h = scale * fh;
  } else if (look.width > 0 && look.height > 0) {
    // The upper bound is raised to the smallest size where the display is smaller than that, as
    // std::clamp needs bounds in order.
    w = std::clamp(look.width, fw, std::max(fw, usable.w));
    h = std::clamp(look.height, fh, std::max(fh, usable.h));
  } else {
    // The largest whole scale that leaves room on the desktop.
    int scale = 1;
    while ((scale + 1) * fw <= usable.w * 9 / 10 && (scale + 1) * fh <= usable.h * 9 / 10) ++scale;
    w = scale * fw;
    h = scale * fh;
  }
  SDL_DisplayMode mode;
  // In seconds: 60 Hz gives about 0.0167. A rate of 0 means unknown and leaves the interval as it
  // was.
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
    frameInterval_ = 1.0 / mode.refresh_rate;
  }
  // Kept also when starting in fullscreen, so that ToggleFullscreen has a size to go back to.
  windowedW_ = w, windowedH_ = h;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (look.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError() + kHeadlessHint;
    return false;
  }
  SDL_SetWindowMinimumSize(window_, fw, fh);
  // The icon is used only if it has exactly one 32-bit pixel for each place in the square, since
  // the surface below reads iconSize rows of iconSize * 4 bytes.
  if (look.iconSize > 0 &&
      look.icon.size() == std::size_t(look.iconSize) * std::size_t(look.iconSize)) {
    // This surface borrows the pixels of look_.icon. SDL makes its own copy for the window, so the
    // surface can be freed at once.
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(look_.icon.data(), look.iconSize, look.iconSize, 32,
                                               look.iconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  }
  if (look.fullscreen) ShowPointer(false);
  // Typed characters arrive as text events only while text input is on.
  SDL_StartTextInput();
  return true;
}

void SdlWindow::Close() {
  // The cursors go before the video system they belong to. Each member is reset, so a second Close
  // does nothing.
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
  hand_ = arrow_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoUp_ = false;
}

void SdlWindow::Draw(const Screen& screen, bool blinkOff, std::span<const Banner> banners,
                     CornerLook corner) {
  // Fetched anew for each picture, because resizing the window makes the old surface invalid.
  SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!surface || surface->w <= 0 || surface->h <= 0) return;
  const Layout l = FitPicture(surface->w, surface->h, look_.aspect, look_.scaling);
  // The low four bits choose one of 16 palette entries; outside the 80-column text mode the border
  // is 0.
  const int border = screen.mode == Text80 ? screen.border & 15 : 0;
  const SDL_Rect frame{l.frame.x, l.frame.y, l.frame.w, l.frame.h};
  const SDL_Rect picture{l.picture.x, l.picture.y, l.picture.w, l.picture.h};
  // Around the picture only when that changed: the window's size, the
  // text screen's border colour, an expose.
  // The help corner lies there too.
  const bool whole = whole_ || border != lastBorder_ || corner != lastCorner_ ||
                     std::memcmp(&l, &last_, sizeof l) != 0;
  // Leaving here keeps whole_ and the last_ values as they were, so a repaint that was due is
  // still due at the next Draw.
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (whole) {
    const Rgb b = kPalette[border];
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect outer{0, 0, surface->w, surface->h};
    // A coloured border fills the frame around the picture, with black beyond the frame. With
    // border 0 both parts are black and are filled as one.
    if (border) {
      FillAround(surface, outer, frame, black);
      FillAround(surface, frame, picture, SDL_MapRGB(surface->format, b.r, b.g, b.b));
    } else {
      FillAround(surface, outer, picture, black);
    }
    // InCorner tests against this place; the empty rectangle of a hidden corner makes it answer
    // false.
    corner_ = corner == CornerLook::Hidden ? Rect{} : HelpCornerPlace(l, surface->w, surface->h);
    for (const Fill& f : HelpCornerDrawing(corner_.w, corner == CornerLook::Lit)) {
      const Rgb& c = kPalette[f.colour];
      SDL_Rect r{corner_.x + f.r.x, corner_.y + f.r.y, f.r.w, f.r.h};
      SDL_FillRect(surface, &r, SDL_MapRGB(surface->format, c.r, c.g, c.b));
    }
  }
  // The banners are painted at the image's own size, before scaling, so they grow with the
  // picture.
  PackPicture(screen, blinkOff, &native_);
  PaintBanners(
      banners, native_.data(), screen.ImageWidth(), screen.ImageHeight(), screen.ImageWidth(),
      [](const Rgb& c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b; });
  const SDL_PixelFormat* f = surface->format;
  // The scaler writes 0xRRGGBB words and takes its row length in pixels, so it can write straight
  // into the surface only if the colour masks agree and a row is a whole number of 4-byte pixels.
  const bool xrgb = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 &&
                    f->Bmask == 0xFF && surface->pitch % 4 == 0;
  auto* at = static_cast<std::uint8_t*>(surface->pixels) + std::size_t(picture.y) * surface->pitch +
             std::size_t(picture.x) * f->BytesPerPixel;
  if (xrgb) {
    scaler_.Scale(native_.data(), screen.ImageWidth(), screen.ImageHeight(),
                  reinterpret_cast<std::uint32_t*>(at), picture.w, picture.h, surface->pitch / 4,
                  look_.scaling);
  } else {
    // Any other surface format takes a detour: scale into a buffer with tightly packed rows, then
    // let SDL convert that to the surface's format.
    scaled_.resize(std::size_t(picture.w) * picture.h);
    scaler_.Scale(native_.data(), screen.ImageWidth(), screen.ImageHeight(), scaled_.data(),
                  picture.w, picture.h, picture.w, look_.scaling);
    SDL_ConvertPixels(picture.w, picture.h, SDL_PIXELFORMAT_RGB888, scaled_.data(), picture.w * 4,
                      f->format, at, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // With nothing changed around the picture, only the picture's rectangle needs to be copied to
  // the window.
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, &picture, 1);
  }
  whole_ = false;
  last_ = l;
  lastBorder_ = border;
  lastCorner_ = corner;
  imageW_ = screen.ImageWidth();
  imageH_ = screen.ImageHeight();
}

// Turns a point in the window into a pixel of the game's image, or returns false outside the
// picture. With a picture 1280 wide starting at x = 100 and an image 320 wide, x = 740 gives 640 *
// 320 / 1280 = 160. The right and lower edges are excluded, so the result stays below the image's
// size; the 64-bit product cannot overflow.
bool SdlWindow::ImagePoint(int x, int y, int* ix, int* iy) const {
  const Rect& p = last_.picture;
  if (imageW_ <= 0 || p.w <= 0 || p.h <= 0) return false;
  if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) return false;
  *ix = int(std::int64_t(x - p.x) * imageW_ / p.w);
  *iy = int(std::int64_t(y - p.y) * imageH_ / p.h);
  return true;
}

bool SdlWindow::InCorner(int x, int y) const {
  const Rect& c = corner_;
  return c.w > 0 && x >= c.x && y >= c.y && x < c.x + c.w && y < c.y + c.h;
}

void SdlWindow::SetHandPointer(bool hand) {
  if (!window_) return;
  // Each cursor is made at its first use and kept until Close. If SDL cannot make one, the pointer
  // stays as it is.
  if (!hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (SDL_Cursor* c = hand ? hand_ : arrow_) SDL_SetCursor(c);
}

void SdlWindow::ShowPointer(bool shown) {
  if (shown == pointerShown_) return;
  pointerShown_ = shown;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlWindow::Fullscreen() const {
  // SDL's desktop fullscreen flag includes the plain fullscreen bit, so either kind of fullscreen
  // counts.
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlWindow::ToggleFullscreen() {
  if (!window_) return false;
  const bool full = !Fullscreen();
  // Read before the switch, since afterwards the window has the desktop's size.
  if (full) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
  SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Without a window manager nothing gives the window its old size back:
  // it would stay as large as the desktop.
  if (!full && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
  ShowPointer(!full);
  return full;
}

void SdlWindow::WindowedSize(int* w, int* h) const {
  *w = *h = 0;
  // In fullscreen, or without a window, the size stays 0 by 0, which tells the caller that there
  // is none to report.
  if (window_ && !Fullscreen()) SDL_GetWindowSize(window_, w, h);
}

void SdlWindow::SetTitleNote(const std::string& note) {
  if (!window_) return;
  // Plain ASCII: SDL drops a title that the C locale cannot convert.
  const std::string title = note.empty() ? kTitle : std::string(kTitle) + " - " + note;
  SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace kel
