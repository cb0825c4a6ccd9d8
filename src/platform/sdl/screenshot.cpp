#include "platform/sdl/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/sdl/scaler.h"

extern char** environ;

namespace kel {
namespace {

namespace fs = std::filesystem;

// The first line `xdg-user-dir PICTURES` prints, or "" when it cannot run.
std::string XdgPicturesDir() {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char name[] = "xdg-user-dir", what[] = "PICTURES";
  char* argv[] = {name, what, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, name, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  if (spawned == 0) {
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text.clear();
  }
  close(out[0]);
  text = text.substr(0, text.find('\n'));
  return text;
}

bool WritePng(std::FILE* file, int w, int h, const std::vector<std::uint32_t>& xrgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(std::size_t(w) * 3);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* p = &xrgb[std::size_t(y) * w];
    for (int x = 0; x < w; ++x) {
      row[3 * x] = png_byte(p[x] >> 16);
      row[3 * x + 1] = png_byte(p[x] >> 8);
      row[3 * x + 2] = png_byte(p[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string ScreenshotFolder() {
  const char* home = std::getenv("HOME");
  std::string dir = XdgPicturesDir();
  // xdg-user-dir names the home itself when no pictures folder is set.
  if (dir.empty() || dir[0] != '/' || (home && fs::path(dir) == fs::path(home))) {
    if (!home || !*home) return {};
    dir = (fs::path(home) / "Pictures").string();
  }
  return (fs::path(dir) / "kelmoro").string();
}

bool SaveScreenshot(const Screen& screen, bool blinkOff, bool aspect, const std::string& folder,
                    std::string* path, FileTrouble* trouble) {
  if (folder.empty()) {
    *trouble = {FileTrouble::Step::NoHome, {}, 0};
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    *trouble = {FileTrouble::Step::MakeFolder, folder, ec.value()};
    return false;
  }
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
  for (int n = 1; fd < 0 && n < 100; ++n) {
    *path = (fs::path(folder) /
             ("kelmoro-" + std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + ".png"))
                .string();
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
    close(fd);
    return false;
  }
  errno = 0;
  const bool wrote = WritePng(file, w, h, scaled);
  const int writeErrno = errno;
  if (std::fclose(file) != 0 || !wrote) {
    *trouble = {FileTrouble::Step::Write, *path, wrote ? errno : writeErrno};
    std::remove(path->c_str());
    return false;
  }
  return true;
}

}  // namespace kel
