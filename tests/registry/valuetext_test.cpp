// The value field's text: live values shown by type, and field texts read
// back by kind and written to a fresh store.
#include "registry/valuetext.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store_fixture.h"

namespace hv {
namespace {

using namespace std::string_literals;

// Each test opens or creates Software\Values in a fresh store. Put writes a raw type and data, and
// Stored reads them back, or gives type 0xFFFF when the value is absent.
class ValueTextTest : public test::StoreTest {
 protected:
  void SetUp() override {
    test::StoreTest::SetUp();
    reg_ = std::make_unique<TNTRegistry>(store());
    ASSERT_TRUE(reg_->OpenKey("Software\\Values", true));
  }
  void Put(const std::string& name, uint32_t type, const std::string& data) { reg_->WriteData(name, type, data); }
  std::pair<uint32_t, std::string> Stored(const std::string& name) {
    uint32_t type = 0xFFFF;
    std::string data;
    if (reg_->ValueExists(name)) reg_->ReadData(name, type, data);
    return {type, data};
  }

  std::unique_ptr<TNTRegistry> reg_;
};

TEST_F(ValueTextTest, LiveValuesShowByTheirType) {
  struct Case {
    const char* name;
    uint32_t type;
    std::string data;
    uint8_t kind;
    std::string text;
    bool notShown;
    std::optional<bool> hex;
  };
  // A DWORD shows as a signed decimal (FF FF FF FF gives -1). REG_SZ shows only up to its first
  // NUL. Binary data of up to four bytes shows as hex digits with hex set, while five bytes is
  // marked notShown. REG_MULTI_SZ gets kind rvkNone.
  const Case cases[] = {
      {"dword", kREG_DWORD, "\xFF\xFF\xFF\xFF"s, rvkInteger, "-1", false, false},
      {"twelve", kREG_DWORD, "\x0C\0\0\0"s, rvkInteger, "12", false, false},
      {"sz", kREG_SZ, "text\0"s, rvkString, "text", false, false},
      {"nul", kREG_SZ, "up to\0here\0"s, rvkString, "up to", false, false},
      {"expand", kREG_EXPAND_SZ, "%SystemRoot%\\x\0"s, rvkString, "%SystemRoot%\\x", false, false},
      {"bin", kREG_BINARY, "\x0A\x1B"s, rvkBinary, "0A1B", false, true},
      {"bin4", kREG_BINARY, "\x00\xFF\x10\xab"s, rvkBinary, "00FF10AB", false, true},
      {"bin0", kREG_BINARY, ""s, rvkBinary, "", false, true},
      {"bin5", kREG_BINARY, "\x01\x02\x03\x04\x05"s, rvkBinary, "", true, std::nullopt},
      {"multi", kREG_MULTI_SZ, "a\0b\0\0"s, rvkNone, "", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.name, c.type, c.data);
    const TShownValue shown = ShowLiveValue(*reg_, c.name);
    EXPECT_EQ(shown.kind, c.kind);
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.notShown, c.notShown);
    EXPECT_EQ(shown.hex, c.hex);
  }
}

TEST_F(ValueTextTest, FieldTextsReadBackByKindAndWritten) {
  struct Case {
    uint8_t kind;
    bool hex;
    std::string text;
    std::optional<std::pair<uint32_t, std::string>> written;  // none: rejected
  };
  // Binary hex text fills exactly four bytes: a lone "A" becomes A0 00 00 00, and "0A1B2C3D4E"
  // keeps only its first four bytes. With the box clear, 258 is 0x102 and is stored as 02 01 00
  // 00. "4294967295" is out of range for an integer, while "$FFFFFFFF" wraps to -1.
  const Case cases[] = {
      // Integer (DWORD): the integer text rule, untrimmed.
      {rvkInteger, false, "-1", {{kREG_DWORD, "\xFF\xFF\xFF\xFF"s}}},
      {rvkInteger, false, "$FFFFFFFF", {{kREG_DWORD, "\xFF\xFF\xFF\xFF"s}}},
      {rvkInteger, false, "4294967295", std::nullopt},
      {rvkInteger, false, " 12", {{kREG_DWORD, "\x0C\0\0\0"s}}},
      {rvkInteger, false, "12 ", std::nullopt},
      {rvkInteger, false, "", std::nullopt},
      // Binary with the Hex box checked: hex byte text, not trimmed.
      {rvkBinary, true, "A", {{kREG_BINARY, "\xA0\0\0\0"s}}},
      {rvkBinary, true, "0a1b", {{kREG_BINARY, "\x0A\x1B\0\0"s}}},
      {rvkBinary, true, "0A1B2C3D4E", {{kREG_BINARY, "\x0A\x1B\x2C\x3D"s}}},
      {rvkBinary, true, "", {{kREG_BINARY, "\0\0\0\0"s}}},
      {rvkBinary, true, "0G", std::nullopt},
      {rvkBinary, true, " 0A", std::nullopt},
      {rvkBinary, true, "0A ", std::nullopt},
      // Only the first 255 characters count: a bad digit after them does not.
      {rvkBinary, true, std::string(255, '1') + "X", {{kREG_BINARY, "\x11\x11\x11\x11"s}}},
      // Binary with the box clear: a trimmed integer, least significant byte first.
      {rvkBinary, false, "258", {{kREG_BINARY, "\x02\x01\0\0"s}}},
      {rvkBinary, false, " -1 ", {{kREG_BINARY, "\xFF\xFF\xFF\xFF"s}}},
      {rvkBinary, false, "", std::nullopt},
      {rvkBinary, false, "0A", std::nullopt},
      // String: trimmed, REG_SZ with its NUL.
      {rvkString, false, "\t text \r\n", {{kREG_SZ, "text\0"s}}},
      {rvkString, true, "", {{kREG_SZ, "\0"s}}},
  };
  // The counter gives every case its own value name, so no write overwrites another.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.hex ? " hex" : "") + " text \"" + c.text + "\"");
    const std::string name = "v" + std::to_string(n++);
    const std::optional<TFieldValue> value = ReadValueField(c.text, c.kind, c.hex);
    // Rejected text must yield no value, and accepted text must yield one.
    ASSERT_EQ(value.has_value(), c.written.has_value());
    if (!value) continue;
    WriteFieldValue(*reg_, name, *value);
    EXPECT_EQ(Stored(name), *c.written);
  }
}

