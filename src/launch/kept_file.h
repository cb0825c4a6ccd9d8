// A game kept in a file as it is played: a kept game, or --record's file.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "launch/continue_flow.h"
#include "platform/files.h"

namespace kel {

// What a file that holds one of the kept games asks of its writer.
struct KeptPlace {
  // The file is a kept game: it must be a regular file, a new game in it
  // begins only at its first key (a game without one replaces nothing),
  // and "ENDE" takes its last key back.
  bool kept = false;
  // A new recording is about to take the place of the game kept there.
  std::function<void()> replaced;
  // The game was played to its end.
  std::function<void()> finished;
};

class FileWriter : public GameWriter {
 public:
  // `target`: the file; `source`: the recording the game goes on from
  // ("": none). `onProblem`: the first write or open that failed.
  FileWriter(std::string target, std::string source, KeptPlace place,
             OutputFile::ProblemHandler onProblem);
  ~FileWriter() override;

  std::ostream& Begin(const std::string& text, bool goesOn) override;
  void End(Ending how) override;
  bool Broken() const override { return file_.Broken(); }

 private:
  class Pending;
  // Opens the file and writes `text` (or keeps as much of it, `keep`).
  void Open(const std::string& text, bool keep);

  std::string target_, source_;
  KeptPlace place_;
  OutputFile::ProblemHandler onProblem_;
  OutputFile file_;
  std::unique_ptr<Pending> pending_;  // a new kept game before its first key
  bool begun_ = false;
};

// The file reads as a recording without a single key: no game to offer or
// to keep (one that cannot be read is left to say so).
bool EmptyGame(const std::string& path);

}  // namespace kel
