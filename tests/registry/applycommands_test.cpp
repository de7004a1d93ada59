// "Modify registry", "Delete key parameter" and "Delete subkey" without
// widgets: the questions and errors they show, what they change, the undo
// records they leave, and that importing the backup file undoes them.
#include "registry/applycommands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/regitem.h"
#include "registry/rootkeys.h"
#include "support/forwarding_backend.h"
#include "support/scripted_dialogs.h"
#include "undo_cases.h"
#include "undo_fixture.h"

namespace hv {
namespace {

using namespace std::string_literals;

class ApplyCommandsTest : public test::UndoTest {
 protected:
  void SetUp() override {
    test::UndoTest::SetUp();
    // The s suffix keeps the embedded NUL, so the stored REG_SZ is the four bytes "old" plus its
    // terminator, as the registry holds strings.
    Put("Software\\App", "Name", kREG_SZ, "old\0"s);
    // Seven as a little-endian DWORD: the four bytes 07 00 00 00.
    Put("Software\\App", "Count", kREG_DWORD, "\7\0\0\0"s);
    // Five bytes, one more than a DWORD holds; the cases on "Long" use it as a Binary value too
    // long to edit as a number.
    Put("Software\\App", "Long", kREG_BINARY, "\1\2\3\4\5"s);
    // commands_ receives this registry. SetUp leaves "Software" open on it, and the tests then
    // expect CurrentKey() to be 0 after every command, so a command must not resolve its key text
    // against the open key and must leave no key open.
    shared_ = std::make_unique<TNTRegistry>(store());
    // Left open by some other command: key texts must not be taken relative to it.
    ASSERT_TRUE(shared_->OpenKey("Software", false));

    TEntryViewHooks hooks;
    // Joining root, key and parameter with '|' lets one string comparison check the whole location
    // the view was sent to.
    hooks.Inspect = [this](const TEntryLocation& at) {
      inspected_.push_back(at.RootKey + "|" + at.Key + "|" + at.Parameter);
    };
    hooks.Refresh = [this] { ++refreshed_; };
    // The backup folder is passed with a trailing slash and the file name separately. Modify's
    // message names the full BackupPath(), while DeleteParameter's question names only the file
    // name.
    commands_ = std::make_unique<TApplyCommands>(*shared_, dialogs_, Msg, dir().path().string() + "/",
                                                 "backup_12_07_2026.reg", std::move(hooks));
  }

  // Turns a message index k into "M" plus its number, so the expected texts below can be built
  // from these markers.
  static std::string Msg(int k) { return "M" + std::to_string(k); }
  // Every location is under HKEY_CURRENT_USER; the key defaults to the one SetUp fills.
  static TEntryLocation At(const std::string& par, const std::string& key = "Software\\App") {
    return {"HKEY_CURRENT_USER", key, par};
  }
  // The messages shown, in order, as kind letter and text.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const auto& m : dialogs_.messages) {
      // Every kind other than Error or Confirmation is labelled "I:".
      const char* kind = m.kind == TMsgKind::Error ? "E:" : m.kind == TMsgKind::Confirmation ? "Q:" : "I:";
      out.push_back(kind + m.text);
    }
    return out;
  }

  // Used only where a test replaces the hooks. The lambdas filling inspected_ were moved into the
  // first commands_.
  int inspectedCount_ = 0;
  // Tests set answers before any command that asks a question; messages collects every text shown,
  // in order.
  test::TScriptedDialogs dialogs_;
  // commands_ is built from *shared_. Because commands_ is declared after it, commands_ is
  // destroyed first.
  std::unique_ptr<TNTRegistry> shared_;
  std::unique_ptr<TApplyCommands> commands_;
  std::vector<std::string> inspected_;
  int refreshed_ = 0;
};

TEST_F(ApplyCommandsTest, ModifyRecordsTheOldValueWritesAndShowsTheNewState) {
  // The field's surrounding spaces are dropped: "  new text " is written as the nine bytes "new
  // text\0".
  commands_->Modify(At("Name"), "  new text ", rvkString, false);
  EXPECT_EQ(Value("Software\\App", "Name"), std::make_pair(kREG_SZ, "new text\0"s));
  // The record holds the value as it was before the write, so importing the file restores "old".
  EXPECT_EQ(BackupRecords(Backup()), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\App]\r\n\"Name\"=\"old\"\r\n\r\n");
  // The backup file is named with its folder.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"I:M32 M1: " + commands_->BackupPath()}));
  EXPECT_EQ(inspected_, (std::vector<std::string>{"HKEY_CURRENT_USER|Software\\App|Name"}));
  // A successful command sends the view to the entry through Inspect and does not call Refresh.
  EXPECT_EQ(refreshed_, 0);
  // The command ends with no key open and the root left at HKEY_CURRENT_USER, even though SetUp
  // opened "Software".
  EXPECT_EQ(shared_->CurrentKey(), 0u);
  EXPECT_EQ(shared_->RootKey(), kHKEY_CURRENT_USER);
}

