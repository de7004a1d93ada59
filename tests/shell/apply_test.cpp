// "Modify registry", "Delete key parameter" and "Delete subkey" on real
// widgets, offscreen: the menu items and toolbar buttons, the texts of the
// entry view's fields as typed, the view afterwards, and the day's backup
// file imported back.
#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/tree_fixture.h"
#include "registry/ntregistry.h"
#include "registry/regfile_import.h"
#include "registry/registry_access.h"
#include "settings/startuppassword.h"
#include "shell/mainform.h"
#include "widgets/qttext.h"
#include "support/fake_wine_server.h"
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"
#include "support/step_markers.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Widget texts are converted with FromQt so they compare as std::string.
std::string Text(const QLineEdit* e) { return FromQt(e->text()); }
std::string Text(const QLabel* l) { return FromQt(l->text()); }

// form, dialogs, registryDir, Widget, Msg and ProgramDir come from TWindowTest.
class ApplyTest : public test::TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    // The form is started before the test values are written.
    StartForm();

    TNTRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Test", true));
    writer.WriteString("Name", "text");
    // -1 is stored as FF FF FF FF, the bytes the tests compare against.
    writer.WriteInteger("Dword", -1);
    // Opened relative to Software\Test, giving Software\Test\Below\Deeper for the subtree tests.
    ASSERT_TRUE(writer.OpenKey("Below\\Deeper", true));
  }

  // BackupFile gives the bare file name; the delete-parameter question shows it without the
  // folder.
  std::string Backup() const { return form->ProgramDir() + form->BackupFile(); }
  std::string BackupText() const {
    std::ifstream in(Backup(), std::ios::binary);
    // Step markers are removed so the tests compare only the .reg records.
    return test::WithoutStepMarkers(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }

  // A top-level entry on HKEY_CURRENT_USER, shown in the entry view.
  TTreeNode* ShowEntry(const std::string& parameter, uint8_t kind, const std::string& key = "Software\\Test") {
    // Adding the item as a main item and selecting it puts it into the entry view, which then
    // inspects the live registry.
    auto item = test::Entry(parameter, "\\", key);
    item->Kind = kind;
    TTreeNode* node = form->Tree().AddMainItem(std::move(item));
    form->SelectNode(node);
    return node;
  }

  std::pair<uint32_t, std::string> Value(const std::string& key, const std::string& name) {
    TNTRegistry reader;
    // 0xFFFF marks a missing key or value; tests compare .first with it to see a value is gone.
    uint32_t type = 0xFFFF;
    std::string data;
    if (reader.OpenKey(key, false) && reader.ValueExists(name)) reader.ReadData(name, type, data);
    return {type, data};
  }
  bool KeyExists(const std::string& key) {
    TNTRegistry reader;
    return reader.KeyExists(key);
  }
  void ImportBackup() {
    TRegFileError error;
    // The error's text is printed when the import fails.
    ASSERT_TRUE(ImportRegFile(Backup(), &error)) << error.Text();
  }

};

TEST_F(ApplyTest, ModifyWritesTheTypedValueAndTheBackupUndoesIt) {
  ShowEntry("Name", rvkString);
  // The surrounding spaces are dropped: the value is stored as "first".
  Widget<QLineEdit>(*form, "EditValue")->setText(" first ");
  Widget<QAction>(*form, "SBModify")->trigger();
  EXPECT_EQ(Value("Software\\Test", "Name"), std::make_pair(kREG_SZ, "first\0"s));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Information);
  EXPECT_EQ(dialogs.LastText(), Msg(32) + " " + Msg(1) + ": " + ProgramDir() + form->BackupFile());
  // The view shows the new state.
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "first");
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(23));

  Widget<QLineEdit>(*form, "EditValue")->setText("second");
  Widget<QAction>(*form, "MIModify")->trigger();
  EXPECT_EQ(Value("Software\\Test", "Name"), std::make_pair(kREG_SZ, "second\0"s));
  // Each command puts one record before the older ones, holding the value from before the change.
  // Importing the whole file therefore ends on the earliest value, "text".
  EXPECT_EQ(BackupText(),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Test]\r\n\"Name\"=\"first\"\r\n\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\Test]\r\n\"Name\"=\"text\"\r\n\r\n");
  // No key stays open after the command.
  EXPECT_EQ(form->NTRegistry().CurrentKey(), 0u);

  ImportBackup();
  EXPECT_EQ(Value("Software\\Test", "Name"), std::make_pair(kREG_SZ, "text\0"s));
}

