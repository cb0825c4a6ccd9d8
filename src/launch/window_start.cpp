#include "launch/window_start.h"

namespace kel {

WindowOptions WindowStart(const Command& c, const Settings& file) {
  WindowOptions w;
  w.remembered = file;
  w.look.aspect = c.aspect;
  // --windowed wins over both --fullscreen and the file.
  w.look.fullscreen = !c.windowed && (c.fullscreen || file.fullscreen);
  w.look.scale = c.scale.value_or(0);
  w.look.width = file.width;
  w.look.height = file.height;
  w.look.scaling = file.scaling;
  if (c.scaling) ParseScaling(*c.scaling, &w.look.scaling);
  w.volume = c.volume.value_or(file.volume);
  // A volume on the command line means sound, whatever the file says.
  w.mute = c.mute || (file.mute && !c.volume);
  w.pauseOnFocusLoss = c.pauseOnFocusLoss;
  return w;
}

}  // namespace kel
