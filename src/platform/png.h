#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frame/screen.h"

namespace kel {

// Row y of the picture: w pixels of 3 bytes (RGB) or 4 (RGBA).
using PngRow = std::function<const unsigned char*(int y)>;

// Writes a PNG to an open file (left open); false when libpng or a write
// fails (errno then says why).
bool WritePngTo(std::FILE* file, int w, int h, bool alpha, const PngRow& row);

// Writes the picture at native size as an RGB PNG. False if it could not
// be written, with the error number in *error (0: a write error without one).
bool WritePng(const Screen& screen, const std::string& path, bool blinkOff = false,
              int* error = nullptr);

// Writes w x h ARGB pixels (alpha in the top byte) as an RGBA PNG.
bool WriteArgbPng(const std::vector<std::uint32_t>& argb, int w, int h, const std::string& path);

}  // namespace kel