TEST_F(ApplyTest, UndoLastRegistryChangeTakesBackOneCommandAndShowsTheRestoredState) {
  ShowEntry("Name", rvkString);
  // The menu is not opened offscreen, so aboutToShow is emitted by hand to refresh the action's
  // state.
  emit Widget<QMenu>(*form, "MIActions")->aboutToShow();  // the menu's state follows the backup file
  EXPECT_FALSE(Widget<QAction>(*form, "MIUndoRegistryChange")->isEnabled()) << "no backup file yet";
  Widget<QLineEdit>(*form, "EditValue")->setText("first");
  Widget<QAction>(*form, "SBModify")->trigger();
  ShowEntry("Fresh", rvkString, "Software\\Made\\Here");
  // One Yes is scripted for the question whether to create the missing key.
  dialogs.answers.push_back(TMsgResult::Yes);  // create the missing key
  Widget<QLineEdit>(*form, "EditValue")->setText("new");
  Widget<QAction>(*form, "SBModify")->trigger();
  ASSERT_TRUE(KeyExists("Software\\Made\\Here"));
  emit Widget<QMenu>(*form, "MIActions")->aboutToShow();
  EXPECT_TRUE(Widget<QAction>(*form, "MIUndoRegistryChange")->isEnabled());

  // One step takes back the whole command: the value and the keys it made.
  dialogs.messages.clear();
  Widget<QAction>(*form, "MIUndoRegistryChange")->trigger();
  // Undo takes back the newest command only: the created value and every key it made, intermediate
  // ones included, while Name keeps "first".
  EXPECT_FALSE(KeyExists("Software\\Made"));
  EXPECT_EQ(Value("Software\\Test", "Name"), std::make_pair(kREG_SZ, "first\0"s));
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().kind, TMsgKind::Information);
  EXPECT_EQ(dialogs.LastText(), Msg(83));
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(21)) << "the view shows the key gone again";

  Widget<QAction>(*form, "MIUndoRegistryChange")->trigger();
  EXPECT_EQ(Value("Software\\Test", "Name"), std::make_pair(kREG_SZ, "text\0"s));
  // Only the header remains once both commands are taken back.
  EXPECT_EQ(BackupText(), "REGEDIT4\r\n");
  EXPECT_FALSE(Widget<QAction>(*form, "MIUndoRegistryChange")->isEnabled()) << "nothing left to take back";
  dialogs.messages.clear();
  // The slot is called directly, past the disabled action, and reports an error.
  form->MIUndoRegistryChangeClick();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  EXPECT_EQ(FromQt(Widget<QAction>(*form, "MIUndoRegistryChange")->text()), "&Undo last registry change");
}

