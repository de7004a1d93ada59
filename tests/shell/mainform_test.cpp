// The main window's life on real widgets, offscreen, with every dialog
// answered from a script and the registry in a fresh temporary store.
#include "shell/mainform.h"

#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/datafile.h"
#include "core/textfile.h"
#include "core/tree_fixture.h"
#include "registry/registry_access.h"
#include "registry/ntregistry.h"
#include "registry/reginifile.h"
#include "platform/codepage.h"
#include "settings/startuppassword.h"
#include "shell/qttranslations.h"
#include "widgets/qttext.h"
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::Entry;

// Fixture for the main window tests: forms come from Create, and every scripted dialog answer and
// every message shown is kept in dialogs for the checks.
class MainFormTest : public test::TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    // Puts the German pack in the program folder so that the language menu offers the Deutsch item
    // the switching tests look for.
    CopyPacks({"deutsch.lng"});
  }

  // A small catalogue file in the program folder.
  std::string WriteCatalogue(const std::string& name, const std::string& caption = "Network") {
    // Builds two nodes, a main item with the given caption and one sub item "Speed", which is why
    // a loaded default counts 2; a failed save fails the calling test here.
    TDataTree tree;
    TTreeNode* top = tree.AddMainItem(Entry(caption));
    auto child = Entry("Speed");
    tree.AddSubItem(top, child);
    const std::string file = ProgramDir() + name;
    EXPECT_TRUE(SaveDataFile(tree, file).ok());
    return file;
  }

  // Writes a string option under the empty section of the program's registry key, where the form
  // reads start-up settings such as LoadOnStartUp and the stored window geometry.
  void SetOption(const char* name, const std::string& value) {
    TRegIniFile ini("Software\\Qorvin Works\\HvTrimmer");
    ini.WriteString("", name, value);
  }

  // Looks up message k in the form's current pack, so expectations follow whichever language is
  // loaded.
  std::string Msg(TFormMain& form, int k) { return form.Lang1().MessageText(k); }

};

TEST_F(MainFormTest, StartsOnTheDefaultCatalogue) {
  WriteCatalogue("default.hvt");
  auto form = Create();
  // The title carries the loaded file's bare name and the [*] placeholder, which Qt shows as a
  // mark only while the window is marked modified.
  EXPECT_EQ(form->windowTitle(), "Hivetrimmer 1.6.2 - default.hvt[*]");
  ASSERT_TRUE(form->FormShow());
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
  EXPECT_EQ(form->Tree().Count(), 2u);
  EXPECT_FALSE(form->Tree().Modified);
  ASSERT_NE(form->Selected(), nullptr);
  EXPECT_EQ(form->Selected()->Caption(), "Network");
  // The status panel joins message 17 and the node count, " 2" here for the main item and its
  // child.
  EXPECT_EQ(FromQt(Widget<QLabel>(*form, "StatusPanel0")->text()), Msg(*form, 17) + " 2");
  EXPECT_EQ(FromQt(Widget<QLabel>(*form, "LabelStat")->text()), Msg(*form, 10));
  EXPECT_EQ(form->CurrentDataFile(), ProgramDir() + "default.hvt");
}

// With no default catalogue in the program folder, start-up reports one information box and leaves
// the tree empty.
TEST_F(MainFormTest, MissingStartupFileShowsTheThreeMessages) {
  auto form = Create();
  ASSERT_TRUE(form->FormShow());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Information);
  // The text is message 7, the full default path, message 8, a carriage return and message 9, then
  // cut to its first 255 characters, so a long program folder shortens the tail instead of
  // breaking the comparison.
  EXPECT_EQ(dialogs.LastText(), (Msg(*form, 7) + " " + ProgramDir() + "default.hvt " + Msg(*form, 8) + "\r" +
                                 Msg(*form, 9)).substr(0, 255));
  EXPECT_TRUE(form->Tree().Empty());
}

TEST_F(MainFormTest, UnreadableStartupFileShowsM6) {
  // Any content that is not a catalogue fails the load; the form then reports an error made of
  // message 6 and the path, not the missing-file information.
  std::ofstream(ProgramDir() + "default.hvt") << "not a catalogue";
  auto form = Create();
  ASSERT_TRUE(form->FormShow());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  EXPECT_EQ(dialogs.LastText(), Msg(*form, 6) + " " + ProgramDir() + "default.hvt");
  EXPECT_TRUE(form->Tree().Empty());
}