TEST_F(ApplyCommandsTest, ModifyWritesByKindAndRecordsAMissingParameterAsDeleted) {
  struct Case {
    const char* par;
    uint8_t kind;
    bool hex;
    std::string field;
    uint32_t type;
    std::string data;
  };
  // Worked values: a leading "$" reads the integer as hexadecimal, so $FFFFFFFF is the largest
  // DWORD. A Binary field is stored as four little-endian bytes: hex "0a1b" gives 0A 1B 00 00, and
  // decimal 258 = 0x102 gives 02 01 00 00. The empty parameter name is the key's default value.
  const Case cases[] = {
      {"I", rvkInteger, false, " $FFFFFFFF", kREG_DWORD, "\xFF\xFF\xFF\xFF"s},
      {"H", rvkBinary, true, "0a1b", kREG_BINARY, "\x0A\x1B\0\0"s},
      {"N", rvkBinary, false, " 258 ", kREG_BINARY, "\2\1\0\0"s},
      {"", rvkString, false, "default", kREG_SZ, "default\0"s},
  };
  // None of these parameters exists yet, so each write leaves a record that deletes it.
  for (const Case& c : cases) {
    commands_->Modify(At(c.par), c.field, c.kind, c.hex);
    EXPECT_EQ(Value("Software\\App", c.par), std::make_pair(c.type, c.data)) << c.field;
    EXPECT_EQ(dialogs_.LastText(), "M32 M1: " + commands_->BackupPath());
  }
  // Records are newest first: the default value ("@"), written last, leads, then N, H and I. Each
  // "=-" line removes its parameter on import.
  EXPECT_EQ(BackupRecords(Backup()),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\App]\r\n@=-\r\n\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\App]\r\n\"N\"=-\r\n\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\App]\r\n\"H\"=-\r\n\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\App]\r\n\"I\"=-\r\n\r\n");

  // The tests read type 0xFFFF as "no such parameter", so every parameter the cases created is
  // gone again.
  ImportBackup();
  for (const Case& c : cases) EXPECT_EQ(Value("Software\\App", c.par).first, 0xFFFFu) << c.par;
  // The import removes only what was recorded; the untouched Name keeps its type.
  EXPECT_EQ(Value("Software\\App", "Name").first, kREG_SZ);
}

TEST_F(ApplyCommandsTest, ModifyOnAMissingKeyAsksAndOnYesLeavesTwoRecords) {
  dialogs_.answers = {TMsgResult::Yes};
  // The key text ends in a backslash, and the key does not exist, so the command asks before
  // creating it.
  commands_->Modify(At("Par", "Software\\New\\"), "x", rvkString, false);
  // The question joins the root name and the key text exactly as given, trailing backslash
  // included. The records use the normal form without it.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Q:M25: HKEY_CURRENT_USERSoftware\\New\\",
                                               "I:M32 M1: " + commands_->BackupPath()}));
  EXPECT_EQ(Value("Software\\New", "Par"), std::make_pair(kREG_SZ, "x\0"s));
  // The key's creation is recorded before the parameter's write. With the newest record first,
  // import deletes the parameter and then removes the key.
  EXPECT_EQ(BackupRecords(Backup()),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\New]\r\n\"Par\"=-\r\n\r\n"
            "\r\n[-HKEY_CURRENT_USER\\Software\\New]\r\n\r\n\r\n");
  EXPECT_EQ(shared_->CurrentKey(), 0u);

  ImportBackup();
  // Only the created key is removed; its sibling and parent remain.
  EXPECT_FALSE(KeyExists("Software\\New"));
  EXPECT_TRUE(KeyExists("Software\\App"));
}