TEST_F(ApplyTest, ModifyWritesByTheKindTheInspectionFound) {
  // Stored as Binary, live a string: "abc" is no hex, but it is a string.
  TTreeNode* node = ShowEntry("Name", rvkBinary);
  // Inspection replaces the stored Binary kind with the live String type, and the node's item
  // takes it too.
  ASSERT_EQ(form->CurrentEntry().Kind, rvkString);
  Widget<QLineEdit>(*form, "EditValue")->setText("abc");
  form->ButGoClick();
  EXPECT_EQ(Value("Software\\Test", "Name"), std::make_pair(kREG_SZ, "abc\0"s));
  EXPECT_EQ(node->Item()->Kind, rvkString);

  // A missing parameter is created with the stored kind, read by the Hex box.
  ShowEntry("Bytes", rvkBinary);
  // With Hex checked the text is read as hex bytes. "0A1B" is stored with two zero bytes after it
  // and shown again as 0A1B0000.
  Widget<QCheckBox>(*form, "CBHex")->setChecked(true);
  Widget<QLineEdit>(*form, "EditValue")->setText("0A1B");
  form->ButGoClick();
  EXPECT_EQ(Value("Software\\Test", "Bytes"), std::make_pair(kREG_BINARY, "\x0A\x1B\0\0"s));
  EXPECT_EQ(Text(Widget<QLabel>(*form, "PanelTypeVal")), "Binary");
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "0A1B0000");
}

TEST_F(ApplyTest, AnExpandableStringStaysExpandableAndTheBackupRestoresItsTypeToo) {
  const std::string old = "%USERPROFILE%\\bin;%PATH%\0"s;
  {
    TNTRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Environment", true));
    // Written as raw bytes with its own NUL terminator.
    writer.WriteData("PATH", kREG_EXPAND_SZ, old);
  }
  ShowEntry("PATH", rvkString, "Environment");
  ASSERT_EQ(Text(Widget<QLabel>(*form, "PanelTypeVal")), "String");
  ASSERT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "%USERPROFILE%\\bin;%PATH%");  // shown unexpanded

  Widget<QLineEdit>(*form, "EditValue")->setText("%USERPROFILE%\\tools;%PATH%");
  Widget<QAction>(*form, "SBModify")->trigger();
  EXPECT_EQ(Value("Environment", "PATH"), std::make_pair(kREG_EXPAND_SZ, "%USERPROFILE%\\tools;%PATH%\0"s));
  EXPECT_EQ(dialogs.LastText(), Msg(32) + " " + Msg(1) + ": " + ProgramDir() + form->BackupFile());
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "%USERPROFILE%\\tools;%PATH%");
  // The record keeps the type: an expandable string is recorded as its bytes.
  EXPECT_NE(BackupText().find("[HKEY_CURRENT_USER\\Environment]\r\n\"PATH\"=hex(2):25,55,53,45,52"),
            std::string::npos)
      << BackupText();

  ImportBackup();
  EXPECT_EQ(Value("Environment", "PATH"), std::make_pair(kREG_EXPAND_SZ, old));

  // A plain string beside it stays plain, and a missing value is created
  // with the entry's kind.
  ShowEntry("Name", rvkString);
  Widget<QLineEdit>(*form, "EditValue")->setText("%TEMP%");
  Widget<QAction>(*form, "SBModify")->trigger();
  EXPECT_EQ(Value("Software\\Test", "Name"), std::make_pair(kREG_SZ, "%TEMP%\0"s));
  // A new value beside expandable strings is created as REG_SZ, the entry's kind.
  ShowEntry("Fresh", rvkString, "Environment");
  Widget<QLineEdit>(*form, "EditValue")->setText("%TEMP%");
  Widget<QAction>(*form, "SBModify")->trigger();
  EXPECT_EQ(Value("Environment", "Fresh"), std::make_pair(kREG_SZ, "%TEMP%\0"s));
}

