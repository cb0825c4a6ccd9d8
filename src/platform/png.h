#pragma once

#include <string>

#include "frame/screen.h"

namespace kel {

// Writes the picture at native size as an RGB PNG. False if it could not
// be written.
bool WritePng(const Screen& screen, const std::string& path, bool blinkOff = false);

}  // namespace kel
