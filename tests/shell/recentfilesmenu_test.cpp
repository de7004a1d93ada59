// The recent data files under "File", on the real window.
#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QMenu>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "core/textfile.h"
#include "core/textrules.h"
#include "core/tree_fixture.h"
#include "lang/textnumbers.h"
#include "widgets/qttext.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

class RecentFilesMenuTest : public test::TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    StartForm();
  }

  // A catalogue whose one top node is named as the file, by its canonical name.
  std::string Catalogue(const std::string& name) {
    // Saved in the program folder; the canonical path is returned because the menu lists files by
    // that name.
    TDataTree tree;
    tree.AddMainItem(test::Entry(name));
    const std::string file = ProgramDir() + name;
    EXPECT_TRUE(SaveDataFile(tree, file).ok());
    return fs::canonical(file).string();
  }
  // The file dialog's answer is queued before the load command asks for it.
  void Load(const std::string& file) {
    dialogs.fileAnswers.push_back(file);
    Widget<QAction>(*form, "MILoad")->trigger();
  }
  QAction* Item(TFormMain& window, int i) { return window.findChild<QAction*>(QString("RecentFile%1").arg(i)); }
  // The files the menu shows, newest first.
  std::vector<std::string> Shown(TFormMain& window) {
    // Reads all eight slots, skips hidden ones, and strips the "&N " prefix at the first space,
    // then undoes the doubled ampersands: "&1 /x/saved && more.hvt" gives "/x/saved & more.hvt".
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
      QAction* item = Item(window, i);
      EXPECT_TRUE(item) << i;
      if (!item || !item->isVisible()) continue;
      const QString text = item->text();
      EXPECT_TRUE(text.startsWith(QString("&%1 ").arg(i + 1))) << text.toStdString();
      files.push_back(FileNameFromQt(text.mid(text.indexOf(' ') + 1).replace("&&", "&")));
    }
    return files;
  }
  // Empty text when the tree has no top node.
  std::string TopCaption() { return form->Tree().First() ? form->Tree().First()->Caption() : ""; }
};

