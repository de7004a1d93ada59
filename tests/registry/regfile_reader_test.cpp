/*
 * Tests ParseRegFile and ReadRegFile, which turn REGEDIT4 and version 5 .reg bytes into a
 * TRegFile. A TRegFile holds an ordered list of TRegFileOp records plus warnings. Each record is a
 * key creation or deletion, or a value set or delete, carrying its root, path, name, type, data
 * and source line. The cases check each value form, key path normalisation, lines skipped with a
 * warning, and errors that name the file and line. Random mutations of a valid file must either
 * parse or fail with a message.
 */
#include "registry/regfile_reader.h"

#include <gtest/gtest.h>

#include "support/utf16le.h"

#include <cstdlib>
#include <random>

#include "platform/codepage.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

using Kind = TRegFileOp::Kind;

// Returns the four bytes of v, least significant first, the order dword: data is stored in. For
// example, 26 gives 1A 00 00 00.
std::string Dword(uint32_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
                     static_cast<char>(v >> 24 & 0xFF)};
}

using test::W;

// The bytes of a version 5 file: BOM and UTF-16LE of a UTF-8 text.
std::string Utf16File(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

class RegFileReader : public ::testing::Test {
 protected:
  // Clears HIVETRIMMER_CODEPAGE so that a value set outside the test does not change how the tests
  // below read REGEDIT4 bytes.
  void SetUp() override { unsetenv("HIVETRIMMER_CODEPAGE"); }

  // Parses under the name t.reg. A failure is recorded, but the file is still returned as the
  // parser left it, so the caller's ASSERT on ops.size() stops the test.
  TRegFile Parse(std::string_view bytes) {
    TRegFile file;
    TRegFileError error;
    EXPECT_TRUE(ParseRegFile(bytes, "t.reg", &file, &error)) << error.Text();
    return file;
  }
};

TEST_F(RegFileReader, Regedit4KeysValuesAndDeletions) {
  const TRegFile file = Parse(
      "REGEDIT4\r\n"
      "\r\n"
      "; a comment\r\n"
      "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
      "@=\"default\"\r\n"
      "\"Text\"=\"a\\\\b \\\"q\\\" caf\xE9\"\r\n"
      "\"Spaced\" = \"x\" ; trailing comment\r\n"
      "\"Num\"=dword:0000001a\r\n"
      "\"Short\"=dword:1A\r\n"
      "\"Bin\"=hex:0a,1B,2c\r\n"
      "\"Empty\"=hex:\r\n"
      "\"Long\"=hex(7):41,00,\\\r\n"
      "  42,00,00\r\n"
      "\"Quad\"=hex(b):01,00,00,00,00,00,00,00\r\n"
      "\"Gone\"=-\r\n"
      "@=-\r\n"
      "\r\n"
      "[-hkey_local_machine\\Software\\Old]\r\n"
      "[HKEY_CLASSES_ROOT\\.hvt\\]\n"
      "\"Lines\"=\"one\\ntwo\\r\"\n");
  EXPECT_EQ(file.format, TRegFileFormat::Regedit4);
  // Fifteen ops: one key, eleven value records, the key deletion, the .hvt key and the Lines
  // value.
  ASSERT_EQ(file.ops.size(), 15u);

  const TRegFileOp& key = file.ops[0];
  EXPECT_EQ(key.kind, Kind::CreateKey);
  EXPECT_EQ(key.root, kHKEY_CURRENT_USER);
  EXPECT_EQ(key.path, u"Software\\Test");
  EXPECT_EQ(key.line, 4);

  struct Expected {
    Kind kind;
    std::u16string name;
    uint32_t type;
    std::string data;
    int line;
  };
  // Row i is checked against ops[i + 1]. "@" gives an empty name for both set and delete, "hex:"
  // with no bytes gives empty data, and the short dword:1A is padded to four bytes.
  const Expected values[] = {
      {Kind::SetValue, u"", kREG_SZ, W(u"default\0"), 5},
      {Kind::SetValue, u"Text", kREG_SZ, W(u"a\\b \"q\" caf\u00e9\0"), 6},
      {Kind::SetValue, u"Spaced", kREG_SZ, W(u"x\0"), 7},
      {Kind::SetValue, u"Num", kREG_DWORD, Dword(26), 8},
      {Kind::SetValue, u"Short", kREG_DWORD, Dword(26), 9},
      {Kind::SetValue, u"Bin", kREG_BINARY, "\x0A\x1B\x2C", 10},
      {Kind::SetValue, u"Empty", kREG_BINARY, "", 11},
      {Kind::SetValue, u"Long", kREG_MULTI_SZ, W(std::u16string(u"A\0B\0\0", 5)), 12},
      {Kind::SetValue, u"Quad", kREG_QWORD, std::string("\x01\0\0\0\0\0\0\0", 8), 14},
      {Kind::DeleteValue, u"Gone", 0, "", 15},
      {Kind::DeleteValue, u"", 0, "", 16},
  };
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const TRegFileOp& op = file.ops[i + 1];
    SCOPED_TRACE(values[i].line);
    EXPECT_EQ(op.kind, values[i].kind);
    EXPECT_EQ(op.root, kHKEY_CURRENT_USER);
    EXPECT_EQ(op.path, u"Software\\Test");
    EXPECT_EQ(op.name, values[i].name);
    EXPECT_EQ(op.line, values[i].line);
    if (op.kind == Kind::SetValue) {
      EXPECT_EQ(op.type, values[i].type);
      EXPECT_EQ(op.data, values[i].data);
    }
  }
  EXPECT_EQ(file.ops[12].kind, Kind::DeleteKey);
  // The lower-case root name is still recognised.
  EXPECT_EQ(file.ops[12].root, kHKEY_LOCAL_MACHINE);
  EXPECT_EQ(file.ops[12].path, u"Software\\Old");
  EXPECT_EQ(file.ops[13].kind, Kind::CreateKey);
  EXPECT_EQ(file.ops[13].root, kHKEY_CLASSES_ROOT);
  EXPECT_EQ(file.ops[13].path, u".hvt");  // a trailing "\" names nothing
  // A REGEDIT4 string's \n and \r escapes become LF and CR. This text uses bare LF line ends, and
  // line counting still reaches 20.
  EXPECT_EQ(file.ops[14].data, W(std::u16string(u"one\ntwo\r\0", 9)));
  EXPECT_EQ(file.ops[14].line, 20);
}

