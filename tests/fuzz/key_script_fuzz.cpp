// The key-script parser on any text: it never crashes, and every key it
// accepts is written by the recorder so that it reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "frame/key_names.h"
#include "platform/replay/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<kel::ScriptItem> items;
  kel::ScriptError error;
  const bool ok = kel::ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size),
                                      &items, &error);
  if (!ok && (error.line < 1 || error.message.empty())) std::abort();
  for (const kel::ScriptItem& item : items) {
    if (item.IsWait()) continue;
    std::vector<kel::ScriptItem> back;
    if (!kel::ParseKeyScript(kel::KeyName(item.key), &back, &error) || back.size() != 1 ||
        back[0].IsWait() || !(back[0].key == item.key)) {
      std::abort();
    }
  }
  return 0;
}
