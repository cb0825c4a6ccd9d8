#include "platform/frame_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "frame/frame.h"
#include "platform/png.h"

namespace kel {

FrameWriter::FrameWriter(Backend& inner, std::string dir) : inner_(inner), dir_(std::move(dir)) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) {
    problem_ = "cannot create " + dir_ + ": " + ec.message();
  } else if (access(dir_.c_str(), W_OK | X_OK) != 0) {
    problem_ = "cannot write frames to " + dir_ + ": " + std::strerror(errno);
  }
}

void FrameWriter::Write() {
  if (!screen_ || !problem_.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "%05d.png", ++frames_);
  const std::string path = (std::filesystem::path(dir_) / name).string();
  std::string why;
  // What blinks is shown in its phase on the game's clock, which is the
  // replay's while recording, so a recording's replay has the same pictures.
  if (!WritePng(*screen_, path, BlinkDark(NowSeconds()), &why)) {
    problem_ = "cannot write " + path + ": " + why;
    if (onProblem_) onProblem_(problem_);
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
