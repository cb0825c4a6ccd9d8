#include "pc/word_processor.h"

#include <string>

#include "frame/game_state.h"
#include "frame/present.h"
#include "frame/services.h"
#include "frame/speech.h"
#include "frame/text.h"
#include "pc/word_processor_texts.h"

namespace kel::pc {
namespace {

void ShowSecret() {
  for (int n = 1; n <= int(kSecret.size()); ++n) {
    if (n == kSecretPage2) {
      // The prompt keeps its line open while it waits: a line end on the
      // bottom row would scroll page 1's heading away before it is read.
      {
        const NotSpokenAsPrinted quiet;
        Speak(Voice::Pc, kReadOn);
        PrintInline(kReadOn);
      }
      WaitAnyKey();
      PrintText("");
    }
    PrintText(kSecret[n - 1]);
  }
}

void PrintNewspaper() {
  PrintText(kTooBig);
  PrintText(kPressKey);
  WaitAnyKey();
  PlayMusic(kPrinterTune);
  PrintText(kPrinted);
  game.hasMagazine = 1;
  SetColor(15);
}

}  // namespace

void WumbliWord() {
  PrintText(kTitle);
  PrintText(kWhichFile);
  PrintText(kTwoFiles);
  const std::string name = ToUpper(InputText(""));
  if (name == kSecretName) {
    ShowSecret();
  } else if (name == kNewspaperName) {
    PrintNewspaper();
  } else {
    PrintText(kNoSuchFile);
  }
}

}  // namespace kel::pc
