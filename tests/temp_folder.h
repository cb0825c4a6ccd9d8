// A fresh folder for each test, removed after it, with its file helpers
// and the program run as a whole.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kel::test {

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("kelmoro-" + std::string(info->test_suite_name()) + "-" + std::to_string(::getpid()) +
            "-" + info->name());
    // Clears what an earlier run that broke off may have left under the same name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Makes the folders on the way.
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((dir_ / name).parent_path());
    // Replaces an existing file. The temporary stream closes at the end of the statement, so the
    // text is written out before a caller reads it.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Runs the program with `args` (words for the shell), after the shell
  // words `before` ("ulimit -f 4 &&"); what it prints lands in stdout.txt
  // and stderr.txt here. Returns its exit status, -1 when it did not exit.
  int RunProgram(const std::string& args, const std::string& before = "") const {
    const std::string cmd = before + " exec " + KELMORO_BINARY + " " + args + " >" +
                            Path("stdout.txt") + " 2>" + Path("stderr.txt");
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir_;
};

}  // namespace kel::test
