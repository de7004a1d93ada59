/*
 * Tests the functions that write .reg text: escaping, key lines, value name parts, dword and hex
 * data, deletion lines, and RegValueLine. RegValueLine picks a line form for each value type and
 * file format, or refuses with a reason. Each written line is built into file text by RegFileText,
 * encoded by EncodeRegText and parsed by ParseRegFile. The parser must give back the same name,
 * type and data.
 */
#include "registry/regfile_writer.h"

#include <gtest/gtest.h>

#include "support/utf16le.h"

#include "registry/regfile_export.h"
#include "registry/regfile_reader.h"

namespace hv {
namespace {

TEST(RegFileWriter, RecordPieces) {
  EXPECT_EQ(RegEscape("a\\\"b"), "a\\\\\\\"b");  // backslash doubled, then one more before the quote
  EXPECT_EQ(RegKeyLine("HKEY_CURRENT_USER", "Software\\Example"), "[HKEY_CURRENT_USER\\Software\\Example]");
  // Leading, doubled and trailing backslashes are removed from the path, and true adds the '-' of
  // a deletion line.
  EXPECT_EQ(RegKeyLine("HKEY_CURRENT_USER", "\\Software\\Example\\\\", true),
            "[-HKEY_CURRENT_USER\\Software\\Example]");
  EXPECT_EQ(RegKeyLine("HKEY_USERS", ""), "[HKEY_USERS]");
  EXPECT_EQ(RegKeyLine("HKEY_USERS", "\\"), "[HKEY_USERS]");
  EXPECT_EQ(RegKeyLine("HKEY_CURRENT_USER", "Software\\\\UndoDay\\"), "[HKEY_CURRENT_USER\\Software\\UndoDay]");
  EXPECT_EQ(RegValueNamePart(""), "@=");
  EXPECT_EQ(RegValueNamePart("a\"b"), "\"a\\\"b\"=");
  // Always eight upper-case hex digits, so 26 gives 0000001A.
  EXPECT_EQ(RegDwordData(26), "dword:0000001A");
  EXPECT_EQ(RegDwordData(0xFFFFFFFFu), "dword:FFFFFFFF");
  EXPECT_EQ(RegHexBytes("\x0A\x1B\x2C"), "0A,1B,2C");
  EXPECT_EQ(RegHexBytes(""), "");
  EXPECT_EQ(RegDeleteValueLine("v"), "\"v\"=-");
  EXPECT_EQ(RegDeleteValueLine(""), "@=-");
}

using test::W;


TEST(RegFileWriter, ValueLinesByTypeGiveTheValueBack) {
  struct Case {
    std::u16string name;
    uint32_t type;
    std::string data;
    std::u16string regedit4;  // empty: REGEDIT4 cannot carry it
    std::u16string version5;  // empty: no form can; numbers in lower case, as reg export writes them
  };
  // REGEDIT4 writes upper-case hex and one byte per character, so hex(2) for "%P%é" is
  // 25,50,25,E9,00. Version 5 writes two bytes per character.
  const Case cases[] = {
      {u"s", kREG_SZ, W(u"-x\0"), u"\"s\"=\"-x\"", u"\"s\"=\"-x\""},
      {u"", kREG_SZ, W(u"\0"), u"@=\"\"", u"@=\"\""},
      {u"s", kREG_SZ, "", u"\"s\"=hex(1):", u"\"s\"=hex(1):"},
      {u"s", kREG_SZ, W(std::u16string(u"a\0b\0", 4)), u"\"s\"=hex(1):61,00,62,00", u"\"s\"=hex(1):61,00,00,00,62,00,00,00"},
      {u"s", kREG_SZ, W(u"ab"), u"", u""},    // no closing NUL: every import adds one
      {u"s", kREG_SZ, "a\0b", u"", u""},      // an odd number of bytes
      {u"s", kREG_SZ, W(std::u16string(u"a\r\nb\0", 5)), u"\"s\"=\"a\\r\\nb\"", u"\"s\"=\"a\\r\\nb\""},
      {u"s", kREG_SZ, W(u"\u041f\u0440\0"), u"", u"\"s\"=\"\u041f\u0440\""},
      {u"\u65e5", kREG_SZ, W(u"x\0"), u"", u"\"\u65e5\"=\"x\""},
      {u"d", kREG_DWORD, std::string("\x1A\0\0\0", 4), u"\"d\"=dword:0000001A", u"\"d\"=dword:0000001a"},
      {u"d", kREG_DWORD, "\x1A", u"\"d\"=hex(4):1A", u"\"d\"=hex(4):1a"},
      {u"b", kREG_BINARY, "\x0A\x1B\x2C", u"\"b\"=hex:0A,1B,2C", u"\"b\"=hex:0a,1b,2c"},
      {u"b", kREG_BINARY, "", u"\"b\"=hex:", u"\"b\"=hex:"},
      {u"e", kREG_EXPAND_SZ, W(u"%P%\u00e9\0"), u"\"e\"=hex(2):25,50,25,E9,00", u"\"e\"=hex(2):25,00,50,00,25,00,e9,00,00,00"},
      {u"e", kREG_EXPAND_SZ, W(u"\u4e2d\0"), u"", u"\"e\"=hex(2):2d,4e,00,00"},
      {u"m", kREG_MULTI_SZ, W(std::u16string(u"a\0\0", 3)), u"\"m\"=hex(7):61,00,00", u"\"m\"=hex(7):61,00,00,00,00,00"},
      {u"q", kREG_QWORD, std::string("\1\0\0\0\0\0\0\0", 8), u"\"q\"=hex(b):01,00,00,00,00,00,00,00",
       u"\"q\"=hex(b):01,00,00,00,00,00,00,00"},
      {u"n", kREG_NONE, "", u"\"n\"=hex(0):", u"\"n\"=hex(0):"},
      {u"line\nname", kREG_SZ, W(u"x\0"), u"\"line\\nname\"=\"x\"", u"\"line\\nname\"=\"x\""},
  };
  for (const Case& c : cases) {
    for (const TRegFileFormat format : {TRegFileFormat::Regedit4, TRegFileFormat::Version5}) {
      const std::u16string& expected = format == TRegFileFormat::Regedit4 ? c.regedit4 : c.version5;
      SCOPED_TRACE(std::string(format == TRegFileFormat::Regedit4 ? "REGEDIT4 " : "version 5 ") +
                   std::to_string(&c - cases));
      std::u16string line;
      std::string why;
      const bool written = RegValueLine(format, c.name, c.type, c.data, &line, &why);
      // The line must be written exactly when the row has an expected line for this format. A
      // refusal must give a reason.
      EXPECT_EQ(written, !expected.empty()) << why;
      if (!written) {
        EXPECT_FALSE(why.empty());
        continue;
      }
      EXPECT_EQ(line, expected);
      // What the writer produces, the reader takes back unchanged.
      const std::u16string text = RegFileText(format, u"[HKEY_CURRENT_USER\\k]\r\n" + line + u"\r\n");
      std::string bytes;
      ASSERT_TRUE(EncodeRegText(format, text, &bytes));
      TRegFile file;
      TRegFileError error;
      ASSERT_TRUE(ParseRegFile(bytes, "w.reg", &file, &error)) << error.Text();
      // ops[0] is the key creation and ops[1] the value.
      ASSERT_EQ(file.ops.size(), 2u);
      EXPECT_EQ(file.ops[1].name, c.name);
      EXPECT_EQ(file.ops[1].type, c.type);
      EXPECT_EQ(file.ops[1].data, c.data);
    }
  }
}

}  // namespace
}  // namespace hv
