#include "platform/sdl/sdl_backend.h"

namespace kel {

std::unique_ptr<Backend> MakeSdlBackend(const WindowOptions&, std::string* error) {
  if (error) *error = "the window is not built yet; run with --headless";
  return nullptr;
}

}  // namespace kel
