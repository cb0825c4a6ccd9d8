// The shell's lookup on any line in every directory: it never crashes, and
// only the lines of a directory's own table do anything there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pc/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  for (kel::pc::Directory d : {kel::pc::Directory::Root, kel::pc::Directory::Dos,
                               kel::pc::Directory::Flatzo, kel::pc::Directory::Wword}) {
    const kel::pc::Effect e = kel::pc::Lookup(d, line);
    if (e.action == kel::pc::Action::NotFound) continue;
    // An accepted line is never empty, never padded and has no lower case.
    if (line.empty() || line.front() == ' ' || line.back() == ' ') std::abort();
    for (char c : line) {
      if (c >= 'a' && c <= 'z') std::abort();
    }
  }
  return 0;
}
