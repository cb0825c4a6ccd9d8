/*
 * Keeps a folder of numbered games, where a game is a set of files with one stem: its recording,
 * lock, name and finished mark. List builds its entries from these files afresh at each call, so
 * nothing is cached between windows. Whether a game is being played is told by a flock that
 * GameLock holds and Held tests, not by the lock file being there. TakeOverOldFiles moves the
 * older files to free numbers under FolderLock, using Clear and MarkFinished to keep the side
 * files in step.
 */
#include "platform/replay/kept_games.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace kel {
namespace fs = std::filesystem;
namespace {

// More than any recording of a game (hours are a few MiB).
constexpr std::size_t kMaxRecording = 64u << 20;

// The file as it is, when it is a plain file; a FIFO or a device is not
// waited for.
bool ReadPlain(const std::string& path, std::string* text, double* mtime) {
  // O_NONBLOCK lets the open of a FIFO return at once, before fstat can tell what it is.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                     static_cast<std::size_t>(st.st_size) <= kMaxRecording;
  if (plain) {
    *mtime = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec * 1e-9;
    text->assign(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    // A read may give less than was asked for. If the file shrank after fstat, read returns 0 and
    // the resize below cuts off the zeros not filled.
    while (got < text->size()) {
      const ssize_t n = ::read(fd, text->data() + got, text->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    text->resize(got);
  }
  ::close(fd);
  return plain;
}

// Whether a window holds the lock at `path`: looked at with a shared lock,
// so windows looking at once do not see each other.
bool Held(const std::string& path) {
  // No O_CREAT: a lock file that is missing has no holder, and looking at the list leaves no new
  // files.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int r;
  while ((r = ::flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
  }
  const bool held = r != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

std::string ReadLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);
  return line;
}

// Holds the folder while kept games change numbers.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) {
    // Unlike Take, this waits for as long as another holder has the folder. The lock lasts until
    // the destructor closes the descriptor.
    fd_ = ::open((fs::path(folder) / "kept.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<GameLock> GameLock::Take(const std::string& path, bool* busy, std::string* error) {
  *busy = false;
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  // O_CLOEXEC matters for the lock too: a program started from here would otherwise inherit the
  // descriptor and keep the game locked after this window let go.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot lock " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // A window that looks at the list holds each lock for a moment: tried a
  // few times before it counts as taken.
  int r = -1;
  // Five tries with four naps of 10 ms between them, so about 40 ms pass before the game counts as
  // busy. Errors other than EWOULDBLOCK end the tries at once.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) ::usleep(10000);
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r == 0 || errno != EWOULDBLOCK) break;
  }
  if (r != 0) {
    // Kept before close, which may change errno.
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) {
      *busy = true;
      *error = path + " is held by another window";
    } else {
      *error = "cannot lock " + path + ": " + std::strerror(why);
    }
    return nullptr;
  }
  return std::unique_ptr<GameLock>(new GameLock(fd));
}

GameLock::~GameLock() { ::close(fd_); }

std::string KeptGames::File(int number, std::string_view ending) const {
  // Number 3 with ".keys" gives game3.keys in the folder.
  if (folder_.empty()) return {};
  return (fs::path(folder_) / ("game" + std::to_string(number) + std::string(ending))).string();
}

std::string KeptGames::RecordingPath(int number) const { return File(number, ".keys"); }
std::string KeptGames::LockPath(int number) const { return File(number, ".lock"); }

std::vector<KeptGame> KeptGames::List() const {
  std::vector<KeptGame> games;
  if (folder_.empty()) return games;
  std::error_code ec;
  for (int n = 1; n <= kKeptGames; ++n) {
    KeptGame g;
    g.number = n;
    g.path = RecordingPath(n);
    g.busy = Held(LockPath(n));
    std::string text;
    const bool there = ReadPlain(g.path, &text, &g.lastPlayed);
    const KeptGameInfo info = there ? ReadKeptGameInfo(text) : KeptGameInfo{};
    // A game just begun in another window is listed as being played there.
    if (!info.anyKey && !g.busy) continue;
    g.room = info.room;
    g.played = info.played;
    g.name = ReadLine(File(n, ".name"));
    g.finished = fs::exists(File(n, ".finished"), ec);
    games.push_back(std::move(g));
  }
  // Newest first; games with equal times stay in number order, as the loop added them.
  std::stable_sort(games.begin(), games.end(), [](const KeptGame& a, const KeptGame& b) {
    return a.lastPlayed > b.lastPlayed;
  });
  return games;
}

bool KeptGames::TakeOverOldFiles(std::string* error) const {
  if (folder_.empty()) return true;
  std::error_code ec;
  const fs::path f(folder_);
  if (!fs::is_directory(f, ec)) return true;
  const FolderLock hold(folder_);
  struct Old {
    const char* file;
    bool finished;
  };
  // The order decides who gets a number when few are free: with only game 2 free, a finished.keys
  // with keys in it takes 2 and the other two stay.
  for (const Old old : {Old{"finished.keys", true}, Old{"autosave.prev.keys", false},
                        Old{"autosave.keys", false}}) {
    const std::string from = (f / old.file).string();
    std::string text;
    double mtime = 0;
    if (!ReadPlain(from, &text, &mtime) || !ReadKeptGameInfo(text).anyKey) continue;
    // Taken numbers are those with a recording of any kind.
    int free = 0;
    for (int n = 1; n <= kKeptGames && !free; ++n) {
      if (!fs::exists(RecordingPath(n), ec)) free = n;
    }
    if (!free) return true;  // stays where it is
    // Cleared before the move, or a name or mark left by an earlier game would pass to this one.
    // If it fails, the old file is still in its place.
    if (!Clear(free, error)) return false;
    fs::rename(from, RecordingPath(free), ec);
    if (ec) {
      *error = "cannot move " + from + " to " + RecordingPath(free) + ": " + ec.message();
      return false;
    }
    if (old.finished && !MarkFinished(free, error)) return false;
  }
  return true;
}

bool KeptGames::Clear(int number, std::string* error) const {
  std::error_code ec;
  for (const char* ending : {".name", ".finished"}) {
    const std::string path = File(number, ending);
    // remove also returns false when there was no file, so only ec tells a failure.
    if (!fs::remove(path, ec) && ec) {
      *error = "cannot remove " + path + ": " + ec.message();
      return false;
    }
  }
  return true;
}

bool KeptGames::Name(int number, std::string_view name, std::string* error) const {
  const std::string path = File(number, ".name");
  std::error_code ec;
  if (name.empty()) {
    if (!fs::remove(path, ec) && ec) {
      *error = "cannot remove " + path + ": " + ec.message();
      return false;
    }
    return true;
  }
  // Written beside and moved over, so a name is never half there.
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << name << '\n';
    // Closed before the test, since buffered text may fail only when flushed. The old name is
    // still untouched then.
    out.close();
    if (!out) {
      *error = "cannot write " + part;
      fs::remove(part, ec);
      return false;
    }
  }
  fs::rename(part, path, ec);
  if (ec) {
    *error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

bool KeptGames::MarkFinished(int number, std::string* error) const {
  const std::string path = File(number, ".finished");
  // The file stays empty: List asks only whether it exists, so marking twice changes nothing.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.close();
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace kel
