#include "launch/kept_file.h"

#include <filesystem>
#include <iostream>
#include <streambuf>

namespace kel {
namespace {

// More is no kept game (a recording of hours is a few MiB).
constexpr std::size_t kMaxKeptBytes = 64u << 20;

bool HasKey(const std::string& text) {
  Recording rec;
  std::string why;
  return ReadRecording(text, &rec, &why) && rec.HasKeys();
}

}  // namespace

bool EmptyGame(const std::string& path) {
  std::string text, error;
  Recording rec;
  return ReadWholeFile(path, kMaxKeptBytes, &text, &error, nullptr, true) &&
         ReadRecording(text, &rec, &error) && !rec.HasKeys();
}

// A new kept game's recording held in memory until it holds a key; then
// the file is opened with it, and what follows goes straight on. The
// recording flushes after every write, so a flush ends whole items.
class FileWriter::Pending : public std::streambuf {
 public:
  explicit Pending(FileWriter& writer) : writer_(writer), out_(this) {}
  std::ostream& Stream() { return out_; }
  bool Open() const { return open_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (open_) return writer_.file_.Stream().write(s, n) ? n : 0;
    held_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override {
    if (open_) return writer_.file_.Stream().flush() ? 0 : -1;
    if (!HasKey(held_)) {
      flushed_ = held_.size();
      return 0;
    }
    open_ = true;
    // What came before the key first: the key stays the last write, so
    // "ENDE" can take it back.
    writer_.Open(held_.substr(0, flushed_), false);
    writer_.file_.Stream() << held_.substr(flushed_);
    held_.clear();
    return writer_.file_.Stream().flush() ? 0 : -1;
  }

 private:
  FileWriter& writer_;
  std::ostream out_;
  std::string held_;
  std::size_t flushed_ = 0;  // held_ up to the last flush
  bool open_ = false;
};

FileWriter::FileWriter(std::string target, std::string source, KeptPlace place,
                       OutputFile::ProblemHandler onProblem)
    : target_(std::move(target)),
      source_(std::move(source)),
      place_(std::move(place)),
      onProblem_(std::move(onProblem)) {
  file_.OnProblem(onProblem_);
}

FileWriter::~FileWriter() = default;

void FileWriter::Open(const std::string& text, bool keep) {
  if (!keep && place_.replaced) place_.replaced();
  // Only a kept game must be a file: --record may name a pipe.
  if (file_.OpenToAppend(target_, keep ? static_cast<off_t>(text.size()) : 0, place_.kept)) {
    if (!keep) file_.Write(text);
    file_.Stream().flush();
  } else if (onProblem_) {
    onProblem_(file_.Trouble());  // a write that fails says so itself
  }
}

std::ostream& FileWriter::Begin(const std::string& text, bool goesOn) {
  begun_ = true;
  std::error_code ec;
  const bool sameFile = !source_.empty() && std::filesystem::equivalent(target_, source_, ec);
  const bool keep = goesOn && sameFile;
  if (place_.kept && !goesOn) {
    pending_ = std::make_unique<Pending>(*this);
    pending_->Stream() << text << std::flush;
    return pending_->Stream();
  }
  Open(text, keep);
  return file_.Stream();
}

void FileWriter::End(Ending how) {
  if (!begun_) return;
  if (pending_) {
    pending_->Stream().flush();
    // Not a key pressed: the game kept there stays as it was.
    if (!pending_->Open()) return;
  }
  if (how == Ending::Left) file_.CutTo(file_.LastWriteAt());
  file_.Sync();
  file_.Close();
  if (!place_.kept || file_.Broken()) return;
  if (how == Ending::Finished && place_.finished) place_.finished();
}

}  // namespace kel
