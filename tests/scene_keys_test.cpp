// Keys as rooms read them: a key without a character counts once and
// matches no menu letter, digit or talk step of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/present.h"
#include "test_support.h"

namespace kel {
namespace {

constexpr MenuEntry kMenu[] = {{"O", "BEN "}, {"R", "ECHTS "}, {"E", "NDE"}};

TEST(SceneKeys, KeysWithoutACharacterSelectNothingInAMenu) {
  // Their scan codes read as letters would be O, R, D, H, P, K, M and e.
  for (const char* key :
       {"{end}", "{ins}", "{f9}", "{up}", "{down}", "{left}", "{right}", "{scan 101}"}) {
    std::vector<std::string> got;
    const test::Run run = test::RunRoutine(
        [&] {
          got.push_back(MenuKey(kMenu));
          got.push_back(MenuKey(kMenu));
          return Room::End;
        },
        std::string(key) + "r");
    EXPECT_EQ(run.exitCode, -1) << key;
    EXPECT_EQ(got, (std::vector<std::string>{"", "R"})) << key;
  }
}

TEST(SceneKeys, DigitsAndTheQuitEntry) {
  int asked = 0;
  std::string digit;
  const test::Run run = test::RunRoutine(
      [&] {
        digit = AskDigit("12", [&] { ++asked; });
        MenuKey(kMenu);
        return Room::End;
      },
      "{end}x3{f1}2E");
  EXPECT_EQ(digit, "2");
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(run.exitCode, 0);  // "E" + "NDE" ends the program
}

TEST(SceneKeys, OneArrowAdvancesATalkByOneBox) {
  const test::Run run = test::RunRoutine(
      [] {
        Say({Box(kOtherLeft, 10, "eins"), Box(kOtherLeft, 10, "zwei"),
             Box(kOtherLeft, 10, "drei")});
        return Room::End;
      },
      "{down}");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(test::RowText(run.screen, 3, 2, 4), "zwei");
}

}  // namespace
}  // namespace kel