TEST_F(MainFormTest, NamedFileLoadsEvenWithLoadOnStartUpOff) {
  WriteCatalogue("default.hvt", "Default");
  const std::string other = WriteCatalogue("other.hvt", "Other");
  SetOption("LoadOnStartUp", "0");
  // Only the first command-line argument is taken as the file; the second must change nothing.
  auto form = Create({other, "ignored-second-argument"});
  ASSERT_TRUE(form->FormShow());
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
  EXPECT_EQ(form->Tree().First()->Caption(), "Other");
  // The file named on the command line is the one the user works on.
  EXPECT_EQ(form->CurrentDataFile(), other);
}

TEST_F(MainFormTest, MaintainerSwitchShowsTheMaintainerCommands) {
  WriteCatalogue("default.hvt");
  // Both settings are tried because the switch is not taken as a file name: with "0" the tree
  // stays empty, with "1" the default catalogue loads.
  for (const char* loadOnStartUp : {"0", "1"}) {
    SetOption("LoadOnStartUp", loadOnStartUp);
    auto form = Create({"!\xC3\x85"});  // "!Å" as a UTF-8 locale passes it
    ASSERT_TRUE(form->FormShow());
    EXPECT_TRUE(form->MaintainerMode());
    EXPECT_EQ(form->Tree().Empty(), std::string(loadOnStartUp) == "0");
    // Opening the File menu is what updates the maintainer actions' visibility, so it has to come
    // before the checks.
    form->MIFileClick();
    EXPECT_TRUE(Widget<QAction>(*form, "MIListAllItems")->isVisible());
    EXPECT_TRUE(Widget<QAction>(*form, "MIChckForExisting")->isVisible());
  }
  // A form started without the switch hides the same commands.
  auto plain = Create();
  ASSERT_TRUE(plain->FormShow());
  plain->MIFileClick();
  EXPECT_FALSE(Widget<QAction>(*plain, "MIListAllItems")->isVisible());
  EXPECT_FALSE(Widget<QAction>(*plain, "MIConvertForTranslate")->isVisible());
}

TEST_F(MainFormTest, FailedPasswordEndsStartupUnseen) {
  WriteCatalogue("default.hvt");
  {
    TNTRegistry machine;
    machine.SetRootKey(kHKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(kPasswordKey, false));
    // The stored coded value cannot match the single scripted answer, and the switch value turns
    // the check on for the next form.
    WriteCodedPassword(machine, kPasswordValueName, "coded-differently");
    machine.WriteInteger(kPasswordSwitchName, kPasswordOn);
  }
  dialogs.passwordAnswers.push_back(std::string("wrong"));
  auto form = Create();
  // A failed check makes FormShow return false, and the window is never shown nor the catalogue
  // read.
  EXPECT_FALSE(form->FormShow());
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->Tree().Empty());  // nothing was loaded
  // The failed answer is asked for exactly once.
  EXPECT_EQ(dialogs.passwordPrompts, 1);
}

TEST_F(MainFormTest, ShutdownPromptYesNoCancel) {
  WriteCatalogue("default.hvt");
  const std::string target = ProgramDir() + "default.hvt";
  auto form = Create();
  ASSERT_TRUE(form->FormShow());
  form->show();
  // Marking the tree modified is what makes closing ask whether to save.
  form->Tree().Modified = true;

  dialogs.answers.push_back(TMsgResult::Cancel);
  // Cancel refuses the close, so close returns false and the window stays; the question is message
  // 4, the target path and "?".
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(dialogs.LastText(), (Msg(*form, 4) + " " + target + "?"));

  // Yes writes the whole tree, then closes.
  form->Tree().DeleteNode(form->Tree().First()->FirstChild());
  dialogs.answers.push_back(TMsgResult::Yes);
  EXPECT_TRUE(form->close());
  TDataTree saved;
  ASSERT_TRUE(LoadDataFile(saved, false, target).ok());
  EXPECT_EQ(saved.Count(), 1u);

  // A new form loads the file just saved; answering No closes it without writing.
  auto again = Create();
  ASSERT_TRUE(again->FormShow());
  again->show();
  again->Tree().Modified = true;
  dialogs.answers.push_back(TMsgResult::No);
  EXPECT_TRUE(again->close());
}