TEST_F(ApplyTest, ModifyWorksOnTheTypedKeyAndCreatesItOnYes) {
  ShowEntry("Name", rvkString);
  Widget<QLineEdit>(*form, "EKey")->clear();
  // Typed key by key so the view's text handling runs and inspects the typed key; LabelStat then
  // shows Msg(21).
  QTest::keyClicks(Widget<QLineEdit>(*form, "EKey"), "Software\\Fresh");
  ASSERT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(21));
  Widget<QLineEdit>(*form, "EditValue")->setText("made");
  dialogs.answers = {TMsgResult::Yes};
  Widget<QAction>(*form, "SBModify")->trigger();
  // Two boxes: the Yes/No question to create the key, and the result.
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, Msg(25) + ": HKEY_CURRENT_USERSoftware\\Fresh");
  EXPECT_EQ(dialogs.messages[0].buttons, TMsgButtons::YesNo);
  EXPECT_EQ(Value("Software\\Fresh", "Name"), std::make_pair(kREG_SZ, "made\0"s));
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(23));
  EXPECT_TRUE(Widget<QAction>(*form, "SBDelKey")->isEnabled());
  // The records for a created key delete the value and then the whole key, so importing leaves no
  // trace; Software\Test is untouched.
  EXPECT_EQ(BackupText(),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Fresh]\r\n\"Name\"=-\r\n\r\n"
            "\r\n[-HKEY_CURRENT_USER\\Software\\Fresh]\r\n\r\n\r\n");
  EXPECT_EQ(Value("Software\\Test", "Name"), std::make_pair(kREG_SZ, "text\0"s));

  ImportBackup();
  EXPECT_FALSE(KeyExists("Software\\Fresh"));
}

TEST_F(ApplyTest, AValueThatCannotBeConvertedIsReportedAndTheViewShowsTheLiveOneAgain) {
  ShowEntry("Dword", rvkInteger);
  ASSERT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "-1");
  // A trailing space is rejected for an integer, while strings are trimmed; the error text shows
  // the number without it.
  Widget<QLineEdit>(*form, "EditValue")->setText("12 ");
  form->ButGoClick();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  EXPECT_EQ(dialogs.LastText(), Msg(29) + " 12");
  // The view falls back to the live value.
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "-1");
  EXPECT_EQ(Value("Software\\Test", "Dword"), std::make_pair(kREG_DWORD, "\xFF\xFF\xFF\xFF"s));
  // The record was written before the text was read.
  EXPECT_EQ(BackupText(),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Test]\r\n\"Dword\"=dword:FFFFFFFF\r\n\r\n");
}

TEST_F(ApplyTest, DeleteKeyParameterRecordsTheValueAndTheViewLosesIt) {
  ShowEntry("Dword", rvkInteger);
  dialogs.answers = {TMsgResult::No};
  // Answering No leaves the value in place.
  Widget<QAction>(*form, "SBDelPar")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.LastText(), Msg(33) + " \"Dword\"? " + Msg(1) + ": " + form->BackupFile());
  EXPECT_EQ(Value("Software\\Test", "Dword").first, kREG_DWORD);

  dialogs.answers = {TMsgResult::Yes};
  Widget<QAction>(*form, "MIDeletekeyparameter")->trigger();
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(Value("Software\\Test", "Dword").first, 0xFFFFu);
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(22));
  // With the parameter gone, both delete-parameter commands are disabled.
  EXPECT_FALSE(Widget<QAction>(*form, "SBDelPar")->isEnabled());
  EXPECT_FALSE(Widget<QAction>(*form, "MIDeletekeyparameter")->isEnabled());
  EXPECT_EQ(form->NTRegistry().CurrentKey(), 0u);

  ImportBackup();
  EXPECT_EQ(Value("Software\\Test", "Dword"), std::make_pair(kREG_DWORD, "\xFF\xFF\xFF\xFF"s));
}

