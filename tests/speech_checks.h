// Checks on talks shared by the room tests: lines that fit their boxes,
// and boxes that leave nothing of the earlier ones behind.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/present.h"
#include "frame/text.h"
#include "test_support.h"

namespace kel::test {

// Every line fits its width.
inline void ExpectLinesFit(std::string_view talk, std::span<const SpeechStep> steps) {
  for (const SpeechStep& s : steps) {
    if (s.kind != SpeechStep::Kind::Box) continue;
    for (std::string_view line : {s.line1, s.line2}) {
      EXPECT_LE(Length(line), s.width) << talk << ": " << Utf8(line);
    }
  }
}

inline std::vector<const SpeechStep*> Boxes(std::span<const SpeechStep> steps) {
  std::vector<const SpeechStep*> boxes;
  for (const SpeechStep& s : steps) {
    if (s.kind == SpeechStep::Kind::Box) boxes.push_back(&s);
  }
  return boxes;
}

// While `box` waits for its key, rows 3 and 4 from column `from` to `to`
// show its lines and no letter of any earlier box. Cells of the picture
// read back as '?'.
inline void ExpectOnlyBox(const Screen& screen, const SpeechStep& box, int from, int to) {
  const std::string ignore = "? ";
  for (int row : {3, 4}) {
    const bool printed = row == 3 || box.rows == Rows::Both;
    const std::string_view line = row == 3 ? box.line1 : box.line2;
    for (int col = from; col <= to; ++col) {
      const int i = col - box.who.column;
      const std::string cell = RowText(screen, row, col, 1);
      if (printed && i >= 0 && i < box.width) {
        const std::string want = Utf8(Mid(line, i + 1, 1));
        EXPECT_EQ(cell, want.empty() ? " " : want) << "row " << row << " col " << col;
      } else {
        EXPECT_NE(ignore.find(cell), std::string::npos)
            << "left over at row " << row << " col " << col << " during \"" << Utf8(box.line1)
            << "\"";
      }
    }
  }
}

inline std::string Repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace kel::test