TEST_F(MainFormTest, ShutdownPromptOffersTheHvtName) {
  auto form = Create();
  ASSERT_TRUE(form->FormShow());  // no default file: one information box
  form->show();
  TDataTree list;
  list.AddMainItem(Entry("Listed"));
  const std::string text = ProgramDir() + "list.txt";
  ASSERT_TRUE(SaveTextFile(list, text).ok());
  dialogs.fileAnswers.push_back(text);
  // The text loader offers the .txt filter first and makes the text file the current data file.
  form->MILoadFormTextClick();
  EXPECT_EQ(dialogs.fileDialogs.back().filter, "Txt files (*.txt)|*.txt|Any file (*.*)|*.*");
  EXPECT_EQ(form->Tree().First()->Caption(), "Listed");
  EXPECT_EQ(form->CurrentDataFile(), text);
  form->Tree().Modified = true;
  dialogs.answers.push_back(TMsgResult::Yes);
  EXPECT_TRUE(form->close());
  // The save question does not reuse list.txt: its extension is replaced, giving list.hvt, and Yes
  // writes the catalogue there.
  EXPECT_NE(dialogs.LastText().find(ProgramDir() + "list.hvt?"), std::string::npos) << dialogs.LastText();
  EXPECT_TRUE(fs::exists(ProgramDir() + "list.hvt"));
}

TEST_F(MainFormTest, ExitStoresSettingsAndTheCloseBoxDoesNot) {
  // Reads the stored width, or -1 while none has been written.
  auto readWidth = [] {
    TRegIniFile ini("Software\\Qorvin Works\\HvTrimmer");
    return ini.ReadInteger("", "Width", -1);
  };
  WriteCatalogue("default.hvt");
  auto form = Create();
  ASSERT_TRUE(form->FormShow());
  form->show();
  form->resize(900, 640);
  // Closing through the close box stores no settings, so the width is still absent.
  form->close();
  EXPECT_EQ(readWidth(), -1);

  auto second = Create();
  ASSERT_TRUE(second->FormShow());
  second->show();
  second->resize(910, 650);
  // The Exit command stores the geometry while closing, so the width is the 910 set just before.
  second->MIExitClick();
  EXPECT_FALSE(second->isVisible());
  EXPECT_EQ(readWidth(), 910);
}

TEST_F(MainFormTest, OpensCentredUnlessItsTitleBarWasLeftOnAScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A centred window lies wholly in the available area below its top edge, its centre within one
  // pixel of the screen's, 820 wide unless the screen is narrower; on a 1920 wide screen that puts
  // the left edge near 550.
  auto centred = [&](const QRect& g) {
    // The designed size as far as the screen holds it, room above for the title bar.
    return screen.contains(g) && g.top() > screen.top() && std::abs(g.center().x() - screen.center().x()) <= 1 &&
           g.width() == std::min(820, screen.width()) && g.height() > 0 && g.height() <= 560;
  };
  // Each case gives stored geometry or none and whether the form must keep it; the case names tell
  // which stored rectangles put the title bar off the screen.
  const struct {
    const char* what;
    std::optional<QRect> stored;
    bool kept;
  } cases[] = {
      {"first start", std::nullopt, false},
      {"title bar above the screen", QRect(0, 0, 500, 400), false},
      {"on no screen", QRect(screen.right() + 500, 100, 500, 400), false},
      {"on the screen", QRect(screen.left() + 40, screen.top() + 60, 500, 400), true},
  };
  for (const auto& c : cases) {
    // Options are written only for cases that store some, and each such case overwrites all four
    // values left by the one before.
    if (c.stored) {
      SetOption("Left", std::to_string(c.stored->left()));
      SetOption("Top", std::to_string(c.stored->top()));
      SetOption("Width", std::to_string(c.stored->width()));
      SetOption("Height", std::to_string(c.stored->height()));
    }
    auto form = Create();
    ASSERT_TRUE(form->FormShow()) << c.what;
    const QRect placed = form->geometry();
    // A kept placement must equal the stored rectangle exactly, size included.
    if (c.kept) EXPECT_EQ(placed, *c.stored) << c.what;
    else
      EXPECT_TRUE(centred(placed)) << c.what << ": " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                   << placed.height();
  }
}

TEST_F(MainFormTest, NoLanguagePackMeansBuiltInTextsAndOneError) {
  // With no pack at all the form falls back to built-in English, reports the problem once as
  // information and leaves the language menu empty.
  fs::remove(programDir.path() / "english.lng");
  fs::remove(programDir.path() / "deutsch.lng");
  auto form = Create();
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages[0].text, "Error in language pack");
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Information);
  EXPECT_EQ(Widget<QAction>(*form, "MISave")->text(), "&Save to file ...");
  EXPECT_TRUE(Widget<QMenu>(*form, "miLanguages1")->actions().isEmpty());
}

