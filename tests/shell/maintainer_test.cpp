// The maintainer commands on real widgets, offscreen: the translation
// conversion and the version check, with every dialog answered from a
// script and the registry in a fresh temporary store.
#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/textfile.h"
#include "core/tree_fixture.h"
#include "registry/ntregistry.h"
#include "registry/reginifile.h"
#include "shell/mainform.h"
#include "widgets/qttext.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Reads the whole file byte for byte, with no line-end translation, so contents compare exactly; a
// missing file gives an empty string.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MaintainerTest : public test::TWindowTest {
 protected:
  // Each test starts on a form opened with the maintainer switch; the start-up messages, there
  // being no default catalogue, are cleared so each test counts only its own.
  void SetUp() override {
    TWindowTest::SetUp();
    form = Create({"!\xC3\x85"});
    ASSERT_TRUE(form->FormShow());
    dialogs.messages.clear();
    ASSERT_TRUE(form->MaintainerMode());
  }

  // A text data file of two entries in the program folder.
  std::string WriteTextCatalogue() {
    // Two entries, a main item and one sub item, saved as a text catalogue in the program folder.
    TDataTree tree;
    TTreeNode* top = tree.AddMainItem(test::Entry("Network"));
    test::AddSub(tree, top, "Speed");
    const std::string file = ProgramDir() + "data.txt";
    EXPECT_TRUE(SaveTextFile(tree, file).ok());
    return file;
  }

  // Adds a main entry at path "\\" with the given stored kind and systems mask, both of which the
  // marking tests compare later.
  TTreeNode* AddEntry(const std::string& parameter, uint8_t kind, uint8_t systems) {
    auto item = test::Entry(parameter, "\\");
    item->Kind = kind;
    item->Systems = systems;
    return form->Tree().AddMainItem(std::move(item));
  }

  // Stores a system's version string as a program option, the text the version check compares with
  // the running version's figures.
  void StoreSystem(const char* name, const std::string& value) {
    TRegIniFile ini("Software\\Qorvin Works\\HvTrimmer");
    ini.WriteString("", name, value);
  }

  // Replaces the form's version source; each call is counted in versionCalls and returns the given
  // info or no value.
  void UseVersion(std::optional<TOSVersionInfo> info) {
    form->versionSource = [info, this] {
      ++versionCalls;
      return info;
    };
  }

  int versionCalls = 0;
};

TEST_F(MaintainerTest, TheCommandsCanBeChosenAndShowOnlyWithTheSwitch) {
  // The File menu click refreshes which maintainer actions are visible.
  form->MIFileClick();
  for (QAction* a : {Widget<QAction>(*form, "MIConvertForTranslate"), Widget<QAction>(*form, "MIConvertAfterTranslate"), Widget<QAction>(*form, "MIChckForExisting")}) {
    EXPECT_TRUE(a->isVisible()) << FromQt(a->objectName());
    EXPECT_TRUE(a->isEnabled()) << FromQt(a->objectName());
  }
  EXPECT_EQ(FromQt(Widget<QAction>(*form, "MIConvertForTranslate")->text()), "Convert for translate");
  EXPECT_EQ(FromQt(Widget<QAction>(*form, "MIConvertAfterTranslate")->text()), "Convert after translate");
  EXPECT_EQ(FromQt(Widget<QAction>(*form, "MIChckForExisting")->text()),
            "Check for existing parameters in this Windows version and mark");

  // A second form without the switch hides all three commands.
  auto plain = Create();
  ASSERT_TRUE(plain->FormShow());
  plain->MIFileClick();
  for (QAction* a : {Widget<QAction>(*plain, "MIConvertForTranslate"), Widget<QAction>(*plain, "MIConvertAfterTranslate"), Widget<QAction>(*plain, "MIChckForExisting")})
    EXPECT_FALSE(a->isVisible()) << FromQt(a->objectName());
}

