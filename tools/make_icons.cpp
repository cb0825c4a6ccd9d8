// The install icons: the hero's own line figure, drawn by the game's code,
// as kelmoro-SIZE.png for each size given and kelmoro.svg for "svg".
//   make_icons OUTDIR SIZE|svg...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/offstage.h"
#include "platform/png.h"

namespace {

bool WriteSvg(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << kel::HeroIconSvg();
  out.close();
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icons OUTDIR SIZE|svg...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "svg") {
      const std::string path = std::string(argv[1]) + "/kelmoro.svg";
      if (!WriteSvg(path)) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
        return 1;
      }
      continue;
    }
    const int size = std::atoi(argv[i]);
    const std::string path = std::string(argv[1]) + "/kelmoro-" + arg + ".png";
    if (size < 16 || size > 512 || !kel::WriteArgbPng(kel::HeroIcon(size), size, size, path)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