TEST_F(RegFileReader, RootKeyAloneAndDeletionOfASubkeyOfIt) {
  // "[HKEY_USERS]" alone gives an empty path that can take values. Deleting a subkey of a root is
  // allowed, while deleting a bare root is refused.
  const TRegFile file = Parse("REGEDIT4\n[HKEY_USERS]\n\"v\"=\"1\"\n[-HKEY_CURRENT_CONFIG\\a]\n");
  ASSERT_EQ(file.ops.size(), 3u);
  EXPECT_EQ(file.ops[0].root, kHKEY_USERS);
  EXPECT_EQ(file.ops[0].path, u"");
  EXPECT_EQ(file.ops[2].root, kHKEY_CURRENT_CONFIG);
}

TEST_F(RegFileReader, Version5IsUtf16WithUnicodeStringData) {
  const TRegFile file = Parse(Utf16File(
      u"Windows Registry Editor Version 5.00\r\n\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Caf\u00e9]\r\n"
      u"\"N\u00e4me\"=\"\u20ac 5\"\r\n"
      u"\"Path\"=hex(2):25,00,41,00,25,00,e9,00,00,00\r\n"
      u"\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
      u"\"Raw\"=hex:e9,00\r\n"
      u"\"Far\"=\"\u4e2d\"\r\n"));
  EXPECT_EQ(file.format, TRegFileFormat::Version5);
  ASSERT_EQ(file.ops.size(), 6u);
  EXPECT_EQ(file.ops[0].path, u"Software\\Caf\u00e9");
  EXPECT_EQ(file.ops[1].name, u"N\u00e4me");
  EXPECT_EQ(file.ops[1].data, W(u"\u20ac 5\0"));
  EXPECT_EQ(file.ops[2].type, kREG_EXPAND_SZ);
  // Version 5 hex(2) bytes are read as UTF-16LE: 25,00 is '%' and e9,00 is 'é'.
  EXPECT_EQ(file.ops[2].data, W(u"%A%\u00e9\0"));
  EXPECT_EQ(file.ops[3].data, W(std::u16string(u"a\0b\0\0", 5)));
  EXPECT_EQ(file.ops[4].data, std::string("\xE9\0", 2));  // binary data is not text
  EXPECT_EQ(file.ops[5].data, W(u"\u4e2d\0"));          // beyond any code page, kept
}

