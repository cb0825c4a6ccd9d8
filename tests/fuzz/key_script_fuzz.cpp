// The key-script parser on any text: it never crashes, and every key it
// accepts is a key the keyboard could give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<kel::ScriptItem> items;
  kel::ScriptError error;
  const bool ok = kel::ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size),
                                      &items, &error);
  if (!ok && (error.line < 1 || error.message.empty())) std::abort();
  for (const kel::ScriptItem& item : items) {
    if (item.IsWait()) continue;
    if (item.key.code == 0 && item.key.scan == 0) std::abort();
    if (item.key.code != 0 && item.key.code < 32 && item.key.code != 8 && item.key.code != 9 &&
        item.key.code != 13 && item.key.code != 27) {
      std::abort();
    }
  }
  return 0;
}