TEST_F(ApplyCommandsTest, ModifyOnAMissingKeyAnsweredNoChangesNothing) {
  dialogs_.answers = {TMsgResult::No};
  commands_->Modify(At("Par", "Software\\New"), "x", rvkString, false);
  EXPECT_FALSE(KeyExists("Software\\New"));
  // Answering No ends the command before anything is recorded, written, inspected or refreshed.
  EXPECT_FALSE(std::filesystem::exists(Backup()));
  EXPECT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(inspected_.empty());
  EXPECT_EQ(refreshed_, 0);
  EXPECT_EQ(shared_->CurrentKey(), 0u);
}

TEST_F(ApplyCommandsTest, AKeyThatCannotBeCreatedIsReported) {
  // A path the registry cannot name ("\" after the root's own "\").
  dialogs_.answers = {TMsgResult::Yes};
  // In C++ the text is two backslashes and "Below", so after the root's separator the path starts
  // with an empty name.
  commands_->Modify(At("Par", "\\\\Below"), "x", rvkString, false);
  // The creation error M26 follows the question, and nothing is recorded for a key that could not
  // be made.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Q:M25: HKEY_CURRENT_USER\\\\Below", "E:M26 HKEY_CURRENT_USER\\\\Below"}));
  EXPECT_FALSE(std::filesystem::exists(Backup()));

  // An unknown root key is no key at all.
  dialogs_.messages.clear();
  dialogs_.answers = {TMsgResult::Yes};
  // An unknown root name gives the same creation error, again with the root and key joined as
  // given.
  commands_->Modify({"HKEY_NOWHERE", "Software\\App", "Name"}, "x", rvkString, false);
  EXPECT_EQ(dialogs_.LastText(), "M26 HKEY_NOWHERESoftware\\App");
  EXPECT_FALSE(std::filesystem::exists(Backup()));
}

TEST_F(ApplyCommandsTest, AFieldThatCannotBeWrittenIsRecordedButNotWritten) {
  struct Case {
    const char* par;
    uint8_t kind;
    bool hex;
    std::string field;
    std::string shown;
  };
  // Each error is M29 followed by the field with its surrounding spaces dropped, so " 12 " is
  // reported as "12". "0G" has a digit that is not hexadecimal.
  const Case cases[] = {
      {"Count", rvkInteger, false, " 12 ", "E:M29 12"},
      {"Count", rvkBinary, true, "0G", "E:M29 0G"},
      // The field shows the message for a long Binary value: not 4 bytes of it.
      {"Long", rvkBinary, false, "M24", "E:M29 M24"},
      {"Long", rvkBinary, true, "M24", "E:M29 M24"},
      // A kind none of the three: nothing can be written, and nothing is said to be.
      {"Name", rvkNone, false, "new", "E:M29 new"},
  };
  for (const Case& c : cases) {
    dialogs_.messages.clear();
    const auto before = Value("Software\\App", c.par);
    // The counter is reset for each case, so every failure must call Refresh exactly once.
    refreshed_ = 0;
    commands_->Modify(At(c.par), c.field, c.kind, c.hex);
    EXPECT_EQ(Shown(), (std::vector<std::string>{c.shown})) << c.field;
    EXPECT_EQ(Value("Software\\App", c.par), before) << c.field;
    // A field that is not written sends the view to Refresh, not to Inspect.
    EXPECT_EQ(refreshed_, 1) << c.field;
    EXPECT_EQ(shared_->CurrentKey(), 0u);
  }
  EXPECT_TRUE(inspected_.empty());
  // Each attempt left its record, the last one first.
  const std::string backup = BackupRecords(Backup());
  // The last case, on Name, leads the file, holding Name's string as it was.
  EXPECT_EQ(backup.rfind("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\App]\r\n\"Name\"=\"old\"\r\n", 0), 0u);
  std::size_t records = 0;
  // The search restarts one character past each hit, so each key line is counted once. Five cases
  // give five records.
  for (std::size_t at = 0; (at = backup.find("[HKEY_CURRENT_USER\\Software\\App]", at)) != backup.npos; ++at) ++records;
  EXPECT_EQ(records, std::size(cases));
}