TEST_F(RegFileReader, StringDataInHexAsWineReadsIt) {
  // REGEDIT4: text in the code page; a missing closing NUL is added.
  // Version 5: UTF-16LE, the same.
  const TRegFile four = Parse(
      "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"s\"=hex(1):63,e9,00\n\"n\"=hex(2):41\n\"e\"=hex(1):\n"
      "\"u\"=hex(1):1f,04,00,00\n");
  ASSERT_EQ(four.ops.size(), 5u);
  EXPECT_EQ(four.ops[1].type, kREG_SZ);
  // In REGEDIT4, hex(1) bytes are read as code page text, so 63,e9,00 gives "c", "é" and the NUL.
  EXPECT_EQ(four.ops[1].data, W(u"c\u00e9\0"));
  // Data without a closing NUL, such as the byte 41 here, gets one added.
  EXPECT_EQ(four.ops[2].data, W(std::u16string(u"A\0", 2)));
  // An empty hex(1) stays empty; no NUL is added to nothing.
  EXPECT_EQ(four.ops[3].data, "");
  EXPECT_EQ(four.ops[4].data, W(std::u16string(u"\x1f\x04\0\0", 4)));  // bytes, not UTF-16
  const TRegFile five = Parse(Utf16File(
      u"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\a]\n\"u\"=hex(1):1f,04\n\"v\"=hex(7):1f,04,00,00\n"));
  ASSERT_EQ(five.ops.size(), 3u);
  // In version 5, 1f,04 is one UTF-16LE unit and gets a closing NUL. The hex(7) data already ends
  // in a NUL and gets no second one.
  EXPECT_EQ(five.ops[1].data, W(u"\u041f\0"));
  EXPECT_EQ(five.ops[2].data, W(u"\u041f\0"));
}

TEST_F(RegFileReader, KeyPathsComeInNormalForm) {
  const TRegFile file = Parse(
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\\\A\\\\]\n[HKEY_CURRENT_USER\\]\n[HKEY_CURRENT_USER]\n"
      "[HKEY_CURRENT_USER\\Software\\x]y]\n");
  ASSERT_EQ(file.ops.size(), 4u);
  // Doubled and trailing backslashes collapse, so "Software\\\\A\\\\" becomes Software\A. A root
  // with or without a trailing backslash gives an empty path.
  EXPECT_EQ(file.ops[0].path, u"Software\\A");
  EXPECT_EQ(file.ops[1].path, u"");
  EXPECT_EQ(file.ops[2].path, u"");
  EXPECT_EQ(file.ops[3].path, u"Software\\x]y");  // the name ends at the last ']'
}

