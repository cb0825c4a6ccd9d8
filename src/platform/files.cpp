/*
 * Reads whole files up to a size limit, tells beforehand whether a path could be written, and runs
 * an output stream buffer over a file descriptor. Stream characters and short writes gather in
 * buffer_; Flush hands them to Put, the loop that feeds write and keeps the offsets written_ and
 * lineEnd_. Calls that work on offsets flush first. The first failure stays in problem_ and
 * trouble_, and Put refuses further output until Start clears them.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/realtime/messages.h"

namespace kel {
namespace {

std::string SizeText(std::size_t bytes) {
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string* text,
                   std::string* error, FileTrouble* trouble, bool fileOnly) {
  const bool standardInput = path == "-";
  // Without O_NONBLOCK opening a FIFO waits for a writer.
  const int fd =
      standardInput ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC | (fileOnly ? O_NONBLOCK : 0));
  auto fail = [&](const std::string& why, FileTrouble t) {
    *error = why;
    if (trouble) *trouble = std::move(t);
    // Descriptor 0 is left open, being the caller's standard input, and -1 from a failed open
    // needs no close.
    if (fd > 0) close(fd);
    return false;
  };
  auto failErrno = [&](int e) {
    return fail(std::strerror(e), {FileTrouble::Step::Read, path, e});
  };
  if (fd < 0) return failErrno(errno);
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return failErrno(EISDIR);
  if (fileOnly && fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    return fail("not a regular file", {FileTrouble::Step::NotAFile, path, 0});
  }
  if (fileOnly) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  text->clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return failErrno(errno);
    }
    // Checked before appending, on the bytes really read, since a pipe has no size to ask for.
    // Exactly limit bytes pass: with 100000, reads of 65536 and 34464 fit, and one byte more fails
    // with EFBIG.
    if (text->size() + static_cast<std::size_t>(n) > limit) {
      return fail("larger than " + SizeText(limit), {FileTrouble::Step::Read, path, EFBIG});
    }
    text->append(buf, static_cast<std::size_t>(n));
  }
  if (fd > 0) close(fd);
  return true;
}

bool CanWrite(const std::string& path, bool folder, FileTrouble* trouble) {
  namespace fs = std::filesystem;
  const FileTrouble::Step step = folder ? FileTrouble::Step::MakeFolder : FileTrouble::Step::Write;
  auto fail = [&](int error) {
    *trouble = {step, path, error};
    return false;
  };
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) != folder) return fail(folder ? ENOTDIR : EISDIR);
    return access(path.c_str(), folder ? W_OK | X_OK : W_OK) == 0 || fail(errno);
  }
  if (errno != ENOENT) return fail(errno);
  // Made in the nearest folder that is there (a file's folder must be).
  fs::path parent = fs::path(path).parent_path();
  // Only a folder may climb: for a/b/c with just a present, a/b gives ENOENT and the loop stops at
  // a. A file keeps its direct parent, whose absence the stat below reports.
  for (; folder && !parent.empty() && stat(parent.c_str(), &st) != 0;
       parent = parent.parent_path()) {
    if (errno != ENOENT) return fail(errno);
  }
  if (parent.empty()) parent = ".";
  if (stat(parent.c_str(), &st) != 0) return fail(errno);
  if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
  return access(parent.c_str(), W_OK | X_OK) == 0 || fail(errno);
}

OutputFile::~OutputFile() { Close(); }

void OutputFile::Start(const std::string& path, bool wholeLines) {
  // Comes before the resets because it flushes the earlier file's buffer, which still needs the
  // old offsets and descriptor.
  Close();
  path_ = path;
  wholeLines_ = wholeLines;
  written_ = lineEnd_ = lastWriteAt_ = 0;
  problem_.clear();
  trouble_ = {};
  setp(buffer_, buffer_ + sizeof buffer_);
  stream_.clear();
}

bool OutputFile::Open(const std::string& path, bool wholeLines) {
  Start(path, wholeLines);
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    trouble_ = {FileTrouble::Step::Write, path_, errno};
    problem_ = English(trouble_);
    stream_.setstate(std::ios::badbit);
    return false;
  }
  return true;
}

// keep is the length to preserve: with 500 bytes there, 300 cuts the file to 300, while 800 or a
// negative value leaves all 500. Writing then goes on at that end.
bool OutputFile::OpenToAppend(const std::string& path, off_t keep, bool fileOnly, bool wholeLines) {
  Start(path, wholeLines);
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
    std::filesystem::create_directories(parent, ec);
    if (ec) return Refuse({FileTrouble::Step::MakeFolder, parent.string(), ec.value()});
  }
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd_ < 0) return Refuse({FileTrouble::Step::Write, path_, errno});
  struct stat st {};
  if (fstat(fd_, &st) != 0) return Refuse({FileTrouble::Step::Write, path_, errno});
  // Left set, a full pipe would give EAGAIN, which Put takes for a failure.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  if (!S_ISREG(st.st_mode)) {
    return fileOnly ? Refuse({FileTrouble::Step::NotAFile, path_, 0}) : true;
  }
  off_t size = st.st_size;
  if (keep >= 0 && keep < size) {
    if (ftruncate(fd_, keep) != 0) return Refuse({FileTrouble::Step::Write, path_, errno});
    size = keep;
  }
  if (lseek(fd_, size, SEEK_SET) < 0) return Refuse({FileTrouble::Step::Write, path_, errno});
  written_ = lineEnd_ = lastWriteAt_ = size;
  return true;
}

bool OutputFile::Refuse(FileTrouble trouble) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  trouble_ = std::move(trouble);
  problem_ = English(trouble_);
  setp(nullptr, nullptr);
  stream_.setstate(std::ios::badbit);
  return false;
}

// Only the first error is kept, as later ones may just follow from it. With 120 bytes written and
// the last newline at offset 99, whole-line mode cuts the file to 100. Without a put area the next
// character lands in overflow, which then returns eof.
bool OutputFile::Fail(int error) {
  if (!problem_.empty()) return false;
  trouble_ = {FileTrouble::Step::Write, path_, error};
  problem_ = English(trouble_);
  // Never a line cut in the middle: back to the last whole one.
  if (wholeLines_ && fd_ >= 0 && ftruncate(fd_, lineEnd_) == 0) written_ = lineEnd_;
  setp(nullptr, nullptr);
  stream_.setstate(std::ios::badbit);
  if (onProblem_) onProblem_(trouble_);
  return false;
}

bool OutputFile::Put(const char* data, std::size_t size) {
  if (!problem_.empty() || fd_ < 0) return false;
  while (size > 0) {
    const ssize_t n = write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : 0);
    if (wholeLines_) {
      const std::string_view put(data, static_cast<std::size_t>(n));
      if (const std::size_t nl = put.rfind('\n'); nl != std::string_view::npos) {
        // written_ does not yet count this piece: at 100, with the newline at index 29, lineEnd_
        // becomes 130.
        lineEnd_ = written_ + static_cast<off_t>(nl) + 1;
      }
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    written_ += n;
  }
  return true;
}

bool OutputFile::Flush() {
  if (!pbase() || pptr() == pbase()) return problem_.empty();
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  // Reset before Put, not after: a failing Put takes the put area away through Fail, and setting
  // it then would bring it back.
  setp(buffer_, buffer_ + sizeof buffer_);
  lastWriteAt_ = written_;
  return Put(buffer_, n);
}

OutputFile::int_type OutputFile::overflow(int_type c) {
  if (!Flush() || !pbase()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int OutputFile::sync() { return Flush() ? 0 : -1; }

std::streamsize OutputFile::xsputn(const char* s, std::streamsize n) {
  if (!problem_.empty() || fd_ < 0) return 0;
  const auto room = static_cast<std::streamsize>(epptr() - pptr());
  if (n <= room) {
    std::memcpy(pptr(), s, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  // Buffered bytes go first to keep the order; the new ones then skip the buffer, however many
  // they are. A failure reports 0 even if part reached the file.
  if (!Flush() || !Put(s, static_cast<std::size_t>(n))) return 0;
  return n;
}

bool OutputFile::Write(std::string_view bytes) {
  return xsputn(bytes.data(), static_cast<std::streamsize>(bytes.size())) ==
         static_cast<std::streamsize>(bytes.size());
}

bool OutputFile::WriteAt(std::string_view bytes, off_t offset) {
  // The range may still lie in the buffer; flushed later, it would overwrite what pwrite puts
  // here.
  if (!Flush()) return false;
  if (pwrite(fd_, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size())) {
    return Fail(errno);
  }
  return true;
}

bool OutputFile::ShiftTail(off_t from, off_t by) {
  if (!Flush()) return false;
  std::vector<char> chunk(1 << 20);
  // From the end backwards, so nothing is written over before it is moved.
  for (off_t end = written_; end > from;) {
    const off_t begin = std::max(from, end - static_cast<off_t>(chunk.size()));
    const auto n = static_cast<std::size_t>(end - begin);
    if (pread(fd_, chunk.data(), n, begin) != static_cast<ssize_t>(n)) return Fail(errno);
    if (pwrite(fd_, chunk.data(), n, begin + by) != static_cast<ssize_t>(n)) return Fail(errno);
    end = begin;
  }
  written_ += by;
  return true;
}

bool OutputFile::CutTo(off_t bytes) {
  if (!Flush() || fd_ < 0) return false;
  if (bytes >= written_) return true;
  // ftruncate leaves the file position alone; without the seek the next write would leave a gap of
  // zeros.
  if (ftruncate(fd_, bytes) != 0 || lseek(fd_, bytes, SEEK_SET) < 0) return Fail(errno);
  written_ = bytes;
  // Kept within the file, or a later Fail would stretch it with ftruncate back to the old line
  // end.
  lineEnd_ = std::min(lineEnd_, bytes);
  lastWriteAt_ = std::min(lastWriteAt_, bytes);
  return true;
}

bool OutputFile::Sync() {
  if (!Flush() || fd_ < 0) return false;
  // A pipe or a terminal has nothing to put on a disk.
  if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return Fail(errno);
  return true;
}

bool OutputFile::Close() {
  if (fd_ < 0) return problem_.empty();
  Flush();
  const int fd = fd_;
  // Cleared before close, so a Fail from here does not run ftruncate on a number that is already
  // closed and perhaps reused.
  fd_ = -1;
  if (close(fd) != 0 && problem_.empty()) {
    fd_ = -1;
    Fail(errno);
  }
  setp(nullptr, nullptr);
  return problem_.empty();
}

}  // namespace kel
