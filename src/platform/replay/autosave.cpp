/*
 * Chooses where the saved games lie, renames them as games begin and end, and appends to the
 * running one. Text given to the stream gathers in memory, and a flush writes it at the file's
 * tracked end. The first failure is reported and marks the buffer broken, after which text is
 * taken and dropped.
 */
#include "platform/replay/autosave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
  // With no file there is nothing to move, which counts as success, so a first game needs no
  // special case.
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

class AppendFile::Buffer : public std::streambuf {
 public:
  Buffer(int fd, long long size, std::string path, Problem onProblem)
      : fd_(fd), size_(size), path_(std::move(path)), onProblem_(std::move(onProblem)) {}
  ~Buffer() override {
    sync();
    if (fd_ >= 0) ::close(fd_);
  }

  void Fail(const std::string& what) {
    if (broken_) return;
    // Set before the callback runs, so a second failure stays silent and text written from inside
    // the callback is dropped.
    broken_ = true;
    pending_.clear();
    if (onProblem_) onProblem_(what);
  }

  bool Put(std::string_view data) {
    while (!data.empty()) {
      // Written at size_ rather than at the descriptor's own position, so after CutTo the next
      // write lands at the new end. A short write goes round again: 4 of 10 bytes taken moves
      // size_ by 4 and leaves 6.
      const ssize_t n = ::pwrite(fd_, data.data(), data.size(), size_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        Fail("cannot write " + path_ + ": " + std::strerror(n < 0 ? errno : ENOSPC));
        return false;
      }
      size_ += n;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  int fd_;
  long long size_;
  long long lastWriteAt_ = 0;
  bool broken_ = false;
  std::string path_;
  Problem onProblem_;
  std::string pending_;

 protected:
  int overflow(int c) override {
    if (c != traits_type::eof() && !broken_) pending_.push_back(static_cast<char>(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (!broken_) pending_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override {
    if (broken_ || pending_.empty()) return 0;
    // Noted only when there is text to write, so an empty flush does not lose where the last write
    // began.
    lastWriteAt_ = size_;
    Put(pending_);
    pending_.clear();
    return 0;  // the game does not see the trouble; it was said once
  }
};

AppendFile::AppendFile(std::unique_ptr<Buffer> buffer)
    : buffer_(std::move(buffer)), stream_(buffer_.get()) {}

AppendFile::~AppendFile() { Sync(); }

std::unique_ptr<AppendFile> AppendFile::Open(const std::string& path, const std::string& start,
                                             long long keep, Problem onProblem) {
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (start.empty() ? 0 : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0644);
  // Kept at once, since later calls may change errno before the message is built.
  const int openError = errno;
  long long size = 0;
  if (fd >= 0) {
    size = start.empty() ? ::lseek(fd, 0, SEEK_END) : 0;
    // The size follows the cut only if it worked; a keep at or past the end leaves the file as it
    // is.
    if (start.empty() && keep >= 0 && keep < size && ::ftruncate(fd, keep) == 0) size = keep;
  }
  auto buffer = std::make_unique<Buffer>(fd, size, path, std::move(onProblem));
  if (fd < 0) {
    // A file that did not open still yields an object, already broken, and onProblem runs before
    // Open returns.
    buffer->Fail("cannot write " + path + ": " +
                 (ec ? ec.message() : std::string(std::strerror(openError))));
  } else if (!start.empty()) {
    buffer->Put(start);
  }
  return std::unique_ptr<AppendFile>(new AppendFile(std::move(buffer)));
}

bool AppendFile::Broken() const { return buffer_->broken_; }

long long AppendFile::LastWriteAt() const { return buffer_->lastWriteAt_; }

void AppendFile::CutTo(long long bytes) {
  // Waiting text is written first so that the cut covers it too: with 100 bytes on file and 5
  // waiting, CutTo(100) leaves 100.
  stream_.flush();
  if (buffer_->broken_ || bytes >= buffer_->size_) return;
  if (::ftruncate(buffer_->fd_, bytes) == 0) buffer_->size_ = bytes;
}

void AppendFile::Sync() {
  stream_.flush();
  if (!buffer_->broken_ && buffer_->fd_ >= 0) ::fsync(buffer_->fd_);
}

}  // namespace kel
