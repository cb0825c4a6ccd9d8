#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/screen.h"

namespace kel {

// Writes the picture at native size as an RGB PNG. False if it could not
// be written.
bool WritePng(const Screen& screen, const std::string& path, bool blinkOff = false);

// Writes w x h ARGB pixels (alpha in the top byte) as an RGBA PNG.
bool WriteArgbPng(const std::vector<std::uint32_t>& argb, int w, int h, const std::string& path);

}  // namespace kel