TEST_F(MainFormTest, SwitchingLanguageChangesTheCaptions) {
  WriteCatalogue("default.hvt");
  auto form = Create();
  ASSERT_TRUE(form->FormShow());
  const QString englishSave = Widget<QAction>(*form, "MISave")->text();
  // Finds the German entry by its caption in the language menu.
  QAction* deutsch = nullptr;
  for (QAction* a : Widget<QMenu>(*form, "miLanguages1")->actions())
    if (a->text() == "Deutsch") deutsch = a;
  ASSERT_NE(deutsch, nullptr);
  form->LanguageItemClick(deutsch);
  // The chosen entry becomes checked and the captions are reloaded from the pack; the subtree save
  // item shares the tree save item's caption.
  EXPECT_TRUE(deutsch->isChecked());
  EXPECT_NE(Widget<QAction>(*form, "MISave")->text(), englishSave);
  EXPECT_EQ(FromQt(Widget<QAction>(*form, "MISave")->text()), form->Lang1().InterfaceText(35));
  EXPECT_EQ(Widget<QAction>(*form, "miSaveSubtree")->text(), Widget<QAction>(*form, "MISavetree")->text());
  // The choice is remembered for the next start.
  auto next = Create();
  EXPECT_EQ(Widget<QAction>(*next, "MISave")->text(), Widget<QAction>(*form, "MISave")->text());
}

// The start-up password check and Qt's own buttons speak the chosen pack's
// language, from the start and after a switch.
TEST_F(MainFormTest, PasswordCheckAndQtsButtonsFollowThePacksLanguage) {
  WriteCatalogue("default.hvt");
  // A fresh button box shows whatever text Qt's installed translator gives its Cancel button at
  // this moment.
  auto cancelText = [] { return QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(); };
  // Qt's German texts can be checked only where Qt's own translation file is installed; the pack's
  // texts are checked either way.
  const bool qtGerman = QFileInfo::exists(TQtTranslations().folder + "/qtbase_de.qm");
  {
    auto form = Create();
    EXPECT_EQ(cancelText(), "Cancel");
    QAction* deutsch = nullptr;
    for (QAction* a : Widget<QMenu>(*form, "miLanguages1")->actions())
      if (a->text() == "Deutsch") deutsch = a;
    ASSERT_NE(deutsch, nullptr);
    form->LanguageItemClick(deutsch);
    if (qtGerman) {
      EXPECT_EQ(cancelText(), "Abbrechen");
    }
  }
  {
    TNTRegistry machine;
    machine.SetRootKey(kHKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(kPasswordKey, false));
    WriteCodedPassword(machine, kPasswordValueName, "coded-differently");
    machine.WriteInteger(kPasswordSwitchName, kPasswordOn);
  }
  dialogs.passwordAnswers.push_back(std::string("wrong"));
  // The remembered German choice is in force while the form is created, before FormShow runs the
  // password check.
  auto form = Create();
  if (qtGerman) {
    EXPECT_EQ(cancelText(), "Abbrechen");
  }
  EXPECT_FALSE(form->FormShow());
  const TLang& german = form->Lang1();
  // The prompt text is message 5 and interface text 125 joined by a bar.
  EXPECT_EQ(dialogs.passwordPromptText, german.MessageText(5) + "|" + german.InterfaceText(125));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, german.MessageText(95) + "\r" + german.MessageText(96));
  // Pack texts are kept in the ANSI code page, so converting to UTF-8 gives the readable German
  // sentences.
  EXPECT_EQ(AnsiToUtf8(dialogs.messages[0].text), "Falsches Kennwort.\rVersuchen Sie es noch einmal.");
}

