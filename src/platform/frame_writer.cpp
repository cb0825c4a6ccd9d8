#include "platform/frame_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "frame/frame.h"
#include "platform/png.h"

namespace kel {

FrameWriter::FrameWriter(Backend& inner, std::string dir) : inner_(inner), dir_(std::move(dir)) {
  // Made where it is missing; what went wrong when pictures cannot go there.
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) {
    trouble_ = {FileTrouble::Step::MakeFolder, dir_, ec.value()};
  } else if (access(dir_.c_str(), W_OK | X_OK) != 0) {
    trouble_ = {FileTrouble::Step::Write, dir_, errno};
  }
}

void FrameWriter::Write() {
  if (!screen_ || Broken()) return;
  char name[32];
  std::snprintf(name, sizeof name, "%05d.png", ++frames_);
  const std::string path = (std::filesystem::path(dir_) / name).string();
  int error = 0;
  // What blinks is shown in its phase on the game's clock, which is the
  // replay's while recording, so a recording's replay has the same pictures.
  if (!WritePng(*screen_, path, BlinkDark(NowSeconds()), &error)) {
    trouble_ = {FileTrouble::Step::Write, path, error};
    if (onProblem_) onProblem_(trouble_);
  }
}

void FrameWriter::Present(const Screen& screen, PresentReason why) {
  screen_ = &screen;
  if (why == PresentReason::WaitKey || why == PresentReason::WaitLine ||
      why == PresentReason::End) {
    Write();
  }
  inner_.Present(screen, why);
}

KeyResult FrameWriter::PollKey() {
  const KeyResult r = inner_.PollKey();
  // The picture the player reacted to.
  if (r.status == KeyStatus::Key) Write();
  return r;
}

}  // namespace kel
