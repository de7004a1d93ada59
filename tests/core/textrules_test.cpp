/*
 * Checks the text rules by comparing results with expected text: integer parsing of decimal and $
 * hex text, the error message that quotes the text, trimming, fixed-size text, and hex rendering
 * of bytes.
 */
#include "core/textrules.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

TEST(IntegerTextRule, AcceptsAndRejects) {
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"   42", 42},
      {"+7", 7},
      {"-7", -7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$1a", 26},
      {"$1A", 26},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$100000000", std::nullopt},
      {"$", std::nullopt},
      {"-$1", std::nullopt},
      {"0x1A", std::nullopt},
      {"42 ", std::nullopt},
      {"4 2", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"\t42", std::nullopt},
      {"00000000000000000001", 1},
      {"2a", std::nullopt},
  };
  // $ text is read as an unsigned 32-bit pattern, so $FFFFFFFF gives -1 and $80000000 gives
  // INT32_MIN, while $100000000 needs 33 bits and fails. Leading spaces are allowed, but a tab,
  // trailing blanks, a sign before $ and a 0x prefix are not.
  for (const Case& c : cases) EXPECT_EQ(ParseIntegerText(c.text), c.expected) << '"' << c.text << '"';
}

TEST(IntegerTextRule, ErrorMessageNamesTheText) {
  EXPECT_EQ(InvalidIntegerMessage("2a"), "'2a' is not a valid integer value");
}

TEST(Trim, DropsControlsAndBlanksAtBothEnds) {
  // Bytes with codes up to 32 are dropped at both ends, while those inside stay.
  EXPECT_EQ(Trim(" \t\r\n a b \x01\x1f "), "a b");
  EXPECT_EQ(Trim("\x20\x20"), "");
  EXPECT_EQ(Trim("x"), "x");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // code 160 is above 32
}

TEST(FixedText, CutsSilentlyOnEveryAssignment) {
  // Every assignment cuts to five characters without an error, and so does assign with 300 bytes.
  TFixedText<5> v = "123456789";
  EXPECT_EQ(v.str(), "12345");
  v = "ab";
  EXPECT_EQ(v.str(), "ab");
  v.assign(std::string(300, 'x'));
  EXPECT_EQ(v.size(), 5u);
}

}  // namespace
}  // namespace hv

namespace hv {
namespace {

TEST(HexByteText, UpperCaseDigitsWithOptionalSeparator) {
  EXPECT_EQ(HexByteText(std::string("\x0a\x1b\xff", 3)), "0A1BFF");
  EXPECT_EQ(HexByteText(std::string("\x0a\x1b\x2c", 3), ','), "0A,1B,2C");
  // A NUL byte still gives two digits, and the separator appears only between bytes.
  EXPECT_EQ(HexByteText(std::string("\0", 1), ','), "00");
  EXPECT_EQ(HexByteText("", ','), "");
}

}  // namespace
}  // namespace hv