TEST_F(ApplyTest, DeleteSubkeyAsksWithTheKeyAndTheBackupBringsTheSubtreeBack) {
  ShowEntry("Name", rvkString);
  dialogs.answers = {TMsgResult::Yes};
  // Deletes Software\Test with its subkeys; the parent Software stays.
  Widget<QAction>(*form, "SBDelKey")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.LastText(), Msg(36) + " \"Software\\Test\"?");
  EXPECT_FALSE(KeyExists("Software\\Test"));
  EXPECT_TRUE(KeyExists("Software"));
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(21));
  EXPECT_FALSE(Widget<QAction>(*form, "MIDeletesubkey")->isEnabled());
  EXPECT_FALSE(Widget<QToolButton>(*form, "SBParDown")->isEnabled());

  ImportBackup();
  EXPECT_EQ(Value("Software\\Test", "Name"), std::make_pair(kREG_SZ, "text\0"s));
  EXPECT_EQ(Value("Software\\Test", "Dword"), std::make_pair(kREG_DWORD, "\xFF\xFF\xFF\xFF"s));
  // The import brings back the nested subkeys too, not only the key's values.
  EXPECT_TRUE(KeyExists("Software\\Test\\Below\\Deeper"));
}

TEST_F(ApplyTest, ARunningWineIsReportedWithItsReasonAndNothingIsRecorded) {
  ShowEntry("Name", rvkString);
  Widget<QLineEdit>(*form, "EditValue")->setText("x");
  Widget<QAction>(*form, "SBModify")->trigger();  // a first record: the file must stay as it is
  dialogs.messages.clear();
  const std::string backup = BackupText();
  // The fake server runs on the test registry folder; while it runs, each command is refused.
  test::FakeWineServer wine(registryDir.path());
  wine.Start();

  Widget<QLineEdit>(*form, "EditValue")->setText("changed");
  Widget<QAction>(*form, "SBModify")->trigger();
  dialogs.answers = {TMsgResult::Yes};
  Widget<QAction>(*form, "SBDelPar")->trigger();
  dialogs.answers = {TMsgResult::Yes};
  Widget<QAction>(*form, "SBDelKey")->trigger();
  for (const auto& m : dialogs.messages) {
    if (m.kind != TMsgKind::Error) continue;
    EXPECT_NE(m.text.find("Wine is running on the registry"), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("wineserver -k"), std::string::npos) << m.text;
  }
  // Modify errors at once; each delete first asks and then errors. Nothing is written to the
  // backup or the registry.
  ASSERT_EQ(dialogs.messages.size(), 5u);  // one error, and a question and an error for each delete
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  EXPECT_EQ(BackupText(), backup);
  EXPECT_EQ(Value("Software\\Test", "Name"), std::make_pair(kREG_SZ, "x\0"s));
  EXPECT_TRUE(KeyExists("Software\\Test\\Below"));
}

TEST_F(ApplyTest, ACommandWhoseButtonIsDisabledDoesNothing) {
  // Nothing shown: every command is disabled.
  form->ButGoClick();
  form->ButDelParClick();
  form->ButDelKeyClick();
  // The key exists, the parameter does not: only deleting it is disabled.
  ShowEntry("Absent", rvkString);
  ASSERT_FALSE(Widget<QAction>(*form, "SBDelPar")->isEnabled());
  ASSERT_TRUE(Widget<QAction>(*form, "SBDelKey")->isEnabled());
  // Deleting a missing parameter is disabled, and a direct call does nothing.
  form->ButDelParClick();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
  EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(ApplyTest, AnEmptyKeyTextNeverDeletesTheRootKey) {
  ShowEntry("Name", rvkString);
  Widget<QLineEdit>(*form, "EKey")->selectAll();
  // Clearing EKey opens the root key itself, which enables Delete subkey.
  QTest::keyClick(Widget<QLineEdit>(*form, "EKey"), Qt::Key_Delete);  // the root key itself opens: "Delete subkey" is enabled
  ASSERT_EQ(Text(Widget<QLineEdit>(*form, "EKey")), "");
  ASSERT_TRUE(Widget<QAction>(*form, "SBDelKey")->isEnabled());
  Widget<QAction>(*form, "SBDelKey")->trigger();
  // Triggering it shows no question and deletes nothing; the whole test subtree is still there.
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
  EXPECT_TRUE(KeyExists("Software\\Test\\Below\\Deeper"));
}

}  // namespace
}  // namespace hv
