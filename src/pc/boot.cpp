#include "pc/boot.h"

#include "frame/services.h"
#include "frame/speech.h"
#include "frame/text.h"
#include "pc/boot_texts.h"

namespace kel::pc {

void ColdStart() {
  // Nothing typed before the PC was switched off is recalled.
  ForgetLines({"shell", PromptInput("")});
  SetColor(15);
  PrintText(kFirmware);
  Locate(3, 8);
  PrintText(kMemoryOkay);
  // Each value is at least as wide as the one before, so none leaves digits behind.
  float memory = kMemoryFirst;
  for (int i = 0; i < kMemoryDisplays; ++i) {
    Locate(3, 1);
    PrintNumber(memory);
    Pause(1000);
    memory *= 2;
  }
  Locate(4, 2);
  PrintText(kSystemStart);
}

void RunAutoexec() {
  Locate(6, 2);
  PrintInline(kMemoryDriver);
  // Colour 16 blinks black on black: the underscore cannot be seen.
  SetColor(16);
  PrintText("_");
  Pause(100000);
  SetColor(15);
  Locate(6, 47);
  PrintText(kDriverDone);
  Beep();
  // The help text from the version line on is said (the batch lines are not).
  std::string help;
  for (const BootLine& line : kBatchLines) {
    if (line.row >= kHelpFirstRow) help = JoinedSentences(help, line.text);
  }
  Speak(Voice::Pc, JoinedSentences(help, ""));
  for (const BootLine& line : kBatchLines) {
    Locate(line.row, 2);
    PrintText(line.text);
  }
}

}  // namespace kel::pc
