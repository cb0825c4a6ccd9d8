#include "pc/word_processor.h"

#include <string>

#include "frame/game.h"
#include "frame/present.h"
#include "frame/services.h"
#include "frame/text.h"
#include "pc/word_processor_texts.h"

namespace kel::pc {
namespace {

void Say(std::string_view utf8) { PrintText(Cp437(utf8)); }

void ShowSecret() {
  for (int n = 1; n <= int(kSecret.size()); ++n) {
    if (n == kSecretPage2) {
      // The prompt keeps its line open while it waits: a line end on the
      // bottom row would scroll page 1's heading away before it is read.
      PrintInline(Cp437(kReadOn));
      WaitOneKey();
      PrintText("");
    }
    Say(kSecret[n - 1]);
  }
}

void PrintNewspaper() {
  Say(kTooBig);
  Say(kPressKey);
  WaitOneKey();
  PlayMusic(kPrinterTune);
  Say(kPrinted);
  game.hasMagazine = 1;
  SetColor(15);
}

}  // namespace

void WumbliWord() {
  Say(kTitle);
  Say(kWhichFile);
  Say(kTwoFiles);
  const std::string name = ToUpper(InputText(""));
  if (name == kSecretName) {
    ShowSecret();
  } else if (name == kNewspaperName) {
    PrintNewspaper();
  } else {
    Say(kNoSuchFile);
  }
}

}  // namespace kel::pc
