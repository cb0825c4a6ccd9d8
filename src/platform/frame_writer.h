// Pictures of a run as PNG files: one each time the game waits for a key
// or a line, each time a polling scene takes a key, and one at the end.
// Wraps any backend, so the window and the headless runner keep the same
// pictures at the same moments.
#pragma once

#include <functional>
#include <string>

#include "frame/backend.h"
#include "platform/realtime/file_trouble.h"

namespace kel {

class FrameWriter : public Backend {
 public:
  // Creates `dir`; Broken() says when it cannot be written.
  FrameWriter(Backend& inner, std::string dir);

  double Now() override { return inner_.Now(); }
  double StartOfDay() override { return inner_.StartOfDay(); }
  void Present(const Screen& screen, PresentReason why) override;
  void Sleep(double seconds) override { inner_.Sleep(seconds); }
  void Play(std::span<const ToneSegment> segments) override { inner_.Play(segments); }
  KeyResult WaitKey() override { return inner_.WaitKey(); }
  KeyResult PollKey() override;
  void DropPendingKeys() override { inner_.DropPendingKeys(); }
  bool Closed() override { return inner_.Closed(); }
  void Speak(Voice voice, std::string_view utf8) override { inner_.Speak(voice, utf8); }
  void SpeakNext(Voice voice, std::string_view utf8) override { inner_.SpeakNext(voice, utf8); }
  void Hush() override { inner_.Hush(); }
  void Finish(int exitCode) override { inner_.Finish(exitCode); }
  void Warn(const std::string& problem) override { inner_.Warn(problem); }
  void Note(const std::string& text) override { inner_.Note(text); }
  void Tell(const std::string& text, double seconds) override { inner_.Tell(text, seconds); }

  // The first picture that cannot be written, as it happens.
  void OnProblem(std::function<void(const FileTrouble&)> handler) {
    onProblem_ = std::move(handler);
  }

  int FramesWritten() const { return frames_; }
  bool Broken() const { return !trouble_.path.empty(); }
  // What went wrong (English() and Why() say it).
  const FileTrouble& Trouble() const { return trouble_; }

 private:
  void Write();

  Backend& inner_;
  std::string dir_;
  const Screen* screen_ = nullptr;
  int frames_ = 0;
  FileTrouble trouble_;  // its path is empty while all is well
  std::function<void(const FileTrouble&)> onProblem_;
};

}  // namespace kel