TEST_F(MaintainerTest, ConvertingBothWaysThroughTheMenuGivesTheSourceBack) {
  const std::string source = WriteTextCatalogue();
  const std::string original = ReadAll(source);

  // The dialog takes only existing .txt files and opens in the program folder; converting writes
  // the source name with ".1" added.
  dialogs.fileAnswers.push_back(source);
  Widget<QAction>(*form, "MIConvertForTranslate")->trigger();
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].filter, "Txt files (*.txt)|*.txt");
  EXPECT_EQ(dialogs.fileDialogs[0].initialDir, ProgramDir());
  EXPECT_TRUE(dialogs.fileDialogs[0].fileMustExist);
  ASSERT_TRUE(fs::exists(source + ".1"));

  dialogs.fileAnswers.push_back(source);
  // Converting back reads "data.txt.1" and writes "data.txt.2", which must equal the source, while
  // the source itself stays unchanged.
  Widget<QAction>(*form, "MIConvertAfterTranslate")->trigger();
  EXPECT_EQ(ReadAll(source + ".2"), original);
  EXPECT_EQ(ReadAll(source), original);
  // No message on success, and the data tree is not involved.
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
  EXPECT_TRUE(form->Tree().Empty());
  EXPECT_FALSE(form->Tree().Modified);
}

TEST_F(MaintainerTest, CancellingTheDialogWritesNothing) {
  WriteTextCatalogue();
  // An empty answer cancels the dialog; neither command then writes or reports anything.
  dialogs.fileAnswers.push_back(std::nullopt);
  form->MIConvertfortranslateClick();
  dialogs.fileAnswers.push_back(std::nullopt);
  form->MIConvertaftertranslateClick();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(fs::exists(ProgramDir() + "data.txt.1"));
  EXPECT_FALSE(fs::exists(ProgramDir() + "data.txt.2"));
}

TEST_F(MaintainerTest, AMissingTranslationFileIsReportedWithTheSystemsReason) {
  const std::string source = WriteTextCatalogue();
  dialogs.fileAnswers.push_back(source);
  // With no conversion done first there is no ".1" file, and the error names it.
  form->MIConvertaftertranslateClick();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  EXPECT_NE(dialogs.LastText().find(source + ".1"), std::string::npos) << dialogs.LastText();
  EXPECT_FALSE(fs::exists(source + ".2"));
}

TEST_F(MaintainerTest, ATranslationFileCutShortIsMergedWithAWarning) {
  const std::string source = WriteTextCatalogue();
  dialogs.fileAnswers.push_back(source);
  form->MIConvertfortranslateClick();
  std::string translation = ReadAll(source + ".1");
  // Keeps the text up to and including the first CRLF, leaving the translation a single line.
  translation.resize(translation.find("\r\n") + 2);  // one line of it left
  std::ofstream(source + ".1", std::ios::binary | std::ios::trunc) << translation;

  dialogs.fileAnswers.push_back(source);
  form->MIConvertaftertranslateClick();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Warning);
  // The warning is expected to name the one line left, as the figure 1 before a slash.
  EXPECT_NE(dialogs.LastText().find(" 1 / "), std::string::npos) << dialogs.LastText();
  EXPECT_TRUE(fs::exists(source + ".2")) << "written all the same";
}

class VersionMarkingTest : public MaintainerTest {
 protected:
  void SetUp() override {
    MaintainerTest::SetUp();
    // Live values for the checks: a string "Name" of "text" and an integer "Dword" of 7 under
    // Software\Test.
    TNTRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Test", true));
    writer.WriteString("Name", "text");
    writer.WriteInteger("Dword", 7);
  }
};

