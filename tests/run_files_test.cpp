// Files a run writes besides the game: pictures that cannot be written are
// said once, in English for the terminal and in German for the player, and
// nothing is tried after; what cannot be written is found beforehand
// without making anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "frame/screen.h"
#include "platform/files.h"
#include "platform/frame_writer.h"
#include "platform/headless/headless_backend.h"
#include "platform/realtime/messages.h"
#include "temp_folder.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

using RunFilesTest = test::TempFolderTest;

TEST_F(RunFilesTest, APictureThatCannotBeWrittenIsSaidOnceInEnglishAndGerman) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> spoil;  // once the folder is there
    int error;
    const char* english;  // after "cannot write PATH: "
    const char* german;   // in the brackets after the path
  } cases[] = {
      {"a full disk", [](const fs::path& d) { fs::create_symlink("/dev/full", d / "00001.png"); },
       ENOSPC, "No space left on device", "kein Platz mehr frei"},
      {"a folder where the picture goes",
       [](const fs::path& d) { fs::create_directory(d / "00001.png"); }, EISDIR, "Is a directory",
       "ist ein Ordner"},
      {"the folder taken away", [](const fs::path& d) { fs::remove_all(d); }, ENOENT,
       "No such file or directory", "gibt es nicht"},
      {"a file in the folder's place",
       [](const fs::path& d) {
         fs::remove_all(d);
         std::ofstream(d) << "x";
       },
       ENOTDIR, "Not a directory", "ein Teil des Wegs ist kein Ordner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = Path(std::string("frames ") + c.what);
    HeadlessBackend inner({}, {});
    FrameWriter frames(inner, dir.string());
    ASSERT_FALSE(frames.Broken()) << English(frames.Trouble());
    c.spoil(dir);
    std::vector<FileTrouble> said;
    frames.OnProblem([&](const FileTrouble& t) { said.push_back(t); });
    const Screen screen;
    frames.Present(screen, PresentReason::WaitKey);
    frames.Present(screen, PresentReason::WaitKey);
    ASSERT_EQ(said.size(), 1u);
    const std::string picture = (dir / "00001.png").string();
    EXPECT_EQ(said[0].error, c.error);
    EXPECT_EQ(English(said[0]), "cannot write " + picture + ": " + c.english);
    EXPECT_EQ(NotWritten(said[0]), "Nicht geschrieben: " + picture + " (" + c.german + ")");
    EXPECT_TRUE(frames.Broken());
    EXPECT_FALSE(fs::exists(dir / "00002.png"));
  }
  // A path that cannot be a folder is found before the first picture.
  Write("file", "x");
  HeadlessBackend inner({}, {});
  FrameWriter frames(inner, Path("file/frames"));
  EXPECT_TRUE(frames.Broken());
  EXPECT_EQ(English(frames.Trouble()),
            "cannot create " + Path("file/frames") + ": Not a directory");
}

TEST_F(RunFilesTest, WhatCannotBeWrittenIsFoundWithoutMakingAnything) {
  Write("file", "x");
  fs::create_directories(dir_ / "folder");
  struct Case {
    std::string path;
    bool folder;
    int error;  // 0: it can be written
  } cases[] = {
      {Path("new.trace"), false, 0},
      {Path("file"), false, 0},
      {Path("missing/new.trace"), false, ENOENT},
      {Path("file/new.trace"), false, ENOTDIR},
      {Path("folder"), false, EISDIR},
      {Path("folder"), true, 0},
      {Path("new/er/frames"), true, 0},
      {Path("file"), true, ENOTDIR},
      {Path("file/frames"), true, ENOTDIR},
  };
  for (const Case& c : cases) {
    FileTrouble trouble;
    EXPECT_EQ(CanWrite(c.path, c.folder, &trouble), c.error == 0) << c.path;
    if (c.error) {
      EXPECT_EQ(trouble.error, c.error) << c.path << ": " << English(trouble);
    }
  }
  std::vector<std::string> there;
  for (const auto& f : fs::directory_iterator(dir_)) there.push_back(f.path().filename());
  std::sort(there.begin(), there.end());
  EXPECT_EQ(there, (std::vector<std::string>{"file", "folder"}));
  EXPECT_EQ(Read("file"), "x");
}

}  // namespace
}  // namespace kel
