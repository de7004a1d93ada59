// The window never loses an edit: the file the user opened is the one saved
// to, every edit marks the catalogue unsaved, the title shows both, and tree
// edits can be undone and redone. Real widgets, offscreen; dialogs scripted.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "core/datafile.h"
#include "core/tree_fixture.h"
#include "shell/window_fixture.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::Entry;
using test::Shape;

// Fixture for whole-window tests. The helpers write catalogues into the program folder, start a
// window on given arguments, and reach its tree, its form and its actions by object name, so the
// table-driven cases below can drive them through a reference.
class WindowEditsTest : public test::TWindowTest {
 public:  // the table's edits reach the fixture through a reference
  // Network(Speed(Rate)),Tools in the program folder, as name.
  std::string WriteCatalogue(const std::string& name) {
    TDataTree tree;
    TTreeNode* net = tree.AddMainItem(Entry("Network"));
    auto speed = Entry("Speed");
    TTreeNode* speedNode = tree.AddSubItem(net, speed);
    auto rate = Entry("Rate");
    tree.AddSubItem(speedNode, rate);
    tree.AddMainItem(Entry("Tools"));
    // The file goes into the program folder, where "default.hvt" is the catalogue a window started
    // with no arguments loads; the combining test expects CurrentDataFile() to be exactly
    // ProgramDir() + "default.hvt".
    const std::string file = ProgramDir() + name;
    EXPECT_TRUE(SaveDataFile(tree, file).ok());
    return file;
  }
  // Loads into a tree of its own, so the shape reflects what is on disk and not the window's tree.
  std::string ShapeOf(const std::string& file) {
    TDataTree tree;
    EXPECT_TRUE(LoadDataFile(tree, false, file, nullptr).ok());
    return Shape(tree);
  }
  // A window must show before the test goes on. Messages from startup are cleared so that later
  // counts, such as the single question expected on closing, see only the test's own steps.
  void Start(std::vector<std::string> args) {
    form = Create(std::move(args));
    ASSERT_TRUE(form->FormShow());
    dialogs.messages.clear();
  }
  // Searches only the top level (null parent) and gives null when no top node has that caption.
  TTreeNode* Top(const std::string& caption) { return Tree().FindChildByCaption(nullptr, caption); }
  TDataTree& Tree() { return form->Tree(); }
  TFormMain& Form() { return *form; }
  void Trigger(const char* action) { Widget<QAction>(*form, action)->trigger(); }
};

// Two catalogues share one shape. The window opens small.hvt, deletes Tools, and saves on close;
// only small.hvt loses Tools, so the save followed the opened file and not the default. "[*]" is
// Qt's placeholder, shown only while the window is marked modified.
TEST_F(WindowEditsTest, TheOpenedFileIsTheOneSavedToAndTheTitleSaysSo) {
  const std::string defaultFile = WriteCatalogue("default.hvt");
  const std::string small = WriteCatalogue("small.hvt");
  Start({small});
  EXPECT_EQ(form->windowTitle(), "Hivetrimmer 1.6.2 - small.hvt[*]");
  EXPECT_FALSE(form->isWindowModified());

  form->SelectNode(Top("Tools"));
  // The answer is queued before the trigger because deleting asks for confirmation first.
  dialogs.answers = {TMsgResult::Yes};
  Trigger("MenuItemDel");
  EXPECT_TRUE(form->isWindowModified());

  // Closing asks about the opened file, and the answer saves there.
  dialogs.answers = {TMsgResult::Yes};
  EXPECT_TRUE(form->close());
  // Three buttons: Cancel must be offered so that closing can be called off.
  EXPECT_EQ(dialogs.messages.back().buttons, TMsgButtons::YesNoCancel);
  EXPECT_NE(dialogs.LastText().find(small), std::string::npos) << dialogs.LastText();
  EXPECT_EQ(ShapeOf(small), "Network(Speed(Rate))");
  EXPECT_EQ(ShapeOf(defaultFile), "Network(Speed(Rate)),Tools");
}

TEST_F(WindowEditsTest, EveryKindOfEditAsksBeforeClosing) {
  WriteCatalogue("default.hvt");
  struct TCase {
    const char* what;
    std::function<void(WindowEditsTest&)> edit;
  };
  const TCase cases[] = {
      {"rename in place", [](WindowEditsTest& t) { t.Form().TreeView1Edited(t.Top("Tools"), "Gadgets"); }},
      {"sort",
       [](WindowEditsTest& t) {
         // Sorting is off so "A tools" stays last, out of order, and the sort command has
         // something to change.
         t.Tree().SetSortType(stNone);
         t.Tree().RenameItem(t.Top("Tools"), "A tools");  // out of order, not through the window
         t.Trigger("MISortalphabetically");
       }},
      {"move",
       [](WindowEditsTest& t) {
         // The drop point comes from visualRect, which needs a shown and exposed view; row 0 is
         // Network, so the selected Tools lands under it.
         t.Form().show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.Form()));
         auto* view = Widget<QTreeView>(t.Form(), "TreeView1");
         t.Form().SelectNode(t.Top("Tools"));
         t.Form().TreeView1DragDrop(view->visualRect(view->model()->index(0, 0)).center());
         EXPECT_EQ(Shape(t.Tree()), "Network(Speed(Rate),Tools)");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Start({});
    c.edit(*this);
    EXPECT_TRUE(Tree().Modified);
    dialogs.answers = {TMsgResult::Cancel};
    EXPECT_FALSE(form->close());  // cancelled: the window and the edit stay
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The flag is cleared before the window is destroyed, so tearing it down raises no further
    // question and the next case starts fresh.
    form->Tree().Modified = false;
    form.reset();
  }
}