TEST_F(RegFileReader, JoinedFilesAndLinesWineSkips) {
  const TRegFile file = Parse(
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\a]\r\n\"v\"=\"1\"\r\n\r\n"
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\b] junk\r\n"
      "Windows Registry Editor Version 5.00\r\n"
      "# hash comment\r\n"
      "hello\r\n"
      "\t\"w\"=\"a\\tb\"\r\n"
      "\"h\"=hex:0x1,\\ ; more\r\n\r\n  ; between\r\n  002, 3,\r\n");
  ASSERT_EQ(file.ops.size(), 5u);
  EXPECT_EQ(file.ops[2].path, u"b");
  // The unknown escape \t gives a plain 't'.
  EXPECT_EQ(file.ops[3].data, W(u"atb\0"));
  // While a hex value continues, the blank line and comment line are passed over. "0x1" and "002"
  // are read as bytes 01 and 02, and a space after a comma and a trailing comma are accepted.
  EXPECT_EQ(file.ops[4].data, "\x01\x02\x03");
  std::vector<int> lines;
  for (const TRegFileWarning& w : file.warnings) lines.push_back(w.line);
  EXPECT_EQ(lines, (std::vector<int>{8, 11, 12}));
  EXPECT_NE(file.warnings[0].message.find("after the key name"), std::string::npos);
  EXPECT_NE(file.warnings[1].message.find("skipped"), std::string::npos);
  EXPECT_NE(file.warnings[2].message.find("\\t"), std::string::npos);
}

