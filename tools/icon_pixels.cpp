// The hero's icon for the web page, where no PNG library is at hand: raw
// ARGB pixels (little-endian 32-bit words, row by row) for web/make_page.py.
//   icon_pixels SIZE OUTFILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/offstage.h"

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 16 || size > 512) {
    std::fprintf(stderr, "usage: icon_pixels SIZE(16-512) OUTFILE\n");
    return 2;
  }
  const std::vector<std::uint32_t> icon = kel::HeroIcon(size);
  std::FILE* out = std::fopen(argv[2], "wb");
  bool ok = out != nullptr;
  if (out) {
    ok = std::fwrite(icon.data(), 4, icon.size(), out) == icon.size();
    ok = std::fclose(out) == 0 && ok;
  }
  if (!ok) {
    std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
