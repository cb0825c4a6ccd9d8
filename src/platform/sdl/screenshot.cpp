/*
 * Finds the folder for screenshots and writes the current picture there as a PNG. ScreenshotFolder
 * asks the xdg-user-dir program through XdgPicturesDir and falls back on HOME. SaveScreenshot
 * packs and scales the picture at a fixed size, whatever the window's, claims an unused file name
 * and only then writes. A step that fails puts its kind, path and errno into *trouble.
 */
#include "platform/sdl/screenshot.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/png.h"
#include "platform/scaler.h"

extern char** environ;

namespace kel {
namespace {

namespace fs = std::filesystem;

// The first line `xdg-user-dir PICTURES` prints, or "" when it cannot run
// or takes longer than `timeout` seconds. Run without a shell, with no open
// file of the game but the pipe it answers through.
std::string XdgPicturesDir(double timeout) {
  int out[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 below lacks
  // the flag and survives.
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Also what a library opened without close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  char name[] = "xdg-user-dir", what[] = "PICTURES";
  char* argv[] = {name, what, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, name, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go, or read would never report the end of the child's output.
  close(out[1]);
  std::string text;
  if (spawned == 0) {
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole answer, so a child that trickles output cannot stretch it.
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeout);
    bool done = false, late = false;
    while (!done && !late) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd p{out[0], POLLIN, 0};
      // With no time left poll is not called: a negative timeout would make it wait without limit.
      const int ready = left > 0 ? poll(&p, 1, static_cast<int>(left)) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) {
        late = true;
        break;
      }
      char buf[512];
      const ssize_t n = read(out[0], buf, sizeof buf);
      // Beyond 4096 bytes output is still read but dropped, so the child does not block on a full
      // pipe.
      if (n > 0 && text.size() < 4096) text.append(buf, std::size_t(n));
      done = n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
    }
    // Killed before the wait below, which would otherwise last as long as the child does.
    if (late) kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child, so no zombie stays; a signal that interrupts the wait only repeats it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A late, killed or failed run counts as no answer, even if it printed something.
    if (late || !WIFEXITED(status) || WEXITSTATUS(status) != 0) text.clear();
  }
  close(out[0]);
  text = text.substr(0, text.find('\n'));
  return text;
}

// The same row buffer is handed out for every y, so a row's bytes hold only until the next one is
// asked for. The top byte of each XRGB word is dropped.
bool WritePng(std::FILE* file, int w, int h, const std::vector<std::uint32_t>& xrgb) {
  std::vector<unsigned char> row(std::size_t(w) * 3);
  return WritePngTo(file, w, h, false, [&](int y) {
    const std::uint32_t* p = &xrgb[std::size_t(y) * w];
    for (int x = 0; x < w; ++x) {
      row[3 * x] = static_cast<unsigned char>(p[x] >> 16);
      row[3 * x + 1] = static_cast<unsigned char>(p[x] >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(p[x]);
    }
    return row.data();
  });
}

}  // namespace

std::string ScreenshotFolder(double timeout) {
  const char* home = std::getenv("HOME");
  std::string dir = XdgPicturesDir(timeout);
  // xdg-user-dir names the home itself when no pictures folder is set.
  if (dir.empty() || dir[0] != '/' || (home && fs::path(dir) == fs::path(home))) {
    if (!home || !*home) return {};
    dir = (fs::path(home) / "Pictures").string();
  }
  return (fs::path(dir) / "kelmoro").string();
}

bool SaveScreenshot(const Screen& screen, bool blinkOff, bool aspect, const std::string& folder,
                    std::string* path, FileTrouble* trouble) {
  // What ScreenshotFolder returns when there is no home.
  if (folder.empty()) {
    *trouble = {FileTrouble::Step::NoHome, {}, 0};
    return false;
  }
  std::error_code ec;
  // A folder that is already there is no error.
  fs::create_directories(folder, ec);
  if (ec) {
    *trouble = {FileTrouble::Step::MakeFolder, folder, ec.value()};
    return false;
  }
  // The picture alone, without its border: four times 320 across, and four times 200 or 240 down.
  const int w = 1280, h = aspect ? 960 : 800;
  std::vector<std::uint32_t> native, scaled(std::size_t(w) * h);
  PackPicture(screen, blinkOff, &native);
  Scaler().Scale(native.data(), screen.ImageWidth(), screen.ImageHeight(), scaled.data(), w, h, w,
                 Scaling::Sharp);

  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &tm);
  int fd = -1;
  // The first try has no number, later ones end in -2 to -99, for several pictures within one
  // second. Only a name already taken leads to another try; other errors end the loop.
  for (int n = 1; fd < 0 && n < 100; ++n) {
    *path = (fs::path(folder) /
             ("kelmoro-" + std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + ".png"))
                .string();
    // O_EXCL checks and creates in one step, so a file that appears in between is not overwritten
    // either.
    fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *trouble = {FileTrouble::Step::Write, *path, errno};
    return false;
  }
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    *trouble = {FileTrouble::Step::Write, *path, errno};
    // Without a stream the descriptor is still ours to close; otherwise fclose does it.
    close(fd);
    return false;
  }
  // Cleared so that a failure that sets no errno is not reported with an older one.
  errno = 0;
  const bool wrote = WritePng(file, w, h, scaled);
  // Kept now, because fclose may change errno.
  const int writeErrno = errno;
  // fclose comes first in the test so that it runs in either case. It also flushes, so a full disk
  // may show only here.
  if (std::fclose(file) != 0 || !wrote) {
    *trouble = {FileTrouble::Step::Write, *path, wrote ? errno : writeErrno};
    std::remove(path->c_str());
    return false;
  }
  return true;
}

}  // namespace kel
