// Undo records in the backup file: their lines, putting a record in front of
// older ones, file errors, recording live values, and importing the file back.
#include "registry/undorecord.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/file_modes.h"
#include "undo_fixture.h"

namespace hv {
namespace {

using namespace std::string_literals;

class UndoRecordTest : public test::UndoTest {};

TEST(UndoValueLine, ByTypeNameAndText) {
  struct Case {
    TValueDataType type;
    std::string text, name, line;
  };
  // Each case gives the REGEDIT4 line expected for a type, text and name. The Unknown type still
  // succeeds but yields an empty line.
  const Case cases[] = {
      {TValueDataType::String, "plain", "Par", "\"Par\"=\"plain\""},
      // A backslash then a double quote: doubled, and one more before the quote.
      {TValueDataType::String, "a\\\"b", "Par", "\"Par\"=\"a\\\\\\\"b\""},
      {TValueDataType::String, "v", "na\"me\\", "\"na\\\"me\\\\\"=\"v\""},
      {TValueDataType::String, "-", "Par", "\"Par\"=-"},  // the deletion marker alone is bare
      {TValueDataType::String, "-x", "Par", "\"Par\"=\"-x\""},
      {TValueDataType::String, "", "Par", "\"Par\"=\"\""},
      {TValueDataType::ExpandString, "%TEMP%", "Par", "\"Par\"=\"%TEMP%\""},
      {TValueDataType::String, "v", "", "@=\"v\""},
      // A name of one blank is a value of its own, not the default value.
      {TValueDataType::String, "-", " ", "\" \"=-"},
      {TValueDataType::Integer, "26", "D", "\"D\"=dword:0000001A"},
      {TValueDataType::Integer, "-1", "D", "\"D\"=dword:FFFFFFFF"},
      {TValueDataType::Integer, "-2147483648", "D", "\"D\"=dword:80000000"},
      {TValueDataType::Binary, "0A,1B,2C", "B", "\"B\"=hex:0A,1B,2C"},
      {TValueDataType::Binary, "", "B", "\"B\"=hex:"},
      {TValueDataType::Unknown, "whatever", "U", ""},
  };
  for (const Case& c : cases) {
    // The line is preset to "unset", so a call that leaves it unwritten shows up in the
    // comparison.
    std::string line = "unset";
    EXPECT_TRUE(UndoValueLine(c.type, c.text, c.name, &line)) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
  }
  std::string line;
  // A trailing blank makes the integer text invalid, so the call reports failure.
  EXPECT_FALSE(UndoValueLine(TValueDataType::Integer, "12 ", "D", &line));
}

TEST_F(UndoRecordTest, FirstRecordMakesTheFileAndLaterOnesGoInFront) {
  std::string error;
  // The first write to a missing file gives the header, a blank line, the key line without its
  // trailing backslash, the value line and a closing blank line.
  ASSERT_TRUE(WriteUndoRecord(Backup(), "HKEY_CURRENT_USER", "Software\\Example\\", TValueDataType::Integer, "26",
                              "Count", &error))
      << error;
  const std::string first = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Example]\r\n\"Count\"=dword:0000001A\r\n\r\n";
  EXPECT_EQ(ReadFile(Backup()), first);

  ASSERT_TRUE(WriteUndoRecord(Backup(), "HKEY_LOCAL_MACHINE", "\\Software\\Other", TValueDataType::String, "-",
                              "", &error));
  const std::string second = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n@=-\r\n\r\n";
  // substr(10) drops "REGEDIT4\r\n" from the older record. The file keeps one header, with the
  // newest record right after it.
  EXPECT_EQ(ReadFile(Backup()), second + first.substr(10));  // one header, newest first

