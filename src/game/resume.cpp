#include "game/resume.h"

#include <cctype>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/services.h"

namespace kel {
namespace {

constexpr std::string_view kQuestion = "Weiterspielen, wo du aufgehört hast? (J/N)"_t;
constexpr std::string_view kYes = "J = Ja, weiter, wo du warst";
constexpr std::string_view kNo = "N = Nein, ein ganz neues Spiel";
constexpr std::string_view kUnfit =
    "Dieser Spielstand paßt nicht zu dieser Version. Neues Spiel."_t;
constexpr std::string_view kGoOn = "Weiter mit einer Taste";

// Centred on a text row; the hot-key letter at the start in yellow.
void Centred(int row, std::string_view cp437, int colour, bool hotKey) {
  const std::string text(cp437);
  Locate(row, 41 - Length(text) / 2);
  if (hotKey) {
    SetColor(14);
    PrintInline(text.substr(0, 1));
    SetColor(colour);
    PrintInline(text.substr(1));
  } else {
    SetColor(colour);
    PrintInline(text);
  }
}

// A click on the centred answer presses its hot key.
void Offered(int row, std::string_view cp437) {
  // The letter as typed without Shift.
  const std::string key(1, static_cast<char>(std::tolower(static_cast<unsigned char>(cp437[0]))));
  OfferKey(row, 41 - Length(cp437) / 2, Length(cp437), key, cp437);
}

// A white double frame on a blue field.
void Frame() {
  constexpr int kLeft = 7, kRight = 74, kTop = 8, kBottom = 17;
  SetColor(15, 1, 1);
  ClearScreen();
  std::string bar;
  for (int i = kLeft + 1; i < kRight; ++i) bar += "═"_t;
  Locate(kTop, kLeft);
  PrintInline(std::string("╔"_t) + bar + std::string("╗"_t));
  for (int row = kTop + 1; row < kBottom; ++row) {
    Locate(row, kLeft);
    PrintInline(std::string("║"_t));
    Locate(row, kRight);
    PrintInline(std::string("║"_t));
  }
  Locate(kBottom, kLeft);
  PrintInline(std::string("╚"_t) + bar + std::string("╝"_t));
}

// Runs `scene` on its own frame: nothing of it reaches a trace or a
// recording. False when the window was closed.
template <typename Scene>
bool OnItsOwn(Backend& backend, Scene scene) {
  BeginFrame(backend, FrameOptions{});
  bool open = true;
  try {
    scene();
  } catch (const ProgramEnd&) {
    open = false;
  }
  EndFrame();
  return open;
}

}  // namespace

ResumeAnswer AskToContinue(Backend& backend) {
  ResumeAnswer answer = ResumeAnswer::Quit;
  const bool open = OnItsOwn(backend, [&] {
    Frame();
    Centred(11, kQuestion, 15, false);
    Centred(13, kYes, 15, true);
    Centred(14, kNo, 15, true);
    for (;;) {
      Offered(13, kYes);
      Offered(14, kNo);
      const std::string key = ToUpper(WaitKey());
      if (key == std::string(1, '\0')) WaitKey();  // a key without a character
      if (key == "J") return void(answer = ResumeAnswer::Continue);
      if (key == "N") return void(answer = ResumeAnswer::NewGame);
    }
  });
  return open ? answer : ResumeAnswer::Quit;
}

bool SayRecordingUnfit(Backend& backend) { return SayNewGame(backend, kUnfit); }

bool SayNewGame(Backend& backend, std::string_view why) {
  return OnItsOwn(backend, [why] {
    Frame();
    Centred(11, why.substr(0, 64), 14, false);
    Centred(14, kGoOn, 15, false);
    GoOnWithAnyKey();
    const std::string key = WaitKey();
    if (key == std::string(1, '\0')) WaitKey();
  });
}

}  // namespace kel
