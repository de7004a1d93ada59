#include "platform/codepage.h"

#include "platform/reference_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace hv {
namespace {

class UpperCase : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("HIVETRIMMER_CODEPAGE"); }
  void TearDown() override { unsetenv("HIVETRIMMER_CODEPAGE"); }
};

// Each line is "xx yy": byte xx and what CharUpperA makes of it.
TEST_F(UpperCase, EveryByteAsCharUpperA) {
  std::vector<std::string> lines;
  HV_READ_REFERENCE_OR_SKIP("upper-case.txt", lines);
  ASSERT_EQ(lines.size(), 253u);
  for (const std::string& line : lines) {
    ASSERT_EQ(line.size(), 5u) << line;
    const char byte = static_cast<char>(std::stoi(line.substr(0, 2), nullptr, 16));
    const char upper = static_cast<char>(std::stoi(line.substr(3, 2), nullptr, 16));
    EXPECT_EQ(AnsiUpperCase(std::string(1, byte)), std::string(1, upper)) << line;
  }
}

TEST_F(UpperCase, WholeTexts) {
  EXPECT_EQ(AnsiUpperCase("abc\xE9"), "ABC\xC9");
  // sharp s, micro sign and f with hook have no upper case in 1252; y with
  // diaeresis has (9F); the zero byte and the bytes 1252 leaves undefined stay.
  EXPECT_EQ(AnsiUpperCase(std::string("\xDF\xB5\x83\xFF\x81\0z", 7)), std::string("\xDF\xB5\x83\x9F\x81\0Z", 7));
  EXPECT_EQ(AnsiUpperCase(""), "");
}

TEST_F(UpperCase, FollowsTheCodePage) {
  setenv("HIVETRIMMER_CODEPAGE", "windows-1251", 1);
  EXPECT_EQ(AnsiUpperCase("\xE0\xE1\xB8z"), "\xC0\xC1\xA8Z");  // а б ё z
  setenv("HIVETRIMMER_CODEPAGE", "Shift_JIS", 1);
  EXPECT_EQ(AnsiUpperCase("ab\x82\xA0"), "AB\x82\xA0");  // hiragana has no case
  unsetenv("HIVETRIMMER_CODEPAGE");
  EXPECT_EQ(AnsiUpperCase("\xE0"), "\xC0");  // à again, not а
}

}  // namespace
}  // namespace hv
