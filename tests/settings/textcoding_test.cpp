/*
 * Tests the text coding. EncodeText is checked against fixed coded forms, against key padding and
 * cutting, and for keeping length. ReducedProduct's 32-bit wraparound arithmetic is checked, and
 * so is DecodeFile's round trip and its error reports. Hex renders coded bytes for comparison.
 * WriteFile and ReadFile move raw bytes through files of a temporary folder in binary mode, so NUL
 * and \r\n pass unchanged.
 */
#include "settings/textcoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace hv {
namespace {

using namespace std::string_literals;

// Ten characters long, so neither padding nor cutting applies to it.
constexpr const char* kPasswordKey = "Pum83Qa&)v";

// Codes a copy in place and returns it.
std::string Encoded(std::string_view key, std::string text) {
  EncodeText(key, text);
  return text;
}

// Two uppercase digits per byte, high nibble first. The unsigned cast keeps bytes above 0x7F from
// giving a negative index; byte 0xB2 gives "B2".
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char ch : bytes) {
    hex.push_back(kDigits[static_cast<unsigned char>(ch) >> 4]);
    hex.push_back(kDigits[static_cast<unsigned char>(ch) & 0x0F]);
  }
  return hex;
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// Reads to the end, NUL bytes included; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Expected values come from a separate model of the coding rules, not from
// this implementation.
TEST(EncodeText, KnownCodedForms) {
  struct Case {
    const char* key;
    std::string text;
    const char* hex;
  };
  const Case cases[] = {
      {kPasswordKey, "secret", "857E7CEB93E7"},
      {kPasswordKey, "aaaa", "97E847AB"},  // one character, four codings
      {kPasswordKey, "pw\xCF", "86B200"},  // a coded form holding code 0
      {"abc", "hello", "F6EEA6AE60"},
      {"ABCDEFGHIJ", "hello", "AF26691B64"},
      {"", "x", "A4"},
  };
  // Key and text are printed with a failure to show which case broke.
  for (const Case& c : cases) EXPECT_EQ(Hex(Encoded(c.key, c.text)), c.hex) << c.key << " / " << c.text;
}

TEST(EncodeText, EmptyTextStaysEmpty) { EXPECT_EQ(Encoded(kPasswordKey, ""), ""); }

TEST(EncodeText, ShortKeyIsPaddedWithOnesAndLongKeyIsCutToTen) {
  EXPECT_EQ(Encoded("abc", "hello"), Encoded("abc1111111", "hello"));
  EXPECT_EQ(Encoded("", "hello"), Encoded("1111111111", "hello"));
  EXPECT_EQ(Encoded("ABCDEFGHIJKLMN", "hello"), Encoded("ABCDEFGHIJ", "hello"));
  // A change in the tenth character changes the result, so all ten key characters count.
  EXPECT_NE(Encoded("ABCDEFGHIJ", "hello"), Encoded("ABCDEFGHIK", "hello"));
}

TEST(EncodeText, CallsDoNotInfluenceEachOther) {
  const std::string first = Encoded(kPasswordKey, "secret");
  Encoded("another key", "some other text");
  // Coding keeps no state between calls; an unrelated call in between leaves the result unchanged.
  EXPECT_EQ(Encoded(kPasswordKey, "secret"), first);
}

TEST(EncodeText, KeepsLengthForEveryByteValue) {
  std::string all;
  // Byte 0 is included, so a NUL in the text must not end the coding early.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Encoded(kPasswordKey, all).size(), all.size());
}

TEST(ReducedProduct, WrapsToNegativeAndReducesBy65535) {
  using coding_detail::ReducedProduct;
  // 65535 * 65535 wraps to -131071, whose remainder by 65535 is -1 (0xFFFF);
  // the unsigned product would leave 0.
  EXPECT_EQ(ReducedProduct(0xFFFF, 0xFFFF), 0xFFFF);
  // 60000 * 60000 wraps to -694967296: remainder -34156, low bits 31380.
  EXPECT_EQ(ReducedProduct(60000, 60000), 31380);
  // Below 2^31 the product is reduced as it is.
  EXPECT_EQ(ReducedProduct(40000, 50000), 2000000000 % 65535);
  // By 65535, not 65536.
  EXPECT_EQ(ReducedProduct(65535, 1), 0);
  // Zero times anything reduces to 0.
  EXPECT_EQ(ReducedProduct(0, 0xFFFF), 0);
}

TEST(DecodeFile, UndoesEncodeTextWithTenCharacterKey) {
  test::TTempDir dir;
  const std::string plain = "Language pack line\r\nwith \x01\xFF bytes and \0 a NUL\0"s;
  WriteFile(dir.File("coded"), Encoded(kPasswordKey, plain));
  std::string error;
  ASSERT_TRUE(DecodeFile(kPasswordKey, dir.File("coded"), dir.File("plain"), &error)) << error;
  EXPECT_EQ(ReadFile(dir.File("plain")), plain);
}

TEST(DecodeFile, NineCharacterKeyEndsWithCodeZero) {
  test::TTempDir dir;
  const std::string plain = "abc";
  // Coding with the nine characters plus a code-zero byte matches DecodeFile with the nine
  // characters alone. DecodeFile therefore extends such a key with code 0, while EncodeText pads
  // short keys with '1'.
  WriteFile(dir.File("coded"), Encoded(std::string("Pum83Qa&)") + '\0', plain));
  std::string error;
  ASSERT_TRUE(DecodeFile("Pum83Qa&)", dir.File("coded"), dir.File("plain"), &error)) << error;
  EXPECT_EQ(ReadFile(dir.File("plain")), plain);
}

TEST(DecodeFile, EmptySourceGivesEmptyTarget) {
  test::TTempDir dir;
  WriteFile(dir.File("coded"), "");
  // The old target content must be replaced, not kept, when the source is empty.
  WriteFile(dir.File("plain"), "old content");
  std::string error;
  ASSERT_TRUE(DecodeFile(kPasswordKey, dir.File("coded"), dir.File("plain"), &error)) << error;
  EXPECT_EQ(ReadFile(dir.File("plain")), "");
}

TEST(DecodeFile, ReportsUnreadableSourceAndUnwritableTarget) {
  test::TTempDir dir;
  std::string error;
  // A missing source is reported with its path, and no target file is created.
  EXPECT_FALSE(DecodeFile(kPasswordKey, dir.File("missing"), dir.File("plain"), &error));
  EXPECT_NE(error.find(dir.File("missing")), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.File("plain")));

  WriteFile(dir.File("coded"), "abc");
  error.clear();
  // A target in a folder that does not exist fails with some error text.
  EXPECT_FALSE(DecodeFile(kPasswordKey, dir.File("coded"), dir.File("no/such/folder/plain"), &error));
  EXPECT_FALSE(error.empty());

  error.clear();
  // A folder given as source fails too and leaves no target behind.
  EXPECT_FALSE(DecodeFile(kPasswordKey, dir.path().string(), dir.File("plain"), &error));  // a folder
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("plain")));
}

}  // namespace
}  // namespace hv
