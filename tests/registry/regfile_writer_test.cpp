#include "registry/regfile_writer.h"

#include <gtest/gtest.h>

#include "registry/regfile_reader.h"

namespace hv {
namespace {

TEST(RegFileWriter, RecordPieces) {
  EXPECT_EQ(RegEscape("a\\\"b"), "a\\\\\\\"b");  // backslash doubled, then one more before the quote
  EXPECT_EQ(RegKeyLine("HKEY_CURRENT_USER", "Software\\Example"), "[HKEY_CURRENT_USER\\Software\\Example]");
  EXPECT_EQ(RegKeyLine("HKEY_CURRENT_USER", "\\Software\\Example\\\\", true),
            "[-HKEY_CURRENT_USER\\Software\\Example]");
  EXPECT_EQ(RegKeyLine("HKEY_USERS", ""), "[HKEY_USERS]");
  EXPECT_EQ(RegKeyLine("HKEY_USERS", "\\"), "[HKEY_USERS\\]");
  EXPECT_EQ(RegValueNamePart(""), "@=");
  EXPECT_EQ(RegValueNamePart("a\"b"), "\"a\\\"b\"=");
  EXPECT_EQ(RegDwordData(26), "dword:0000001A");
  EXPECT_EQ(RegDwordData(0xFFFFFFFFu), "dword:FFFFFFFF");
  EXPECT_EQ(RegHexBytes("\x0A\x1B\x2C"), "0A,1B,2C");
  EXPECT_EQ(RegHexBytes(""), "");
  EXPECT_EQ(RegDeleteValueLine("v"), "\"v\"=-");
  EXPECT_EQ(RegDeleteValueLine(""), "@=-");
}

TEST(RegFileWriter, ValueLinesByType) {
  struct Case {
    std::string name;
    uint32_t type;
    std::string data;
    std::string line;
  };
  const Case cases[] = {
      {"s", kREG_SZ, std::string("-x\0", 3), "\"s\"=\"-x\""},
      {"", kREG_SZ, std::string("\0", 1), "@=\"\""},
      {"s", kREG_SZ, std::string("a\0b\0", 4), "\"s\"=hex(1):61,00,62,00"},  // embedded NUL kept
      {"s", kREG_SZ, "ab", "\"s\"=hex(1):61,62"},                            // no closing NUL
      {"s", kREG_SZ, std::string("a\r\nb\0", 5), "\"s\"=hex(1):61,0D,0A,62,00"},
      {"d", kREG_DWORD, std::string("\x1A\0\0\0", 4), "\"d\"=dword:0000001A"},
      {"d", kREG_DWORD, "\x1A", "\"d\"=hex(4):1A"},
      {"b", kREG_BINARY, "\x0A\x1B\x2C", "\"b\"=hex:0A,1B,2C"},
      {"b", kREG_BINARY, "", "\"b\"=hex:"},
      {"e", kREG_EXPAND_SZ, std::string("%P%\0", 4), "\"e\"=hex(2):25,50,25,00"},
      {"m", kREG_MULTI_SZ, std::string("a\0\0", 3), "\"m\"=hex(7):61,00,00"},
      {"q", kREG_QWORD, std::string("\1\0\0\0\0\0\0\0", 8), "\"q\"=hex(b):01,00,00,00,00,00,00,00"},
      {"n", kREG_NONE, "", "\"n\"=hex(0):"},
      {"line\nname", kREG_SZ, std::string("x\0", 2), "\"line\\nname\"=\"x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = RegValueLine(c.name, c.type, c.data);
    EXPECT_EQ(line, c.line);
    // What the writer produces, the reader takes back unchanged.
    TRegFile file;
    TRegFileError error;
    ASSERT_TRUE(ParseRegFile("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n" + line + "\r\n", "w.reg", &file, &error))
        << error.Text();
    ASSERT_EQ(file.ops.size(), 2u);
    EXPECT_EQ(file.ops[1].name, c.name);
    EXPECT_EQ(file.ops[1].type, c.type);
    EXPECT_EQ(file.ops[1].data, c.data);
  }
}

}  // namespace
}  // namespace hv