TEST_F(WindowEditsTest, LoadingOverUnsavedEditsAsksFirst) {
  WriteCatalogue("default.hvt");
  const std::string other = WriteCatalogue("other.hvt");
  Start({});
  form->TreeView1Edited(Top("Tools"), "Gadgets");

  // Cancel stops the load before any file dialog opens. "No" then discards the rename and loads
  // other.hvt, which becomes the current file with an empty undo history.
  dialogs.answers = {TMsgResult::Cancel};
  form->MILoadClick();
  EXPECT_TRUE(dialogs.fileDialogs.empty());  // cancelled before the file dialog
  EXPECT_NE(Top("Gadgets"), nullptr);

  dialogs.answers = {TMsgResult::No};
  dialogs.fileAnswers = {other};
  form->MILoadClick();
  EXPECT_EQ(form->CurrentDataFile(), other);
  EXPECT_EQ(form->windowTitle(), "Hivetrimmer 1.6.2 - other.hvt[*]");
  EXPECT_FALSE(form->isWindowModified());
  EXPECT_FALSE(Widget<QAction>(*form, "MIUndo")->isEnabled());  // nothing of the old tree to undo
}

TEST_F(WindowEditsTest, CombiningADamagedFileKeepsTheCatalogue) {
  WriteCatalogue("default.hvt");
  Start({});
  form->TreeView1Edited(Top("Tools"), "Gadgets");
  // Two kinds of damage: 1600 bytes of 'x' as a binary catalogue, and a text file with no
  // catalogue in it. Each must raise an error and leave the renamed tree, its Modified flag and
  // the current file untouched.
  for (const bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "binary");
    const std::string broken = ProgramDir() + (text ? "broken.txt" : "broken.hvt");
    std::ofstream(broken) << (text ? "no catalogue\r\n" : std::string(1600, 'x'));
    dialogs.fileAnswers = {broken};
    text ? form->MICombineFromTextClick() : form->MICombineClick();
    EXPECT_EQ(dialogs.messages.back().kind, TMsgKind::Error);
    EXPECT_EQ(Shape(Tree()), "Gadgets,Network(Speed(Rate))");
    EXPECT_TRUE(Tree().Modified);
    EXPECT_EQ(form->CurrentDataFile(), ProgramDir() + "default.hvt");
  }
}

TEST_F(WindowEditsTest, UndoAndRedoThroughTheMenuBackToTheSavedState) {
  WriteCatalogue("default.hvt");
  Start({});
  QAction* undo = Widget<QAction>(*form, "MIUndo");
  QAction* redo = Widget<QAction>(*form, "MIRedo");
  EXPECT_FALSE(undo->isEnabled());

  form->SelectNode(Top("Network"));
  dialogs.answers = {TMsgResult::Yes};
  Trigger("miDelete");
  EXPECT_EQ(Shape(Tree()), "Tools");
  EXPECT_TRUE(undo->isEnabled());

  // Undoing the delete brings back all four nodes and the window's unsaved mark clears, because
  // the tree again matches the loaded file.
  undo->trigger();
  EXPECT_EQ(Shape(Tree()), "Network(Speed(Rate)),Tools");
  EXPECT_FALSE(form->isWindowModified());  // back where the file is
  EXPECT_EQ(Tree().Count(), 4u);
  EXPECT_TRUE(redo->isEnabled());

  redo->trigger();
  EXPECT_EQ(Shape(Tree()), "Tools");
  EXPECT_TRUE(form->isWindowModified());

  // Saved here, the old tree is one undo away and unsaved again.
  dialogs.fileAnswers = {ProgramDir() + "default.hvt"};
  form->MISaveClick();
  EXPECT_FALSE(form->isWindowModified());
  undo->trigger();
  EXPECT_TRUE(form->isWindowModified());
  EXPECT_EQ(Shape(Tree()), "Network(Speed(Rate)),Tools");
}

TEST_F(WindowEditsTest, CommandsShowTheDesktopsKeys) {
  Start({});
  struct TCase {
    const char* action;
    QKeySequence key;
  };
  const TCase cases[] = {
      {"MILoad", QKeySequence(Qt::CTRL | Qt::Key_O)},  {"MISave", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"MIFindTheme", QKeySequence(Qt::CTRL | Qt::Key_F)}, {"MIFindNext", QKeySequence(Qt::Key_F3)},
      {"MIHelpTopic", QKeySequence(Qt::Key_F1)},        {"MIRefresh", QKeySequence(Qt::Key_F5)},
      {"MIExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},   {"MIUndo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {"MIRedo", QKeySequence(Qt::CTRL | Qt::Key_Y)},   {"miDelete", QKeySequence(Qt::Key_Delete)},
      {"MenuItemDel", QKeySequence(Qt::Key_Delete)},    {"miRename", QKeySequence(Qt::Key_F2)},
  };
  // contains() is used rather than equality, so an action may carry other shortcuts too; Delete is
  // expected on both miDelete and MenuItemDel.
  for (const TCase& c : cases)
    EXPECT_TRUE(Widget<QAction>(*form, c.action)->shortcuts().contains(c.key))
        << c.action << " lacks " << c.key.toString().toStdString();
}

}  // namespace
}  // namespace hv
