// Where the window keeps its games as they are played, and the file that
// is written a key at a time.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace kel {

struct AutosavePaths {
  std::string folder;    // $XDG_STATE_HOME/kelmoro, or ~/.local/state/kelmoro
  std::string current;   // autosave.keys: the game being played
  std::string previous;  // autosave.prev.keys: the one before a new game
  std::string finished;  // finished.keys: the last game played to its end
};
// Empty paths when neither XDG_STATE_HOME nor HOME is set.
AutosavePaths AutosaveIn(const std::string& folder);
AutosavePaths DefaultAutosave();

// The game before a new one is kept one step back; false with *error when
// the move failed (the old file is then left where it is).
bool KeepOneBack(const AutosavePaths& paths, std::string* error);
// A game played to its end: no longer offered to continue.
bool MarkFinished(const AutosavePaths& paths, std::string* error);

// A stream that appends to a file and writes through at every flush. A
// write that fails is said once through `onProblem`; from then on the
// stream takes everything and keeps nothing, so the game plays on.
class AppendFile {
 public:
  using Problem = std::function<void(const std::string&)>;
  // Starts the file afresh with `start`, or appends to it when `start` is
  // empty after cutting it to `keep` bytes (< 0: as it is).
  static std::unique_ptr<AppendFile> Open(const std::string& path, const std::string& start,
                                          long long keep, Problem onProblem);
  ~AppendFile();

  std::ostream& Stream() { return stream_; }
  bool Broken() const;
  // Where the last write began: the frame writes a key and what waited
  // before it at once, so this cuts off the last key.
  long long LastWriteAt() const;
  void CutTo(long long bytes);
  // Onto the disk, as the window closes.
  void Sync();

 private:
  class Buffer;
  AppendFile(std::unique_ptr<Buffer> buffer);
  std::unique_ptr<Buffer> buffer_;
  std::ostream stream_;
};

}  // namespace kel
