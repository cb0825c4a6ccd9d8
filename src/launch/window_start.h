// What the window starts with: the command line over the settings file.
#pragma once

#include "options/options.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/settings.h"

namespace kel {

// The window's options for a run: what the command line gives, the rest as
// the settings file remembers it (`file`, the defaults when there is none).
// The icon and the settings path are the caller's.
WindowOptions WindowStart(const Command& c, const Settings& file);

}  // namespace kel
