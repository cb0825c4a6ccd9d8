/*
 * Writes pictures as 8-bit PNG files through libpng, taking one row at a time from a callback.
 * Both picture functions go through WriteFile, which owns the file and removes it on failure;
 * WritePngTo only encodes into a file that is already open.
 */
#include "platform/png.h"

#include <png.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace kel {
namespace {

// Writes a new file at `path` (close-on-exec); nothing is left of it when a
// write or the close fails.
bool WriteFile(const std::string& path, int w, int h, bool alpha, const PngRow& row, int* error) {
  auto fail = [&](int e) {
    if (error) *error = e;
    return false;
  };
  std::FILE* file = std::fopen(path.c_str(), "wbe");
  if (!file) return fail(errno);
  // Cleared so that a libpng failure without a system error gives 0, not an older number.
  errno = 0;
  const bool wrote = WritePngTo(file, w, h, alpha, row);
  // Kept now, since fclose may change errno.
  const int writeErrno = errno;
  // fclose stands first so that the file is closed even when writing failed.
  if (std::fclose(file) != 0 || !wrote) {
    const int e = wrote ? errno : writeErrno;
    std::remove(path.c_str());
    return fail(e);
  }
  return true;
}

}  // namespace

bool WritePngTo(std::FILE* file, int w, int h, bool alpha, const PngRow& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in any call below jumps back to here, where both structs are freed.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, w, h, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // What libpng handed on may still wait in the file's buffer.
  return std::fflush(file) == 0;
}

bool WritePng(const Screen& screen, const std::string& path, bool blinkOff, int* error) {
  // Must outlive WriteFile: the row callback points into it.
  const std::vector<Rgb> rgb = screen.Render(blinkOff);
  const int w = screen.ImageWidth(), h = screen.ImageHeight();
  return WriteFile(
      path, w, h, false,
      [&](int y) { return reinterpret_cast<const unsigned char*>(&rgb[std::size_t(y) * w]); },
      error);
}

bool WriteArgbPng(const std::vector<std::uint32_t>& argb, int w, int h, const std::string& path) {
  // The rows are read by w and h, so another size would run past the pixels.
  if (argb.size() != std::size_t(w) * std::size_t(h)) return false;
  std::vector<unsigned char> rgba(argb.size() * 4);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    // 0x80FF0000, a half-transparent red, becomes the bytes FF 00 00 80.
    rgba[4 * i + 0] = static_cast<unsigned char>(argb[i] >> 16);
    rgba[4 * i + 1] = static_cast<unsigned char>(argb[i] >> 8);
    rgba[4 * i + 2] = static_cast<unsigned char>(argb[i]);
    rgba[4 * i + 3] = static_cast<unsigned char>(argb[i] >> 24);
  }
  return WriteFile(
      path, w, h, true, [&](int y) { return &rgba[std::size_t(y) * std::size_t(w) * 4]; }, nullptr);
}

}  // namespace kel