TEST_F(MainFormTest, FileCommandsExtensionRuleAndFailures) {
  WriteCatalogue("default.hvt");
  auto form = Create();
  ASSERT_TRUE(form->FormShow());

  // A name without a dot gets ".hvt" added, and the save dialog asks both before overwriting and
  // before creating.
  dialogs.fileAnswers.push_back(ProgramDir() + "saved");
  form->MISaveClick();
  EXPECT_TRUE(fs::exists(ProgramDir() + "saved.hvt"));
  EXPECT_TRUE(dialogs.fileDialogs.back().overwritePrompt);
  EXPECT_TRUE(dialogs.fileDialogs.back().createPrompt);

  dialogs.fileAnswers.push_back(ProgramDir() + "astext");
  // Saving as text adds ".txt" and clears the modified mark.
  form->MISaveAsTextClick();
  EXPECT_TRUE(fs::exists(ProgramDir() + "astext.txt"));
  EXPECT_FALSE(form->Tree().Modified);

  fs::create_directories(programDir.path() / "dir.d");
  dialogs.fileAnswers.push_back(ProgramDir() + "dir.d/noext");
  form->MISaveClick();
  EXPECT_TRUE(fs::exists(ProgramDir() + "dir.d/noext"));  // a "." in the folder part counts

  // 1600 bytes of one letter are not a catalogue, so the load fails with message 6 and leaves the
  // tree empty.
  std::ofstream(ProgramDir() + "broken.hvt") << std::string(1600, 'x');
  dialogs.fileAnswers.push_back(ProgramDir() + "broken.hvt");
  form->MILoadClick();
  EXPECT_EQ(dialogs.LastText(), Msg(*form, 6) + " " + ProgramDir() + "broken.hvt");
  EXPECT_TRUE(form->Tree().Empty());
  // The last whole save's file stays the current one after a failed load.
  EXPECT_EQ(form->CurrentDataFile(), ProgramDir() + "dir.d/noext");

  dialogs.fileAnswers.push_back(ProgramDir() + "no/such/folder/x.hvt");
  form->MISaveClick();  // nothing to save in an empty tree: no dialog at all
  // The answer still queued shows that no file dialog took it.
  EXPECT_EQ(dialogs.fileAnswers.size(), 1u);
  dialogs.fileAnswers.clear();

  dialogs.fileAnswers.push_back(ProgramDir() + "saved.hvt");
  // Combining the earlier save into the empty tree fills it and marks it modified, so the next
  // save has something to write.
  form->MICombineClick();
  EXPECT_TRUE(form->Tree().Modified);
  dialogs.fileAnswers.push_back(ProgramDir() + "no/such/folder/x.hvt");
  // Saving into a folder that does not exist fails with an error carrying the system's reason, and
  // the tree keeps its modified mark.
  form->MISaveClick();
  EXPECT_EQ(dialogs.messages.back().kind, TMsgKind::Error);
  EXPECT_NE(dialogs.LastText().find("No such file or directory"), std::string::npos) << dialogs.LastText();
  EXPECT_TRUE(form->Tree().Modified);
}

}  // namespace
}  // namespace hv

namespace hv {
namespace {

TEST_F(MainFormTest, HelpAndRegistryEditorFailuresAreReported) {
  auto form = Create();
  ASSERT_TRUE(form->FormShow());
  // The start-up information about the missing default file is cleared so that only the help
  // messages are counted.
  dialogs.messages.clear();
  std::vector<std::string> opened;
  // The launcher is replaced by one that records each requested file and returns 2; the form
  // reports that result as the system's text, then message 47 with the help file's path.
  form->shellLauncher = [&](const TShellRequest& request) {
    opened.push_back(request.file);
    return 2;
  };
  form->MIHelpTopicClick();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(opened, std::vector<std::string>{ProgramDir() + "HELP/HvTrim.HTM"});
  EXPECT_EQ(dialogs.messages[0].text, "The specified file was not found");
  EXPECT_EQ(dialogs.messages[1].text, Msg(*form, 47) + " " + ProgramDir() + "HELP/HvTrim.HTM");

  // The temporary store is no Wine prefix: there is no registry editor to start.
  form->miRunRegeditClick();
  EXPECT_EQ(dialogs.LastText(), "Unable to open \"regedit.exe\"");
}

// The window on the shipped catalogue, saved as a picture for a person to look at
// (build/screenshots/mainform.png).
TEST_F(MainFormTest, ScreenshotOnTheDefaultCatalogue) {
  // HV_BIN_DIR is the build's binary folder, which holds the shipped catalogue copied in here.
  fs::copy_file(fs::path(HV_BIN_DIR) / "default.hvt", programDir.path() / "default.hvt");
  auto form = Create();
  ASSERT_TRUE(form->FormShow());
  // An entry must be shown so that the key field and the comment box have text in the picture.
  ASSERT_NE(ShowFirstEntry(*form), nullptr);
  const QPixmap shot = form->grab();
  EXPECT_EQ(shot.width(), form->width());
  EXPECT_FALSE(Widget<QLineEdit>(*form, "EKey")->text().isEmpty());
  EXPECT_FALSE(Widget<QPlainTextEdit>(*form, "MemoComment")->toPlainText().isEmpty());
  // The picture goes to a screenshots folder beside the binary folder, created if absent.
  const fs::path folder = fs::path(HV_BIN_DIR).parent_path() / "screenshots";
  fs::create_directories(folder);
  EXPECT_TRUE(shot.save(QString::fromStdString((folder / "mainform.png").string())));
}

}  // namespace
}  // namespace hv
