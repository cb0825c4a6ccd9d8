// Files a run reads and writes, with every error named: a whole file read
// at once (a folder or a device that fails is an answer, not an abort), and
// an output file that checks each write and its close. All are opened
// close-on-exec, so a helper program the game starts inherits none.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/realtime/file_trouble.h"

namespace kel {

// The whole file ("-": standard input), at most `limit` bytes. False with
// the reason ("Is a directory", "larger than 64 MiB") in *error and, where
// `trouble` is given, what it was for the player. `fileOnly` refuses a
// FIFO or a device without waiting for it (a kept game is a file).
bool ReadWholeFile(const std::string& path, std::size_t limit, std::string* text,
                   std::string* error, FileTrouble* trouble = nullptr, bool fileOnly = false);

// Whether a file (or, with `folder`, a folder and the folders on its way)
// could be written at `path`, found without making or changing anything:
// false with why in *trouble. The write itself may still fail.
bool CanWrite(const std::string& path, bool folder, FileTrouble* trouble);

// An output file whose first failure is reported at once, through
// `onProblem`, with its error number (English() says it for the terminal,
// Why() for the player); what follows is dropped. With `wholeLines` the
// file is then cut back to its last whole line.
class OutputFile : public std::streambuf {
 public:
  using ProblemHandler = std::function<void(const FileTrouble&)>;

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() override;

  // Creates or empties the file; false with Problem() set.
  bool Open(const std::string& path, bool wholeLines = false);
  // Goes on with a file: its first `keep` bytes are kept (< 0: all of it)
  // and written after; its folder is made where it is missing. With
  // `fileOnly` a FIFO or a device is refused without waiting for it; else
  // it is written as it is.
  bool OpenToAppend(const std::string& path, off_t keep, bool fileOnly = true,
                    bool wholeLines = true);
  void OnProblem(ProblemHandler handler) { onProblem_ = std::move(handler); }

  std::ostream& Stream() { return stream_; }
  bool Write(std::string_view bytes);
  // Writes over bytes already written, at `offset` (a header).
  bool WriteAt(std::string_view bytes, off_t offset);
  // Moves the bytes from `from` to the end on by `by` bytes, the file
  // growing by as much (room for a longer header).
  bool ShiftTail(off_t from, off_t by);
  // Back to the first `bytes` (the file is cut there).
  bool CutTo(off_t bytes);
  // Where the last flush began writing: the frame flushes a key and what
  // waited before it at once, so this cuts off the last key.
  off_t LastWriteAt() const { return lastWriteAt_; }
  // Onto the disk (as a window closes); false when that failed.
  bool Sync();
  // Flushes and closes; false when that or anything before failed.
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Problem() const { return problem_; }
  const FileTrouble& Trouble() const { return trouble_; }
  bool Broken() const { return !problem_.empty(); }
  const std::string& Path() const { return path_; }
  // Bytes written so far (the file's size while it is open).
  off_t Size() const { return written_ + static_cast<off_t>(pptr() - pbase()); }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  void Start(const std::string& path, bool wholeLines);  // closes, then a fresh state
  bool Flush();
  bool Put(const char* data, std::size_t size);
  bool Fail(int error);
  bool Refuse(FileTrouble trouble);

  int fd_ = -1;
  std::string path_;
  bool wholeLines_ = false;
  off_t written_ = 0;
  off_t lineEnd_ = 0;  // after the last newline written
  off_t lastWriteAt_ = 0;
  FileTrouble trouble_;
  char buffer_[8192];
  std::string problem_;
  ProblemHandler onProblem_;
  std::ostream stream_{this};
};

}  // namespace kel