TEST_F(ApplyCommandsTest, AChangeTheRegistryWouldRefuseIsRefusedBeforeAnythingIsRecorded) {
  // The store refuses changes under this key, and the commands are expected to detect that before
  // recording anything.
  ASSERT_EQ(store()->SetKeyReadOnly(kHKEY_CURRENT_USER, "Software\\App", true), kERROR_SUCCESS);
  const std::string reason = " is read-only (listed in ";
  commands_->Modify(At("Name"), "12", rvkString, false);
  dialogs_.answers = {TMsgResult::Yes};
  // The new key would lie under the read-only one, so the refusal comes before the creation
  // question.
  commands_->Modify(At("Par", "Software\\App\\Below"), "x", rvkString, false);  // not even asked
  dialogs_.answers = {TMsgResult::Yes};
  commands_->DeleteParameter(At("Name"));
  dialogs_.answers = {TMsgResult::Yes};
  commands_->DeleteSubkey(At("Name"));
  const std::vector<std::string> shown = Shown();
  // Six messages: errors at 0, 1, 3 and 5, while the two deletions' questions, at 2 and 4, come
  // before their refusals.
  ASSERT_EQ(shown.size(), 6u);
  for (const std::size_t i : {0u, 1u, 3u, 5u}) {
    // Each error starts with the read-only key itself, even for the command aimed at
    // Software\App\Below.
    EXPECT_EQ(shown[i].rfind("E:HKEY_CURRENT_USERSoftware\\App", 0), 0u) << shown[i];
    EXPECT_NE(shown[i].find(reason), std::string::npos) << shown[i];
  }
  // No command got as far as recording, so no backup file exists and nothing changed.
  EXPECT_FALSE(std::filesystem::exists(Backup()));
  EXPECT_EQ(Value("Software\\App", "Name"), std::make_pair(kREG_SZ, "old\0"s));
  EXPECT_TRUE(KeyExists("Software\\App"));
  EXPECT_EQ(shared_->CurrentKey(), 0u);
}

// Passes everything on to the store but refuses to set or delete values,
// as a registry that gives no notice beforehand would.
class TRefusingWrites : public test::TForwardingBackend {
 public:
  using TForwardingBackend::TForwardingBackend;
  // Every value write is refused, while key creation, reads and closing still reach the store.
  long SetValue(RegHandle, std::string_view, uint32_t, std::string_view) override { return kERROR_ACCESS_DENIED; }
  // Deleting a value is refused the same way.
  long DeleteValue(RegHandle, std::string_view) override { return kERROR_ACCESS_DENIED; }
};

TEST_F(ApplyCommandsTest, AWriteTheRegistryRefusesIsReportedWithTheLocation) {
  // This registry forwards to the same store as shared_, so Value() still sees the unchanged data.
  TNTRegistry refusing(std::make_shared<TRefusingWrites>(store()));
  TEntryViewHooks hooks;
  hooks.Inspect = [this](const TEntryLocation&) { ++inspectedCount_; };
  hooks.Refresh = [this] { ++refreshed_; };
  // This replaces the commands built in SetUp with ones that work on the refusing registry and
  // only count inspections.
  commands_ = std::make_unique<TApplyCommands>(refusing, dialogs_, Msg, dir().path().string() + "/",
                                               "backup_12_07_2026.reg", std::move(hooks));
  const struct {
    uint8_t kind;
    bool hex;
    const char* message;
  } cases[] = {{rvkString, false, "M27"}, {rvkBinary, true, "M30"}, {rvkInteger, false, "M31"}};
  for (const auto& c : cases) {
    dialogs_.messages.clear();
    commands_->Modify(At("Name"), "12", c.kind, c.hex);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"E:"s + c.message +
                                                 " \"12\" M28 HKEY_CURRENT_USERSoftware\\App par: Name"}));
  }
  // One Refresh for each of the three refused writes.
  EXPECT_EQ(refreshed_, 3);
  EXPECT_EQ(Value("Software\\App", "Name"), std::make_pair(kREG_SZ, "old\0"s));
  EXPECT_EQ(refusing.CurrentKey(), 0u);

  dialogs_.messages.clear();
  dialogs_.answers = {TMsgResult::Yes};
  commands_->DeleteParameter(At("Name"));
  // The refused deletion is reported with M34 after the question, and the entry is still inspected
  // once.
  EXPECT_EQ(dialogs_.LastText(), "M34");
  EXPECT_EQ(Value("Software\\App", "Name").first, kREG_SZ);
  EXPECT_EQ(inspectedCount_, 1);
}

