/*
 * Puts together the paths of the older one-game files; nothing on disk is touched, and without a
 * usable folder the paths stay empty.
 */
#include "platform/replay/autosave.h"

#include <cstdlib>
#include <filesystem>

namespace kel {
namespace fs = std::filesystem;

AutosavePaths AutosaveIn(const std::string& folder) {
  if (folder.empty()) return {};
  const fs::path f(folder);
  return {folder, (f / "autosave.keys").string(), (f / "autosave.prev.keys").string(),
          (f / "finished.keys").string()};
}

AutosavePaths DefaultAutosave() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // XDG wants an absolute path, so a relative one gives way to HOME.
  if (state && *state == '/') return AutosaveIn((fs::path(state) / "kelmoro").string());
  const char* home = std::getenv("HOME");
  if (home && *home) return AutosaveIn((fs::path(home) / ".local/state/kelmoro").string());
  return {};
}

}  // namespace kel