  // A key record has no value line; in front of older records its empty
  // line is left out.
  ASSERT_TRUE(
      WriteUndoRecord(Backup(), "-HKEY_CURRENT_USER", "Software\\New", TValueDataType::String, "", "", &error));
  // The key record adds no blank line of its own here; the blank line that follows comes from
  // second.substr(10), which starts with "\r\n".
  EXPECT_EQ(ReadFile(Backup()), "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\Software\\New]\r\n\r\n" + second.substr(10) +
                                    first.substr(10));
  // No temporary or leftover files are left in the folder after a replace.
  EXPECT_EQ(OtherFiles(), 0u);
}

TEST_F(UndoRecordTest, AKeyRecordAloneKeepsItsEmptyLine) {
  std::string error;
  ASSERT_TRUE(WriteUndoRecord(Backup(), "-HKEY_USERS", ".Default\\X", TValueDataType::String, "", "", &error));
  // With nothing after it, the key line is followed by two empty lines.
  EXPECT_EQ(ReadFile(Backup()), "REGEDIT4\r\n\r\n[-HKEY_USERS\\.Default\\X]\r\n\r\n\r\n");
}

TEST_F(UndoRecordTest, WhatFollowsTheOldFilesFirstHeaderIsKept) {
  const std::string record = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=-\r\n\r\n";
  struct Case {
    std::string old, kept;
  };
  // Each old file gets the new record put in front of it. The kept text is what follows the first
  // REGEDIT4 header line, with line ends made CRLF and a missing final one added. Any text before
  // that header is dropped. A later REGEDIT4 line stays as ordinary content.
  const Case cases[] = {
      {"; written by hand\r\nREGEDIT4\r\n\r\n[A]\r\n", "\r\n[A]\r\n"},
      // Found after trimming and upper-casing; bare LF and a missing last line end.
      {"  regedit4 \n[A]\n\"x\"=\"1\"", "[A]\r\n\"x\"=\"1\"\r\n"},
      {"REGEDIT4\r\n\r\n[A]\r\nREGEDIT4\r\n", "\r\n[A]\r\nREGEDIT4\r\n"},
      // No header at all: nothing of the user's file is dropped.
      {"[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n", "[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    WriteFile(Backup(), c.old);
    std::string error;
    // Each case writes its own old file first, so the cases do not build on each other.
    ASSERT_TRUE(WriteUndoRecord(Backup(), "HKEY_CURRENT_USER", "K", TValueDataType::String, "-", "v", &error));
    EXPECT_EQ(ReadFile(Backup()), record + c.kept) << c.old;
  }
}

TEST_F(UndoRecordTest, AFileErrorReportsTheReasonAndChangesNothing) {
  std::string error;
  // A folder where the file should be.
  std::filesystem::create_directory(Backup());
  EXPECT_FALSE(WriteUndoRecord(Backup(), "HKEY_CURRENT_USER", "K", TValueDataType::String, "-", "v", &error));
  // The error names the backup path, and the folder standing in its place survives.
  EXPECT_NE(error.find(Backup()), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(Backup()));
  std::filesystem::remove(Backup());

  error.clear();
  const std::string nowhere = dir().File("missing/backup.reg");
  EXPECT_FALSE(WriteUndoRecord(nowhere, "HKEY_CURRENT_USER", "K", TValueDataType::String, "-", "v", &error));
  // Here the parent folder is missing, and the message carries the system's reason text.
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_EQ(OtherFiles(), 0u);
}

TEST_F(UndoRecordTest, AReadOnlyBackupFileStaysAsItIs) {
  if (!test::FileModesBindUs()) GTEST_SKIP() << "file modes do not bind this process (root, or Windows)";
  const std::string old = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=-\r\n\r\n";
  WriteFile(Backup(), old);
  ::chmod(Backup().c_str(), 0444);
  std::string error;
  EXPECT_FALSE(WriteUndoRecord(Backup(), "HKEY_CURRENT_USER", "K", TValueDataType::String, "-", "v", &error));
  // The message carries the permission reason, and both the file's contents and the folder stay
  // unchanged.
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(Backup()), old);
  EXPECT_EQ(OtherFiles(), 0u);
}

TEST_F(UndoRecordTest, ExportedValuesComeBackExactlyOnImport) {
  struct Case {
    std::string name;
    uint32_t type;
    std::string data;
    std::string line;  // as recorded
  };
  // Each value is stored and then exported, and its recorded line is checked. Types that a plain
  // string line would lose (expandable, multi-string, or text with an inner NUL) are written in
  // hex(n) form with their raw bytes.
  const Case cases[] = {
      {"Text", kREG_SZ, "C:\\x \"y\"\0"s, "\"Text\"=\"C:\\\\x \\\"y\\\"\""},
      {"", kREG_SZ, "default\0"s, "@=\"default\""},
      {"Dash", kREG_SZ, "-\0"s, "\"Dash\"=\"-\""},  // a text "-" is no deletion marker
      {"Count", kREG_DWORD, "\x1A\0\0\0"s, "\"Count\"=dword:0000001A"},
      {"Minus", kREG_DWORD, "\xFF\xFF\xFF\xFF"s, "\"Minus\"=dword:FFFFFFFF"},
      {"Bytes", kREG_BINARY, "\x0A\x1B\x2C"s, "\"Bytes\"=hex:0A,1B,2C"},
      {"None", kREG_BINARY, "", "\"None\"=hex:"},
      {" ", kREG_SZ, "blank\0"s, "\" \"=\"blank\""},
      // What a plain string or no value line would not give back.
      {"Expand", kREG_EXPAND_SZ, "%A%\0"s, "\"Expand\"=hex(2):25,41,25,00"},
      {"Multi", kREG_MULTI_SZ, "a\0b\0\0"s, "\"Multi\"=hex(7):61,00,62,00,00"},
      {"Nul", kREG_SZ, "a\0b\0"s, "\"Nul\"=hex(1):61,00,62,00"},
  };
  for (const Case& c : cases) Put("Software\\Exp", c.name, c.type, c.data);

  std::string error;
  for (const Case& c : cases) {
    ASSERT_EQ(ExportValue(Backup(), "HKEY_CURRENT_USER", "Software\\Exp", c.name, &error, store()),
              TExportResult::Written)
        << c.name;
    // The header, blank line and key line take 46 characters; the closing "\r\n\r\n" brings the
    // total to 50 plus the value line. Because the newest record comes first, only the leading
    // record is compared.
    EXPECT_EQ(ReadFile(Backup()).substr(0, 50 + c.line.size()),
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Exp]\r\n" + c.line + "\r\n\r\n")
        << c.name;
  }

  // Every value is overwritten with a DWORD of 1, so the import must restore each type and data.
  for (const Case& c : cases) Put("Software\\Exp", c.name, kREG_DWORD, "\1\0\0\0"s);
  ImportBackup();
  for (const Case& c : cases) EXPECT_EQ(Value("Software\\Exp", c.name), std::make_pair(c.type, c.data)) << c.name;
}

TEST_F(UndoRecordTest, ExportOfWhatIsNotThereWritesNothing) {
  Put("Software\\Exp", "here", kREG_SZ, "x\0"s);
  std::string error;
  // A missing value, a missing key, and a root name in lower case each give NoValue, and no file
  // is created.
  EXPECT_EQ(ExportValue(Backup(), "HKEY_CURRENT_USER", "Software\\Exp", "absent", &error, store()),
            TExportResult::NoValue);
  EXPECT_EQ(ExportValue(Backup(), "HKEY_CURRENT_USER", "Software\\Nope", "here", &error, store()),
            TExportResult::NoValue);
  EXPECT_EQ(ExportValue(Backup(), "hkey_current_user", "Software\\Exp", "here", &error, store()),
            TExportResult::NoValue);
  EXPECT_FALSE(std::filesystem::exists(Backup()));

  std::filesystem::create_directory(Backup());
  // A folder in place of the file makes the export fail with an error text.
  EXPECT_EQ(ExportValue(Backup(), "HKEY_CURRENT_USER", "Software\\Exp", "here", &error, store()),
            TExportResult::FileFailed);
  EXPECT_FALSE(error.empty());
}

TEST_F(UndoRecordTest, RecordOldValueUndoesBothAChangeAndACreation) {
  Put("Software\\Rec", "old", kREG_SZ, "before\0"s);
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\Rec", false));
  std::string error;
  // An existing value is recorded as its current data, while a missing one is recorded as the
  // deletion marker. The later record goes in front.
  ASSERT_TRUE(RecordOldValue(Backup(), reg, "HKEY_CURRENT_USER", "Software\\Rec", "old", &error)) << error;
  ASSERT_TRUE(RecordOldValue(Backup(), reg, "HKEY_CURRENT_USER", "Software\\Rec", "new", &error)) << error;
  EXPECT_EQ(ReadFile(Backup()),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Rec]\r\n\"new\"=-\r\n\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\Rec]\r\n\"old\"=\"before\"\r\n\r\n");
  reg.WriteString("old", "after");
  reg.WriteString("new", "created");
  reg.CloseKey();

  // Importing the backup restores "old" and deletes "new"; a type of 0xFFFF from Value means the
  // value is gone.
  ImportBackup();
  EXPECT_EQ(Value("Software\\Rec", "old"), std::make_pair(kREG_SZ, "before\0"s));
  EXPECT_EQ(Value("Software\\Rec", "new").first, 0xFFFFu);
}

}  // namespace
}  // namespace hv