TEST_F(RecentFilesMenuTest, LoadedAndSavedFilesAreListedAboveExitNewestFirst) {
  EXPECT_TRUE(Shown(*form).empty());
  const QList<QAction*> items = Widget<QMenu>(*form, "MIFile")->actions();
  // The eight slots stand just above Exit, slots 0 to 7 at exitAt - 9 to exitAt - 2, followed by a
  // separator that stays hidden while the list is empty.
  const qsizetype exitAt = items.indexOf(Widget<QAction>(*form, "MIExit"));
  ASSERT_GE(exitAt, 9);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(items[exitAt - 9 + i], Item(*form, i)) << i;
  EXPECT_TRUE(items[exitAt - 1]->isSeparator());
  EXPECT_FALSE(items[exitAt - 1]->isVisible());

  std::vector<std::string> files;
  // Nine loads into eight slots: the oldest, files[0], falls off, and the rest are shown from
  // files[8] down to files[1].
  for (int i = 0; i < 9; ++i) {
    files.push_back(Catalogue("cat" + std::to_string(i) + ".hvt"));
    Load(files.back());
  }
  EXPECT_EQ(Shown(*form), std::vector<std::string>(files.rbegin(), files.rbegin() + 8));
  EXPECT_TRUE(items[exitAt - 1]->isVisible());

  // Loaded again: first, and listed once.
  Load(files[4]);
  EXPECT_EQ(Shown(*form).front(), files[4]);
  // Moving files[4] to the front adds no second entry, so the count stays eight.
  EXPECT_EQ(Shown(*form).size(), 8u);

  // A whole catalogue saved counts; a subtree, a text file, combining do not.
  const std::string saved = ProgramDir() + "saved & more.hvt";
  dialogs.fileAnswers.push_back(saved);
  Widget<QAction>(*form, "MISave")->trigger();
  EXPECT_EQ(Shown(*form).front(), fs::canonical(saved).string());
  const std::vector<std::string> before = Shown(*form);
  form->SelectNode(form->Tree().First());
  dialogs.fileAnswers.push_back(ProgramDir() + "sub.hvt");
  Widget<QAction>(*form, "MISavetree")->trigger();
  dialogs.fileAnswers.push_back(ProgramDir() + "text.txt");
  Widget<QAction>(*form, "MISaveAsText")->trigger();
  dialogs.fileAnswers.push_back(ProgramDir() + "text.txt");
  Widget<QAction>(*form, "MILoadFormText")->trigger();
  // files[0] has already fallen off the list, so this also shows that combining does not bring it
  // back.
  dialogs.fileAnswers.push_back(files[0]);
  Widget<QAction>(*form, "MICombine")->trigger();
  EXPECT_EQ(Shown(*form), before);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RecentFilesMenuTest, ChoosingOneLoadsItAsTheCurrentDataFile) {
  const std::string a = Catalogue("a.hvt"), b = Catalogue("b.hvt");
  Load(a);
  Load(b);
  ASSERT_EQ(TopCaption(), "b.hvt");
  // Slot 1 holds a, the older of the two; choosing it replaces the tree rather than adding to it,
  // so one node remains.
  Item(*form, 1)->trigger();
  EXPECT_EQ(TopCaption(), "a.hvt");
  EXPECT_EQ(form->CurrentDataFile(), a);
  EXPECT_EQ(Shown(*form), (std::vector<std::string>{a, b}));
  EXPECT_EQ(form->Tree().Count(), 1);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RecentFilesMenuTest, UnsavedEditsAreOfferedForSavingFirst) {
  const std::string a = Catalogue("a.hvt"), b = Catalogue("b.hvt");
  Load(a);
  Load(b);
  form->Tree().AddMainItem(test::Entry("Added"));
  form->Tree().Modified = true;
  // Cancel on the save question leaves the file, the tree and the list order as they were.
  dialogs.answers.push_back(TMsgResult::Cancel);
  Item(*form, 1)->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].buttons, TMsgButtons::YesNoCancel);
  EXPECT_EQ(form->CurrentDataFile(), b);
  EXPECT_EQ(form->Tree().Count(), 2);
  EXPECT_EQ(Shown(*form), (std::vector<std::string>{b, a}));

  // No discards the edits and loads a.
  dialogs.answers.push_back(TMsgResult::No);
  Item(*form, 1)->trigger();
  EXPECT_EQ(TopCaption(), "a.hvt");
  EXPECT_EQ(form->CurrentDataFile(), a);
  EXPECT_EQ(Shown(*form), (std::vector<std::string>{a, b}));
}

TEST_F(RecentFilesMenuTest, AFileThatIsGoneIsTakenOffTheListWithAMessage) {
  const std::string a = Catalogue("a.hvt"), b = Catalogue("b.hvt");
  Load(a);
  Load(b);
  // With a removed, slot 1 names a file that is gone.
  fs::remove(a);
  Item(*form, 1)->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, Msg(kMsgRecentFileGone) + " " + a);
  EXPECT_EQ(Shown(*form), std::vector<std::string>{b});
  EXPECT_EQ(TopCaption(), "b.hvt");
  EXPECT_EQ(form->CurrentDataFile(), b);

  // A damaged file stays listed: the load says what is wrong with it.
  std::ofstream(b, std::ios::trunc) << "not a catalogue";
  dialogs.messages.clear();
  Item(*form, 0)->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The expected read error is built by CutMessage from the message and the path.
  EXPECT_EQ(dialogs.messages[0].text, CutMessage(Msg(kMsgCannotRead) + " " + b));
  EXPECT_EQ(Shown(*form), std::vector<std::string>{b});
}

TEST_F(RecentFilesMenuTest, TheListIsThereAtTheNextStart) {
  const std::string a = Catalogue("a.hvt"), named = Catalogue("named.hvt");
  Load(a);
  // The first window is destroyed before the next is created, so the list the next one shows comes
  // from what the first one left behind.
  form.reset();
  // A file named on the command line joins the list as well.
  auto second = Create({named});
  // named, given on the command line, goes in front of a, which was loaded in the first window.
  ASSERT_TRUE(second->FormShow());
  EXPECT_EQ(Shown(*second), (std::vector<std::string>{named, a}));
  second.reset();

  fs::remove(a);
  auto third = Create();
  ASSERT_TRUE(third->FormShow());
  // Listed until chosen: the list does not check every file at each start.
  EXPECT_EQ(Shown(*third), (std::vector<std::string>{named, a}));
}

}  // namespace
}  // namespace hv