TEST_F(RegFileReader, BadFilesNameFileAndLine) {
  const std::string key = "REGEDIT4\n[HKEY_CURRENT_USER\\a]\n";
  struct Case {
    std::string bytes;
    int line;
    std::string words;
  };
  // Each case gives the input, the line the error must name (0 when it is tied to no line) and
  // words its message must contain. A UTF-8 BOM, a header with a trailing space, and a leading
  // blank line all count as not a registry file.
  const Case cases[] = {
      {"", 1, "not a registry file"},
      {"REGEDIT5\n", 1, "not a registry file"},
      {"\xEF\xBB\xBFREGEDIT4\n", 1, "not a registry file"},
      {"REGEDIT4\n\"v\"=\"1\"\n", 2, "must follow a [key] line"},
      {"REGEDIT4\n[-HKEY_CURRENT_USER\\a]\n\"v\"=\"1\"\n", 3, "must follow a [key] line"},
      {"REGEDIT4 \n", 1, "not a registry file"},
      {"\nREGEDIT4\n", 1, "not a registry file"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\a\n", 2, "no closing ']'"},
      {"REGEDIT4\n[ HKEY_CURRENT_USER\\a]\n", 2, "unknown root key"},
      {"REGEDIT4\n[HKCU\\a]\n", 2, "unknown root key \"HKCU\""},
      {"REGEDIT4\n[HKEY_PERFORMANCE_DATA\\a]\n", 2, "unknown root key"},
      {"REGEDIT4\n[-HKEY_CURRENT_USER]\n", 2, "root key cannot be deleted"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\\\a]\n", 2, "starts with '\\'"},
      {"REGEDIT4\n[-HKEY_CURRENT_USER\\]\n", 2, "root key cannot be deleted"},
      {key + "\"v\"=\"a\\0b\"\n", 3, "\\0"},
      {key + "\"v\"=\"open\n", 3, "no closing '\"'"},
      {key + "\"v=\"x\"\n", 3, "expected '='"},
      {key + "\"v\"=\"x\"y\n", 3, "after the string"},
      {key + "\"v\"\n", 3, "expected '='"},
      {key + "\"v\"=DWORD:1\n", 3, "unknown value data"},
      {key + "\"v\"=str(2):\"x\"\n", 3, "unknown value data"},
      {key + "\"v\"=dword:\n", 3, "1 to 8 hex digits"},
      {key + "\"v\"=dword:123456789\n", 3, "at most 8"},
      {key + "\"v\"=dword:12g\n", 3, "after the dword"},
      {key + "\"v\"=hex:123\n", 3, "larger than ff"},
      {key + "\"v\"=hex:01 ,02\n", 3, "separated by ','"},
      {key + "\"v\"=hex:0x\n", 3, "separated by ','"},
      {key + "\"v\"=hex:01,zz\n", 3, "expected a hex byte"},
      {key + "\"v\"=hex:01,02\\\n 03\n", 3, "separated by ','"},
      {key + "\"v\"=hex:01,\\\n", 3, "file ends"},
      {key + "\"v\"=hex:01,\\\n\n\"w\"=\"1\"\n", 5, "continue"},
      {key + "\"v\"=hex:01,\\\n 02,zz\n", 4, "expected a hex byte"},
      {key + "\"v\"=hex():01\n", 3, "hex(N):"},
      {key + "\"v\"=hex(100000000):01\n", 3, "at most 8"},
      {key + "\"v\"=\"a\"\n" + std::string("\"w\"=\"b\0c\"\n", 9), 4, "NUL"},
      {key + "\"v\"=-x\n", 3, "after '-'"},
      {Utf16File(u"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\a]\n\"v\"=hex(1):41,00,00\n"), 3,
       "even number"},
      {Utf16File(u"REGEDIT4\n") + "X", 0, "middle of a character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    TRegFile file;
    TRegFileError error;
    EXPECT_FALSE(ParseRegFile(c.bytes, "bad.reg", &file, &error));
    EXPECT_EQ(error.file, "bad.reg");
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.message.find(c.words), std::string::npos) << error.message;
    // For a positive line, Text() must start with "file:line: ".
    if (c.line > 0) {
      EXPECT_EQ(error.Text().rfind("bad.reg:" + std::to_string(c.line) + ": ", 0), 0u) << error.Text();
    }
  }
}

TEST_F(RegFileReader, AnyBytesAreRefusedOrReadWithoutHarm) {
  // Mutations of a valid file: every outcome must be a clean answer.
  const std::string valid =
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"s\"=\"x\\\\y\"\r\n\"d\"=dword:1\r\n\"h\"=hex(2):41,\\\r\n 42,00\r\n"
      "[-HKEY_CURRENT_USER\\b]\r\n";
  // Grammar characters, NUL, FF and FE. Subtracting one from sizeof drops the string's own
  // terminating NUL from the choice, while the embedded \0 can still be picked.
  const char alphabet[] = "[]\\\"=@-;:,(),x0aF \r\n\t\0\xFF\xFE";
  // A fixed seed makes every run apply the same mutations, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 20000; ++round) {
    // Odd rounds mutate the REGEDIT4 text. Even rounds swap its 10-byte "REGEDIT4\r\n" header for
    // a UTF-16 version 5 header and keep the rest as single bytes.
    std::string bytes = round % 2 ? valid : Utf16File(u"Windows Registry Editor Version 5.00\r\n") + valid.substr(10);
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const std::size_t at = random() % bytes.size();
      const char c = alphabet[random() % (sizeof alphabet - 1)];
      switch (random() % 3) {
        case 0: bytes[at] = c; break;
        case 1: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        default: bytes.erase(at, 1); break;
      }
    }
    TRegFile file;
    TRegFileError error;
    if (ParseRegFile(bytes, "m.reg", &file, &error)) {
      for (const TRegFileOp& op : file.ops) ASSERT_GT(op.line, 1);
    } else {
      ASSERT_FALSE(error.message.empty());
      ASSERT_GE(error.line, 0);
    }
  }
}

TEST_F(RegFileReader, ReadRegFileNamesAMissingFile) {
  test::TTempDir dir;
  TRegFile file;
  TRegFileError error;
  EXPECT_FALSE(ReadRegFile(dir.File("missing.reg"), &file, &error));
  EXPECT_EQ(error.file, dir.File("missing.reg"));
  EXPECT_FALSE(error.message.empty());
}

}  // namespace
}  // namespace hv
