// A game kept in a file as it is played: the autosave, or --record's file.
#pragma once

#include <string>

#include "launch/continue_flow.h"
#include "platform/files.h"
#include "platform/replay/autosave.h"

namespace kel {

class FileWriter : public GameWriter {
 public:
  // `target`: the file; `source`: the recording the game goes on from
  // ("": none); `saves`: the autosave's paths when `target` is the
  // autosave (a new game keeps the one before one step back, a finished one
  // is put away). `onProblem`: the first write or open that failed.
  FileWriter(std::string target, std::string source, AutosavePaths saves,
             OutputFile::ProblemHandler onProblem);

  std::ostream& Begin(const std::string& text, bool goesOn) override;
  void End(Ending how) override;
  bool Broken() const override { return file_.Broken(); }

 private:
  bool IsAutosave() const { return !saves_.current.empty() && target_ == saves_.current; }

  std::string target_, source_;
  AutosavePaths saves_;
  OutputFile::ProblemHandler onProblem_;
  OutputFile file_;
  bool begun_ = false;
};

// The file reads as a recording without a single key: no game to offer or
// to keep (one that cannot be read is left to say so).
bool EmptyGame(const std::string& path);

}  // namespace kel