TEST_F(ApplyCommandsTest, WithoutAnUndoRecordTheRegistryIsNotChanged) {
  // A folder at the backup path cannot be opened as a file, so no record can be written.
  std::filesystem::create_directory(Backup());  // cannot be written
  commands_->Modify(At("Name"), "new", rvkString, false);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].kind, TMsgKind::Error);
  // The error names the backup file, and the value stays as it was.
  EXPECT_NE(dialogs_.LastText().find(Backup()), std::string::npos);
  EXPECT_EQ(Value("Software\\App", "Name"), std::make_pair(kREG_SZ, "old\0"s));

  dialogs_.messages.clear();
  dialogs_.answers = {TMsgResult::Yes};
  commands_->DeleteParameter(At("Name"));
  EXPECT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_EQ(dialogs_.messages[1].kind, TMsgKind::Error);
  EXPECT_EQ(Value("Software\\App", "Name"), std::make_pair(kREG_SZ, "old\0"s));

  // A key just created stays created.
  dialogs_.messages.clear();
  dialogs_.answers = {TMsgResult::Yes};
  // The key is created after the question. Recording the write then fails, so the parameter is
  // never written, but the key remains.
  commands_->Modify(At("Par", "Software\\New"), "x", rvkString, false);
  EXPECT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_TRUE(KeyExists("Software\\New"));
  EXPECT_EQ(Value("Software\\New", "Par").first, 0xFFFFu);
  EXPECT_EQ(shared_->CurrentKey(), 0u);
}

TEST_F(ApplyCommandsTest, DeleteParameterAsksRecordsDeletesAndInspects) {
  dialogs_.answers = {TMsgResult::No};
  commands_->DeleteParameter(At("Count"));
  // The question quotes the parameter and names the backup by file name only. Answering No deletes
  // nothing and does not inspect.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Q:M33 \"Count\"? M1: backup_12_07_2026.reg"}));
  EXPECT_EQ(Value("Software\\App", "Count").first, kREG_DWORD);
  EXPECT_TRUE(inspected_.empty());

  dialogs_.answers = {TMsgResult::Yes};
  commands_->DeleteParameter(At("Count"));
  EXPECT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_EQ(Value("Software\\App", "Count").first, 0xFFFFu);
  // The DWORD is recorded as eight hexadecimal digits: 7 becomes 00000007.
  EXPECT_EQ(BackupRecords(Backup()),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\App]\r\n\"Count\"=dword:00000007\r\n\r\n");
  EXPECT_EQ(inspected_, (std::vector<std::string>{"HKEY_CURRENT_USER|Software\\App|Count"}));
  EXPECT_EQ(shared_->CurrentKey(), 0u);

  ImportBackup();
  // The import restores both the type and the four data bytes.
  EXPECT_EQ(Value("Software\\App", "Count"), std::make_pair(kREG_DWORD, "\7\0\0\0"s));
}

TEST_F(ApplyCommandsTest, DeleteParameterFailuresAreReportedAndInspected) {
  dialogs_.answers = {TMsgResult::Yes};
  // The key does not exist, so after the question the failure M35 is shown and no backup is
  // written.
  commands_->DeleteParameter(At("Name", "Software\\Nope"));
  EXPECT_EQ(dialogs_.LastText(), "M35");
  EXPECT_FALSE(std::filesystem::exists(Backup()));

  // Even a failed deletion sends the view to the entry once.
  EXPECT_EQ(inspected_.size(), 1u);
  EXPECT_EQ(shared_->CurrentKey(), 0u);
}

