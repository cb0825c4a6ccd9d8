// Typed numbers and fields: the bytes are typed as keys, each line ended
// with Enter; InputNumber and InputText either take a line or refuse it
// and ask again, and never crash or hang.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frame/frame.h"
#include "frame/services.h"
#include "platform/headless/headless_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<kel::ScriptItem> keys;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == '\n') {
      keys.push_back({kel::Key{13, 0}});
    } else if (b == 0xFF) {
      keys.push_back({kel::Key{0, 72}});  // a key without a character
    } else {
      keys.push_back({kel::Key{b == 0 ? std::uint8_t(' ') : b, 0}});
    }
  }
  keys.push_back({kel::Key{13, 0}});
  kel::HeadlessBackend backend(std::move(keys), {});
  kel::FrameOptions options;
  kel::BeginFrame(backend, options);
  kel::SetScreenMode(kel::Text80);
  try {
    for (;;) {
      const double v = kel::InputNumber("Anzahl Leben");
      if (!std::isfinite(v)) std::abort();
      kel::InputText("");
    }
  } catch (const kel::ProgramEnd&) {
  }
  kel::EndFrame();
  return 0;
}
