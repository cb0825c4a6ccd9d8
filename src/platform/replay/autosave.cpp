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
  if (state && *state == '/') return AutosaveIn((fs::path(state) / "kelmoro").string());
  const char* home = std::getenv("HOME");
  if (home && *home) return AutosaveIn((fs::path(home) / ".local/state/kelmoro").string());
  return {};
}

namespace {

bool Move(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  if (!fs::exists(from, ec)) return true;
  fs::rename(from, to, ec);
  if (!ec) return true;
  *error = "cannot move " + from + " to " + to + ": " + ec.message();
  return false;
}

}  // namespace

bool KeepOneBack(const AutosavePaths& paths, std::string* error) {
  return Move(paths.current, paths.previous, error);
}

bool MarkFinished(const AutosavePaths& paths, std::string* error) {
  return Move(paths.current, paths.finished, error);
}

}  // namespace kel
