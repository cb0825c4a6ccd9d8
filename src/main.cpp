// kelmoro: the window by default; --headless runs from a key script on a
// virtual clock.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "game/rooms.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr const char* kUsage =
    "Usage: kelmoro [options]\n"
    "  Kelmoro in FLONKAR World: a German adventure with a small dinosaur.\n"
    "\n"
    "Window:\n"
    "  --fullscreen          start in fullscreen (Alt+Enter toggles)\n"
    "  --scale N             integer scale of the picture\n"
    "  --aspect on|off       4:3 picture (default) or square pixels\n"
    "  --mute                no sound\n"
    "  --speed F             scale pauses and drawing pace (2 = half as fast)\n"
    "  Alt+Enter toggles fullscreen; Ctrl+F5 saves a screenshot\n"
    "  (kelmoro-NNN.png in the current directory).\n"
    "\n"
    "Headless (no window, no sound device, virtual clock):\n"
    "  --headless --keys FILE   key script, '-' for standard input\n"
    "  --frames DIR             a PNG each time the game waits for input\n"
    "  --wav FILE               the speaker as 48 kHz mono WAV\n"
    "  --trace FILE             one event per line\n"
    "  --clock HH:MM:SS         time of day at the start (default 12:00:00)\n"
    "\n"
    "  --help, --version\n";

int Bad(const std::string& message) {
  std::cerr << "kelmoro: " << message << "\n(see kelmoro --help)\n";
  return 2;
}

bool ParseClock(const std::string& s, double* out) {
  int h = 0, m = 0, sec = 0;
  char c1 = 0, c2 = 0, extra = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c%d%c", &h, &c1, &m, &c2, &sec, &extra) != 5) return false;
  if (c1 != ':' || c2 != ':' || h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) {
    return false;
  }
  *out = h * 3600.0 + m * 60.0 + sec;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool headless = false;
  std::string keys, frames, wav, trace;
  bool haveKeys = false;
  double startOfDay = 12 * 3600;
  kel::FrameOptions frame;
  kel::WindowOptions window;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "kelmoro " << KELMORO_VERSION << "\n";
      return 0;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--keys") {
      if (!value(&keys)) return Bad("--keys needs a file");
      haveKeys = true;
    } else if (a == "--frames") {
      if (!value(&frames)) return Bad("--frames needs a directory");
    } else if (a == "--wav") {
      if (!value(&wav)) return Bad("--wav needs a file");
    } else if (a == "--trace") {
      if (!value(&trace)) return Bad("--trace needs a file");
    } else if (a == "--clock") {
      if (!value(&v) || !ParseClock(v, &startOfDay)) return Bad("--clock needs HH:MM:SS");
    } else if (a == "--speed") {
      char* end = nullptr;
      if (!value(&v)) return Bad("--speed needs a factor");
      frame.speed = std::strtod(v.c_str(), &end);
      if (end == v.c_str() || *end || !(frame.speed > 0 && frame.speed <= 100)) {
        return Bad("--speed needs a factor above 0");
      }
    } else if (a == "--scale") {
      if (!value(&v)) return Bad("--scale needs a whole number");
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (end == v.c_str() || *end || n < 1 || n > 16) return Bad("--scale needs 1 to 16");
      window.scale = static_cast<int>(n);
    } else if (a == "--aspect") {
      if (!value(&v) || (v != "on" && v != "off")) return Bad("--aspect needs on or off");
      window.aspect = v == "on";
    } else if (a == "--fullscreen") {
      window.fullscreen = true;
    } else if (a == "--mute") {
      window.mute = true;
    } else {
      return Bad("unknown option " + a);
    }
  }

  if (!headless) {
    if (haveKeys || !frames.empty() || !wav.empty() || !trace.empty()) {
      return Bad("--keys, --frames, --wav and --trace go with --headless");
    }
    std::string error;
    auto backend = kel::MakeSdlBackend(window, &error);
    if (!backend) {
      std::cerr << "kelmoro: " << error << "\n";
      return 1;
    }
    return kel::RunGame(*backend, frame);
  }

  if (!haveKeys) return Bad("--headless needs --keys FILE");
  std::string text;
  if (keys == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    std::ifstream in(keys, std::ios::binary);
    if (!in) return Bad("cannot read key script " + keys);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<kel::ScriptItem> items;
  kel::ScriptError err;
  if (!kel::ParseKeyScript(text, &items, &err)) {
    std::cerr << "kelmoro: " << keys << ":" << err.line << ": " << err.message << "\n";
    return 2;
  }
  std::ofstream traceFile;
  if (!trace.empty()) {
    traceFile.open(trace, std::ios::trunc);
    if (!traceFile) return Bad("cannot write trace " + trace);
    frame.trace = &traceFile;
  }
  kel::HeadlessOptions options;
  options.framesDir = frames;
  options.wavPath = wav;
  options.startOfDay = startOfDay;
  kel::HeadlessBackend backend(std::move(items), options);
  std::string message;
  const int code = kel::RunGame(backend, frame, &message);
  if (!message.empty()) std::cerr << "kelmoro: " << message << "\n";
  if (!backend.Problem().empty()) {
    std::cerr << "kelmoro: " << backend.Problem() << "\n";
    return code == 0 ? 1 : code;
  }
  return code;
}