TEST_F(VersionMarkingTest, ShowsTheFiguresThenMarksEveryExistingEntry) {
  // The version given below matches the NT4 string exactly; the Win2000 string differs only by its
  // trailing blank and is not marked.
  StoreSystem("NT4", "5 0 2195 2");
  StoreSystem("Win2000", "5 0 2195 2 ");  // a trailing blank never matches
  TTreeNode* name = AddEntry("Name", rvkString, sysWin95);
  TTreeNode* dword = AddEntry("Dword", rvkString, 0);
  TTreeNode* missing = AddEntry("Missing", rvkString, 0);
  form->SelectNode(name);
  ASSERT_EQ(FromQt(Widget<QLabel>(*form, "LSystem")->text()), "Win95 +");
  UseVersion(TOSVersionInfo{5, 0, 2195, 2, "Service Pack 4"});

  Widget<QAction>(*form, "MIChckForExisting")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].buttons, TMsgButtons::Ok);
  // rfind at position 0 checks that the message starts with the figures block, whose lines are
  // separated by "\n\r".
  EXPECT_EQ(dialogs.messages[0].text.rfind("System parameters:\ndwMajorVersion: 5\n\rdwMinorVersion: 0", 0), 0u);
  EXPECT_NE(dialogs.LastText().find("\n\rExample: 5 0 2195 2\n\rThen press OK"), std::string::npos);

  // TypeWord holds the systems mask in the high byte and the kind in the low one; "Dword" was
  // stored as a string but its live value is an integer, so its kind changes too, and "Missing"
  // has no live value and keeps its word.
  EXPECT_EQ(name->Item()->TypeWord(), (sysWin95 | sysNT4) << 8 | rvkString);
  EXPECT_EQ(dword->Item()->TypeWord(), (sysWin95 | sysNT4) << 8 | rvkInteger);
  EXPECT_EQ(missing->Item()->TypeWord(), rvkString);
  EXPECT_TRUE(form->Tree().Modified);

  // The view describes the selected node again, with its new marks, and
  // "Modify registry" writes by its kind, not by the last entry checked.
  EXPECT_EQ(form->Selected(), name);
  EXPECT_EQ(FromQt(Widget<QLabel>(*form, "LSystem")->text()), "Win95 +, NT4");
  EXPECT_EQ(FromQt(Widget<QLineEdit>(*form, "EditPar")->text()), "Name");
  EXPECT_EQ(FromQt(Widget<QLineEdit>(*form, "EditValue")->text()), "text");
  EXPECT_EQ(form->CurrentEntry().Kind, rvkString);
  EXPECT_EQ(form->CurrentEntry().Parameter.str(), "Name");
}

TEST_F(VersionMarkingTest, WithoutAVersionNothingHappens) {
  TTreeNode* name = AddEntry("Name", rvkString, 0);
  // With no version the check stops after one call to the source: no message, no marks and no
  // modified mark.
  UseVersion(std::nullopt);
  form->MIChck_for_existing_parameters_in_this_Windows_version_and_markClick();
  EXPECT_EQ(versionCalls, 1);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(name->Item()->Systems, 0);
  EXPECT_FALSE(form->Tree().Modified);
}

TEST_F(VersionMarkingTest, WorksWithNoNodeSelected) {
  // A binary entry whose live value is an integer takes the integer kind and the Win95 mark with
  // no node selected, and the view stays empty with Modify disabled.
  TTreeNode* dword = AddEntry("Dword", rvkBinary, 0);
  form->SelectNode(nullptr);
  ASSERT_EQ(form->Selected(), nullptr);
  UseVersion(TOSVersionInfo{6, 1, 0, 2, ""});
  form->MIChck_for_existing_parameters_in_this_Windows_version_and_markClick();
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dword->Item()->TypeWord(), sysWin95 << 8 | rvkInteger);
  EXPECT_EQ(form->Selected(), nullptr);
  EXPECT_EQ(FromQt(Widget<QLineEdit>(*form, "EKey")->text()), "");
  EXPECT_FALSE(Widget<QAction>(*form, "MIModify")->isEnabled());
}

TEST_F(VersionMarkingTest, ARegistryErrorIsReportedAndEarlierMarksStay) {
  {
    TNTRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Test", false));
    // Eight bytes stored under the DWORD type make reading "Long" as an integer fail.
    writer.WriteData("Long", kREG_DWORD, "\1\2\3\4\5\6\7\x08"s);
  }
  TTreeNode* first = AddEntry("Dword", rvkInteger, 0);
  TTreeNode* broken = AddEntry("Long", rvkInteger, 0);
  // "Dword" must be checked before "Long", so that its mark is set before the error; the error is
  // the second message after the figures, and the earlier mark and the modified state stay.
  ASSERT_LT(first->Index(), broken->Index());
  UseVersion(TOSVersionInfo{6, 1, 0, 2, ""});
  form->MIChck_for_existing_parameters_in_this_Windows_version_and_markClick();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].kind, TMsgKind::Error);
  EXPECT_EQ(first->Item()->Systems, sysWin95);
  EXPECT_EQ(broken->Item()->Systems, 0);
  EXPECT_TRUE(form->Tree().Modified);
}

}  // namespace
}  // namespace hv