TEST_F(ValueTextTest, AKindOutsideTheThreeWritesNothing) {
  // Both rvkNone and a kind of 7 lie outside the three kinds and give the Unknown type, which
  // writes nothing.
  for (const uint8_t kind : {uint8_t{rvkNone}, uint8_t{7}}) {
    const std::optional<TFieldValue> value = ReadValueField("12", kind, false);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, TValueDataType::Unknown);
    WriteFieldValue(*reg_, "nothing", *value);
    EXPECT_FALSE(reg_->ValueExists("nothing"));
  }
}

TEST_F(ValueTextTest, AnExpandStringIsShownUnexpandedAndWrittenAsTheTypeAsks) {
  Put("path", kREG_EXPAND_SZ, "%TEMP%\\a\0"s);
  const TShownValue shown = ShowLiveValue(*reg_, "path");
  ASSERT_EQ(shown.kind, rvkString);
  EXPECT_EQ(shown.text, "%TEMP%\\a");
  // The field reads by kind alone; "Modify registry" keeps the live type.
  std::optional<TFieldValue> value = ReadValueField(shown.text, shown.kind, false);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, TValueDataType::String);
  WriteFieldValue(*reg_, "plain", *value);
  EXPECT_EQ(Stored("plain"), std::make_pair(kREG_SZ, "%TEMP%\\a\0"s));
  // Setting the type to ExpandString makes the same text be written as REG_EXPAND_SZ.
  value->type = TValueDataType::ExpandString;
  WriteFieldValue(*reg_, "path", *value);
  EXPECT_EQ(Stored("path"), std::make_pair(kREG_EXPAND_SZ, "%TEMP%\\a\0"s));
}

TEST(ValueText, CaptionsSystemsTextAndHexBytes) {
  EXPECT_STREQ(KindCaption(rvkString), "String");
  EXPECT_STREQ(KindCaption(rvkBinary), "Binary");
  EXPECT_STREQ(KindCaption(rvkInteger), "Integer (DWORD)");
  EXPECT_EQ(KindCaption(rvkNone), nullptr);
  EXPECT_EQ(KindCaption(4), nullptr);

  // A value of 0 gives "Win95 +"; set bits give their words in a fixed order, joined by ", ".
  EXPECT_EQ(SystemsText(0), "Win95 +");
  EXPECT_EQ(SystemsText(sysWin95 | sysNT4), "Win95 +, NT4");
  EXPECT_EQ(SystemsText(sysWin95 | sysWin98 | sysNT4 | sysWin2000), "Win95 +, Win98, NT4, W2000");
  EXPECT_EQ(SystemsText(sysWin98 | sysWin2000), "Win98, W2000");
  EXPECT_EQ(SystemsText(0x30), "");  // bits the editor never sets have no word

  EXPECT_EQ(HexByteText("\x0A\x1B\xff"), "0A1BFF");
  EXPECT_EQ(HexByteText(""), "");
}

TEST(ValueText, ConversionErrorNamesTheTrimmedTextWithinTheMessageLimit) {
  // The prefix and the trimmed text are joined by a single space.
  EXPECT_EQ(ConversionErrorText("Not valid:", "  12x \t"), "Not valid: 12x");
  // The whole message is cut to 255 characters.
  EXPECT_EQ(ConversionErrorText("M", std::string(300, 'x')).size(), 255u);
}

}  // namespace
}  // namespace hv
