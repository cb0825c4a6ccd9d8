// The install icons: the hero's own line figure, drawn by the game's code,
// as kelmoro-SIZE.png for each size given.
//   make_icons OUTDIR SIZE...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/offstage.h"
#include "platform/png.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icons OUTDIR SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const std::string path = std::string(argv[1]) + "/kelmoro-" + argv[i] + ".png";
    if (size < 16 || size > 512 || !kel::WriteArgbPng(kel::HeroIcon(size), size, size, path)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
