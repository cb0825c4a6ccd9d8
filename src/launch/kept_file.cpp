#include "launch/kept_file.h"

#include <filesystem>
#include <iostream>

namespace kel {
namespace {

// More is no kept game (a recording of hours is a few MiB).
constexpr std::size_t kMaxKeptBytes = 64u << 20;

}  // namespace

bool EmptyGame(const std::string& path) {
  std::string text, error;
  Recording rec;
  return ReadWholeFile(path, kMaxKeptBytes, &text, &error, nullptr, true) &&
         ReadRecording(text, &rec, &error) && !rec.HasKeys();
}

FileWriter::FileWriter(std::string target, std::string source, AutosavePaths saves,
                       OutputFile::ProblemHandler onProblem)
    : target_(std::move(target)),
      source_(std::move(source)),
      saves_(std::move(saves)),
      onProblem_(std::move(onProblem)) {
  file_.OnProblem(onProblem_);
}

std::ostream& FileWriter::Begin(const std::string& text, bool goesOn) {
  begun_ = true;
  std::error_code ec;
  const bool sameFile = !source_.empty() && std::filesystem::equivalent(target_, source_, ec);
  // A new autosave begins where the game before it is kept one step back;
  // one without a key is no game and gives way.
  if (IsAutosave() && !sameFile && !EmptyGame(saves_.current)) {
    std::string error;
    if (!KeepOneBack(saves_, &error)) std::cerr << "kelmoro: " << error << "\n";
  }
  const bool keep = goesOn && sameFile;
  // Only the autosave must be a file: --record may name a pipe.
  if (file_.OpenToAppend(target_, keep ? static_cast<off_t>(text.size()) : 0, IsAutosave())) {
    if (!keep) file_.Write(text);
    file_.Stream().flush();
  } else if (onProblem_) {
    onProblem_(file_.Trouble());  // a write that fails says so itself
  }
  return file_.Stream();
}

void FileWriter::End(Ending how) {
  if (!begun_) return;
  if (how == Ending::Left) file_.CutTo(file_.LastWriteAt());
  file_.Sync();
  file_.Close();
  if (!IsAutosave() || file_.Broken()) return;
  std::string error;
  if (EmptyGame(target_)) {
    // Not a key pressed: nothing to offer next time.
    std::error_code ec;
    std::filesystem::remove(target_, ec);
  } else if (how == Ending::Finished && !MarkFinished(saves_, &error)) {
    std::cerr << "kelmoro: " << error << "\n";
  }
}

}  // namespace kel
