#include "platform/png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace kel {
namespace {

// Writes h rows of w pixels; row(y) gives the bytes of row y.
template <typename Row>
bool WriteRows(const std::string& path, int w, int h, int colourType, Row row) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, w, h, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const Screen& screen, const std::string& path, bool blinkOff) {
  const std::vector<Rgb> rgb = screen.Render(blinkOff);
  const int w = screen.ImageWidth(), h = screen.ImageHeight();
  return WriteRows(path, w, h, PNG_COLOR_TYPE_RGB, [&](int y) {
    return reinterpret_cast<png_const_bytep>(&rgb[std::size_t(y) * w]);
  });
}

bool WriteArgbPng(const std::vector<std::uint32_t>& argb, int w, int h, const std::string& path) {
  if (argb.size() != std::size_t(w) * std::size_t(h)) return false;
  std::vector<unsigned char> rgba(argb.size() * 4);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    rgba[4 * i + 0] = static_cast<unsigned char>(argb[i] >> 16);
    rgba[4 * i + 1] = static_cast<unsigned char>(argb[i] >> 8);
    rgba[4 * i + 2] = static_cast<unsigned char>(argb[i]);
    rgba[4 * i + 3] = static_cast<unsigned char>(argb[i] >> 24);
  }
  return WriteRows(path, w, h, PNG_COLOR_TYPE_RGBA,
                   [&](int y) { return &rgba[std::size_t(y) * std::size_t(w) * 4]; });
}

}  // namespace kel