TEST_F(ApplyCommandsTest, DeleteSubkeyRecordsTheWholeSubtreeAndImportingBringsItBack) {
  Put("Software\\App\\A\\B", "v", kREG_SZ, "x\0"s);
  Put("Software\\App\\A", "e", kREG_EXPAND_SZ, "%P%\0"s);
  Put("Software\\App\\C", "", kREG_MULTI_SZ, "a\0b\0\0"s);
  dialogs_.answers = {TMsgResult::No};
  // The parameter in the location plays no part: the whole key Software\App is offered for
  // deletion. The question names the key without its root.
  commands_->DeleteSubkey(At("Name"));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Q:M36 \"Software\\App\"?"}));
  EXPECT_TRUE(KeyExists("Software\\App\\A\\B"));
  EXPECT_TRUE(inspected_.empty());

  const auto name = Value("Software\\App", "Name"), count = Value("Software\\App", "Count"),
             longer = Value("Software\\App", "Long"), v = Value("Software\\App\\A\\B", "v"),
             e = Value("Software\\App\\A", "e"), multi = Value("Software\\App\\C", "");
  dialogs_.answers = {TMsgResult::Yes};
  commands_->DeleteSubkey(At("Name"));
  EXPECT_FALSE(KeyExists("Software\\App"));
  EXPECT_TRUE(KeyExists("Software"));
  // The file starts with the deleted key's own record, and the subkeys follow it.
  EXPECT_EQ(BackupRecords(Backup()).rfind("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\App]\r\n", 0), 0u);
  EXPECT_EQ(inspected_.size(), 1u);

  ImportBackup();
  EXPECT_EQ(Value("Software\\App", "Name"), name);
  EXPECT_EQ(Value("Software\\App", "Count"), count);
  EXPECT_EQ(Value("Software\\App", "Long"), longer);
  EXPECT_EQ(Value("Software\\App\\A\\B", "v"), v);
  EXPECT_EQ(Value("Software\\App\\A", "e"), e);
  EXPECT_EQ(Value("Software\\App\\C", ""), multi);
  ASSERT_TRUE(std::filesystem::remove(Backup()));
  dialogs_.answers = {TMsgResult::Yes};
  // The import restored the key, so it can be deleted a second time.
  commands_->DeleteSubkey(At("Name"));
  EXPECT_FALSE(KeyExists("Software\\App"));
  EXPECT_EQ(inspected_.size(), 2u);

  dialogs_.answers = {TMsgResult::Yes};
  // A key that is already gone is reported with M37, and the view is still sent to the entry.
  commands_->DeleteSubkey(At("Name"));  // gone already
  EXPECT_EQ(dialogs_.LastText(), "M37");
  EXPECT_EQ(inspected_.size(), 3u);
}

TEST_F(ApplyCommandsTest, ASubtreeThatCannotBeRecordedIsNotDeleted) {
  RegHandle key = 0;
  // The subkey name has a character outside the ANSI code page. It is created straight in the
  // store, past TNTRegistry.
  ASSERT_EQ(store()->CreateKeyW(kHKEY_CURRENT_USER, u"Software\\App\\\u4e2d", kKEY_ALL_ACCESS, &key, nullptr),
            kERROR_SUCCESS);
  store()->CloseKey(key);
  dialogs_.answers = {TMsgResult::Yes};
  commands_->DeleteSubkey(At("Name"));
  EXPECT_TRUE(KeyExists("Software\\App"));
  // The REGEDIT4 backup cannot hold that name, so the deletion is refused before anything is
  // removed or written.
  EXPECT_NE(dialogs_.LastText().find("code page"), std::string::npos) << dialogs_.LastText();
  EXPECT_FALSE(std::filesystem::exists(Backup()));
}

TEST_F(ApplyCommandsTest, EveryUndoCaseIsUndoneByImportingTheBackup) {
  test::PrepareUndoCases(*store());
  const std::string before = test::WholeRegistry(Folder());
  test::RunUndoCases(*commands_, dialogs_);
  // The cases must change the registry, or the final comparison would pass without testing
  // anything.
  EXPECT_NE(test::WholeRegistry(Folder()), before);
  const std::string backup = BackupRecords(Backup());
  // Key lines name the keys that changed, in normal form.
  EXPECT_NE(backup.find("[HKEY_CURRENT_USER\\Software\\HvUndo\\Dbl]\r\n\"v\"=\"d\""), std::string::npos) << backup;
  EXPECT_NE(backup.find("[-HKEY_CURRENT_USER\\Software\\HvUndo\\NewA]"), std::string::npos) << backup;
  EXPECT_NE(backup.find("[-HKEY_CURRENT_USER\\Software\\HvUndo\\NewDbl]"), std::string::npos) << backup;
  // A doubled separator before HvUndo would mean a key text was recorded without being brought to
  // normal form.
  EXPECT_EQ(backup.find("\\\\HvUndo"), std::string::npos) << backup;
  ImportBackup();
  // An empty difference means importing the one backup file restored the whole store exactly.
  EXPECT_EQ(test::DumpDifference(before, test::WholeRegistry(Folder())), "");
}

TEST_F(ApplyCommandsTest, DeleteSubkeyNeverNamesTheRootKey) {
  // Each of these texts names the root key itself. DeleteSubkey shows nothing, not even a
  // question, and deletes nothing.
  for (const char* key : {"", "\\", "\\\\"}) {
    commands_->DeleteSubkey(At("Name", key));
    EXPECT_TRUE(dialogs_.messages.empty()) << key;
  }
  EXPECT_TRUE(KeyExists("Software\\App"));
  EXPECT_TRUE(inspected_.empty());
}

}  // namespace
}  // namespace hv
