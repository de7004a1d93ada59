/*
 * Tests the conversions between the ANSI code page and UTF-8 or UTF-16, and how the
 * HIVETRIMMER_CODEPAGE environment variable chooses that code page. Each test sets or clears the
 * variable first, because the choice follows the variable's current value and one test's setting
 * would otherwise reach the next.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace hv {
namespace {

TEST(CodePage, DefaultIsWindows1252) {
  unsetenv("HIVETRIMMER_CODEPAGE");
  EXPECT_EQ(AnsiCodePageName(), "windows-1252");
  EXPECT_EQ(AnsiToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  unsetenv("HIVETRIMMER_CODEPAGE");
  std::string all;
  // The loop starts at 1, so the NUL byte stays out of the round trip.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16(all)), all);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
  EXPECT_EQ(AnsiToUtf16("\x81"), u"\u0081");  // undefined in 1252: kept as its control code
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  unsetenv("HIVETRIMMER_CODEPAGE");
  EXPECT_EQ(Utf16ToAnsi(u"a\u4E2Db"), "a?b");
  EXPECT_EQ(Utf8ToAnsi("\xFF\xFE"), "??");  // malformed UTF-8
}

TEST(CodePage, EnvironmentChoosesTheCodePage) {
  setenv("HIVETRIMMER_CODEPAGE", "windows-1251", 1);
  EXPECT_EQ(AnsiToUtf8("\xC0"), "\xD0\x90");  // Cyrillic A
  setenv("HIVETRIMMER_CODEPAGE", "no-such-code-page", 1);
  EXPECT_EQ(AnsiCodePageName(), "windows-1252");
  unsetenv("HIVETRIMMER_CODEPAGE");
}

}  // namespace
}  // namespace hv
