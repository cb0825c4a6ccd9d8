// Pictures of a run that cannot be written: the first failure is said once,
// in English for the terminal and in German for the player, and nothing is
// tried after it.
#include "platform/frame_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "frame/screen.h"
#include "platform/headless/headless_backend.h"
#include "platform/realtime/messages.h"
#include "temp_folder.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

using FrameWriterTest = test::TempFolderTest;

TEST_F(FrameWriterTest, APictureThatCannotBeWrittenIsSaidOnceInEnglishAndGerman) {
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

}  // namespace
}  // namespace kel
