// The tree editing commands on the real main window, offscreen: the entry
// editor is answered through the window's hook, every box from a script,
// and the registry is a fresh temporary store.
#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <filesystem>
#include <functional>

#include "core/tree_fixture.h"
#include "registry/registry_access.h"
#include "settings/startuppassword.h"
#include "shell/formadd.h"
#include "shell/lkcombobox.h"
#include "shell/mainform.h"
#include "widgets/qttext.h"
#include "shell/treedragfeedback.h"
#include "shell/treemodel.h"
#include "support/qt_app.h"
#include "support/find_widget.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "widgets/splash.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::Shape;

using TFill = std::function<void(TFormAdd&)>;

// Fills the editor with an entry.
TFill EntryFields(const std::string& theme, const std::string& root, const std::string& key,
                  const std::string& parameter, const std::string& comment = "About it") {
  // Captures the strings by value, so the returned filler still holds them when the window runs
  // the editor later. The root key is picked by its current text, and the category box is left as
  // the editor opened it.
  return [=](TFormAdd& f) {
    test::Widget<QLineEdit>(f, "EditThm")->setText(ToQt(theme));
    test::Widget<QComboBox>(f, "ComboBoxRtKey")->setCurrentText(ToQt(root));
    test::Widget<QComboBox>(f, "ComboBoxKey")->setEditText(ToQt(key));
    test::Widget<QLineEdit>(f, "EditPar")->setText(ToQt(parameter));
    test::Widget<QPlainTextEdit>(f, "MemoComment")->setPlainText(ToQt(comment));
  };
}

// Fills the editor with a category.
TFill CategoryFields(const std::string& theme, const std::string& comment = "") {
  // Only the caption, the category box and the comment are set. The root key, key and parameter
  // keep whatever the editor showed, and the record a category builds drops them anyway.
  return [=](TFormAdd& f) {
    test::Widget<QLineEdit>(f, "EditThm")->setText(ToQt(theme));
    test::Widget<QCheckBox>(f, "ChBoxIsNode")->setChecked(true);
    test::Widget<QPlainTextEdit>(f, "MemoComment")->setPlainText(ToQt(comment));
  };
}

// Each test starts a real window over a fresh store, with tree state shared between the test body
// and the editor hook through the fields below.
class EditingTest : public test::TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    StartForm();
    // With AlphSorted off, adds keep insertion order, so the expected shapes can be written in the
    // order nodes were made. The sort test turns it back on.
    form->Settings().Options.AlphSorted = false;
  }

  TDataTree& Tree() { return form->Tree(); }
  // The first status panel's text. Tests that must prove a command left the status alone preset it
  // to "unchanged".
  std::string Status() const { return FromQt(Widget<QLabel>(*form, "StatusPanel0")->text()); }
  // The status text an edit is expected to leave: Msg(17), a space, then the count of nodes at
  // every level. For example, Tools with its child Only gives Msg(17) + " 2".
  std::string Count() const { return Msg(17) + " " + std::to_string(form->Tree().Count()); }

  // The next entry editor: what it showed is kept, fill runs, then OK or
  // Cancel. An editor that OK leaves open is cancelled and noted.
  void AnswerEditor(TFill fill, bool ok = true) {
    // The window calls this hook with the editor it opened, in place of running it itself. The
    // hook stays installed until the next AnswerEditor, so a command that ends before opening the
    // editor leaves editorUses as it was.
    form->EntryEditorHook = [this, fill, ok](TFormAdd& f) {
      ++editorUses;
      // Read before fill runs, so shownTheme and shownVersion record what the editor started with,
      // not what the test typed.
      shownTheme = FromQt(test::Widget<QLineEdit>(f, "EditThm")->text());
      shownVersion = FromQt(test::Widget<QLabel>(f, "LVersion")->text());
      if (fill) fill(f);
      test::Widget<QPushButton>(f, ok ? "ButOk" : "ButCancel")->click();
      // Still visible after OK means the editor refused the fields. Cancel then ends the command
      // with nothing applied, and editorStayedOpen lets a test assert that never happened.
      if (f.isVisible()) {
        editorStayedOpen = true;
        test::Widget<QPushButton>(f, "ButCancel")->click();
      }
    };
  }

  // A top-level entry at path "\\". Tests rely on the location, parameter, type and systems that
  // test::Entry gives it, as noted where they are checked.
  TTreeNode* Top(const std::string& theme) { return Tree().AddMainItem(test::Entry(theme, "\\")); }
  // A record with a caption, version "2" and the comment "About " plus the caption, and no
  // location. Tests use these as categories, and the delete test expects that comment to appear in
  // the memo.
  TTreeNode* Category(TTreeNode* parent, const std::string& theme) {
    auto item = std::make_unique<TRegItem>();
    item->Theme = theme;
    item->Version = "2";
    item->SetComment("About " + theme);
    // With no parent the node goes last at the top level; otherwise it becomes the parent's last
    // child.
    if (!parent) return Tree().AddMainItem(std::move(item));
    return Tree().AddSubItem(parent, item);
  }

  // Rebuilds the view's model index by recursing up the parents. For example, the first child of
  // the second top-level node maps to index(0, 0, index(1, 0)). This relies on the model's rows
  // matching the tree's child order.
  QModelIndex IndexOf(TTreeNode* node) {
    return Widget<QTreeView>(*form, "TreeView1")->model()->index(static_cast<int>(node->Index()), 0,
                                           node->Parent() ? IndexOf(node->Parent()) : QModelIndex());
  }

  int editorUses = 0;
  bool editorStayedOpen = false;
  // "-" differs from any value the editor can show, so an empty theme can be told apart from an
  // editor that never opened.
  std::string shownTheme = "-";
  std::string shownVersion = "-";
};

// Each of the ten edit and sort actions, in both named sets, must be enabled on a freshly started
// window with the tree as given.
TEST_F(EditingTest, CommandsCanBeChosen) {
  for (QAction* a : {Widget<QAction>(*form, "MenuItemAdd"), Widget<QAction>(*form, "MenuItemAddsubitem"), Widget<QAction>(*form, "MenuItemCh"), Widget<QAction>(*form, "MenuItemDel"),
                     Widget<QAction>(*form, "MISortalphabetically"), Widget<QAction>(*form, "miAddMainItem"), Widget<QAction>(*form, "miAddSubItem"), Widget<QAction>(*form, "miChange"),
                     Widget<QAction>(*form, "miDelete"), Widget<QAction>(*form, "miSortalphabetically1")})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(EditingTest, AddMainItemFromEitherMenuAppendsAtTheTopLevel) {
  TTreeNode* zeta = Top("Zeta");
  form->SelectNode(zeta);
  int uses = 0;
  // Both add actions run with Zeta selected. The count of editor uses must rise by one each time,
  // and each editor must open blank-captioned with version "4".
  for (QAction* action : {Widget<QAction>(*form, "MenuItemAdd"), Widget<QAction>(*form, "miAddMainItem")}) {
    // The key takes the action's object name, so the last record shows which action created it.
    AnswerEditor(EntryFields("Beta", "HKEY_USERS", "Software\\" + action->objectName().toStdString(), "Rate"));
    action->trigger();
    EXPECT_EQ(editorUses, ++uses);
    EXPECT_EQ(shownTheme, "");
    EXPECT_EQ(shownVersion, "4");
  }
  EXPECT_FALSE(editorStayedOpen);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
  // Two top-level nodes may share a caption; new nodes go last and stay unselected.
  EXPECT_EQ(Shape(Tree()), "Zeta,Beta,Beta");
  // The third top-level node is the one miAddMainItem created, since each add goes last.
  const TRegItem& added = *Tree().TopLevel(2)->Item();
  EXPECT_EQ(added.Path.str(), "\\");
  EXPECT_EQ(added.Version.str(), "4");
  EXPECT_EQ(added.RootKey.str(), "HKEY_USERS");
  EXPECT_EQ(added.Key.str(), "Software\\miAddMainItem");
  // Type and systems start as those of the entry shown (Zeta).
  EXPECT_EQ(added.TypeWord(), (sysWin95 | sysNT4) << 8 | rvkString);
  EXPECT_TRUE(Tree().Modified);
  EXPECT_EQ(Status(), Count());
  // Adding leaves the selection on the node that was selected before.
  EXPECT_EQ(form->Selected(), zeta);
}

TEST_F(EditingTest, AlphSortedSortsTheWholeTreeAfterAnAdd) {
  for (const bool sorted : {false, true}) {
    // Clearing the tree lets the same build run once unsorted and once sorted.
    Tree().Clear();
    TTreeNode* net = Category(nullptr, "Net");
    Category(net, "b");
    Category(net, "a");  // adding never sorts by itself
    form->Settings().Options.AlphSorted = sorted;
    AnswerEditor(CategoryFields("Alpha"));
    Widget<QAction>(*form, "MenuItemAdd")->trigger();
    // Sorted, the whole tree is reordered, including the Net children a and b. Unsorted, the new
    // category just goes last.
    EXPECT_EQ(Shape(Tree()), sorted ? "Alpha,Net(a,b)" : "Net(b,a),Alpha");
  }
}

TEST_F(EditingTest, AddSubitemRefusesACaptionTheParentHasAlready) {
  TTreeNode* net = Category(nullptr, "Network");
  Category(net, "Speed");
  form->SelectNode(net);
  // A sentinel text: if it survives, the refused add never updated the status.
  Widget<QLabel>(*form, "StatusPanel0")->setText("unchanged");

  AnswerEditor(CategoryFields("Speed"));
  Widget<QAction>(*form, "MenuItemAddsubitem")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  // The error is Msg(16), a space, then the refused caption as typed.
  EXPECT_EQ(dialogs.LastText(), Msg(16) + " Speed");
  EXPECT_EQ(Shape(Tree()), "Network(Speed)");
  EXPECT_FALSE(Tree().Modified);
  EXPECT_EQ(Status(), "unchanged");

  // Captions are compared with their letter case.
  AnswerEditor(CategoryFields("speed"));
  Widget<QAction>(*form, "miAddSubItem")->trigger();
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(Shape(Tree()), "Network(Speed,speed)");
  // A child's path is its ancestors' captions, each followed by a backslash. A top-level node's
  // own path is "\\".
  EXPECT_EQ(net->Child(1)->Item()->Path.str(), "Network\\");
  EXPECT_TRUE(Tree().Modified);
  EXPECT_EQ(Status(), Count());

  form->SelectNode(net->Child(1));
  AnswerEditor(EntryFields("Rate", "HKEY_CURRENT_USER", "Software\\Rate", ""));
  Widget<QAction>(*form, "MenuItemAddsubitem")->trigger();
  // One level deeper the path gains the parent caption: "Network\\" plus "speed\\".
  EXPECT_EQ(net->Child(1)->Child(0)->Item()->Path.str(), "Network\\speed\\");
}

TEST_F(EditingTest, CommandsOnTheSelectionDoNothingWithoutOne) {
  Category(nullptr, "Network");
  // Clearing the current index leaves the form with no selection, which the assert confirms before
  // the commands run.
  Widget<QTreeView>(*form, "TreeView1")->setCurrentIndex(QModelIndex());
  ASSERT_EQ(form->Selected(), nullptr);
  AnswerEditor(CategoryFields("New"));
  for (QAction* a : {Widget<QAction>(*form, "MenuItemAddsubitem"), Widget<QAction>(*form, "miAddSubItem"), Widget<QAction>(*form, "MenuItemCh"), Widget<QAction>(*form, "miChange"),
                     Widget<QAction>(*form, "MenuItemDel"), Widget<QAction>(*form, "miDelete")})
    a->trigger();
  // The Insert and Delete keys follow the same rule as the menu commands: with nothing selected,
  // no editor opens and nothing is asked.
  QTest::keyClick(Widget<QTreeView>(*form, "TreeView1"), Qt::Key_Insert);
  QTest::keyClick(Widget<QTreeView>(*form, "TreeView1"), Qt::Key_Delete);
  EXPECT_EQ(editorUses, 0);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(Shape(Tree()), "Network");
  EXPECT_FALSE(Tree().Modified);
}

TEST_F(EditingTest, AnEntryAtAKnownLocationAsksFirst) {
  // The existing entry's key is Software\Test. The new entries type it in other letter cases to
  // show that the match ignores case.
  TTreeNode* existing = Top("Rate");  // HKEY_CURRENT_USER, Software\Test, parameter Rate
  Category(nullptr, "Other");
  form->SelectNode(Tree().TopLevel(1));
  // The question quotes the root key, key and parameter as they were typed, not as stored. The
  // parameter is padded by two spaces on each side.
  const std::string question = Msg(51) + " [HKEY_CURRENT_USER] software\\TEST\r" + Msg(52) + "  rATE  " + Msg(53) +
                               "\r" + Msg(54);

  // No: nothing is added and the existing entry is shown.
  dialogs.answers = {TMsgResult::No};
  AnswerEditor(EntryFields("Second", "HKEY_CURRENT_USER", "software\\TEST", "rATE"));
  Widget<QAction>(*form, "MenuItemAdd")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Confirmation);
  EXPECT_EQ(dialogs.messages[0].buttons, TMsgButtons::YesNo);
  EXPECT_EQ(dialogs.LastText(), question);
  EXPECT_EQ(Shape(Tree()), "Rate,Other");
  EXPECT_FALSE(Tree().Modified);
  EXPECT_EQ(form->Selected(), existing);
  // After No, the entry view shows the existing record's key in its stored case.
  EXPECT_EQ(FromQt(Widget<QLineEdit>(*form, "EKey")->text()), "Software\\Test");

  // Yes: added beside it.
  dialogs.answers = {TMsgResult::Yes};
  AnswerEditor(EntryFields("Second", "HKEY_CURRENT_USER", "software\\TEST", "rATE"));
  Widget<QAction>(*form, "MenuItemAdd")->trigger();
  EXPECT_EQ(Shape(Tree()), "Rate,Other,Second");
  EXPECT_TRUE(Tree().Modified);

  // Another parameter of the same key, or the key's default value, is no duplicate.
  AnswerEditor(EntryFields("Default", "HKEY_CURRENT_USER", "Software\\Test", ""));
  Widget<QAction>(*form, "MenuItemAdd")->trigger();
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(Tree().Count(), 4u);
}

TEST_F(EditingTest, CategoriesNeverAskAboutDuplicates) {
  Category(nullptr, "Tools");
  AnswerEditor(CategoryFields("Tools"));
  // The top-level Tools clash goes unchecked because the new node is a category, so no question is
  // asked.
  Widget<QAction>(*form, "MenuItemAdd")->trigger();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(Shape(Tree()), "Tools,Tools");
}

TEST_F(EditingTest, NewItemsTakeTheNextRevision) {
  // The editor and the new record take the data version plus one: "12" gives "13".
  Tree().SetDataVersion("12");
  AnswerEditor(CategoryFields("New"));
  Widget<QAction>(*form, "MenuItemAdd")->trigger();
  EXPECT_EQ(shownVersion, "13");
  EXPECT_EQ(Tree().TopLevel(0)->Item()->Version.str(), "13");

  // A revision that is no number ends the command before the editor opens.
  Tree().SetDataVersion("2a");
  // Cleared so the check below covers only this command.
  form->Tree().Modified = false;
  Widget<QAction>(*form, "MenuItemAdd")->trigger();
  // The hook installed earlier is still there, yet the count stays at one, so the editor never
  // opened.
  EXPECT_EQ(editorUses, 1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  EXPECT_EQ(dialogs.LastText(), "'2a' is not a valid integer value");
  EXPECT_EQ(Tree().Count(), 1u);
  EXPECT_FALSE(Tree().Modified);
}

TEST_F(EditingTest, CancelledEditorChangesNothing) {
  TTreeNode* net = Category(nullptr, "Network");
  form->SelectNode(net);
  Widget<QLabel>(*form, "StatusPanel0")->setText("unchanged");
  // Add, add subitem and change are each cancelled from a fresh hook. All three open the editor,
  // so the count reaches three.
  for (QAction* a : {Widget<QAction>(*form, "MenuItemAdd"), Widget<QAction>(*form, "MenuItemAddsubitem"), Widget<QAction>(*form, "MenuItemCh")}) {
    AnswerEditor(CategoryFields("Other"), false);
    a->trigger();
  }
  EXPECT_EQ(editorUses, 3);
  EXPECT_EQ(Shape(Tree()), "Network");
  EXPECT_EQ(net->Item()->Theme.str(), "Network");
  EXPECT_FALSE(Tree().Modified);
  EXPECT_EQ(Status(), "unchanged");
}

TEST_F(EditingTest, ChangeRewritesTheRecordButKeepsItsRevision) {
  TTreeNode* net = Category(nullptr, "Network");
  TTreeNode* speed = Category(net, "Speed");
  TTreeNode* rate = Category(speed, "Rate");
  form->SelectNode(net);
  Widget<QLabel>(*form, "StatusPanel0")->setText("unchanged");

  AnswerEditor(EntryFields("LAN", "HKEY_LOCAL_MACHINE", "System\\Net", "Mode", "Now an entry"));
  // Net has children here, so the change must also rebuild the paths of Speed and Rate.
  Widget<QAction>(*form, "miChange")->trigger();
  EXPECT_EQ(shownTheme, "Network");
  EXPECT_EQ(shownVersion, "2");
  const TRegItem& item = *net->Item();
  EXPECT_EQ(net->Caption(), "LAN");
  EXPECT_EQ(item.Theme.str(), "LAN");
  // Unlike an add, a change keeps the record's version ("2") and its own path.
  EXPECT_EQ(item.Version.str(), "2");
  EXPECT_EQ(item.Path.str(), "\\");
  EXPECT_EQ(item.RootKey.str(), "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(item.Key.str(), "System\\Net");
  EXPECT_EQ(item.Parameter.str(), "Mode");
  EXPECT_EQ(item.Comment(), "Now an entry");
  // A category shows no type; none chosen makes Integer (DWORD).
  EXPECT_EQ(item.Kind, rvkInteger);
  // A category opens with no systems shown as Win95, so that is what an untouched systems group
  // saves.
  EXPECT_EQ(item.Systems, sysWin95);
  EXPECT_EQ(speed->Item()->Path.str(), "LAN\\");
  EXPECT_EQ(rate->Item()->Path.str(), "LAN\\Speed\\");
  EXPECT_TRUE(Tree().Modified);
  EXPECT_EQ(Status(), Count());
  // The entry view shows the changed record.
  EXPECT_EQ(FromQt(Widget<QLineEdit>(*form, "ERootKey")->text()), "HKEY_LOCAL_MACHINE");

  // Back into a category: location and type go, the children stay.
  AnswerEditor([](TFormAdd& f) { test::Widget<QCheckBox>(f, "ChBoxIsNode")->setChecked(true); });
  Widget<QAction>(*form, "MenuItemCh")->trigger();
  // Reads through the reference taken before the second change, so this relies on a change
  // rewriting the node's record in place.
  EXPECT_TRUE(item.RootKey.empty() && item.Key.empty() && item.Parameter.empty());
  EXPECT_EQ(item.TypeWord(), 0);
  EXPECT_EQ(item.Comment(), "Now an entry");
  EXPECT_EQ(Shape(Tree()), "LAN(Speed(Rate))");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(EditingTest, DeleteRemovesTheSubtreeAfterOneQuestion) {
  TTreeNode* net = Category(nullptr, "Network");
  Category(Category(net, "Speed"), "Rate");
  TTreeNode* tools = Category(nullptr, "Tools");
  TTreeNode* only = Category(tools, "Only");
  form->SelectNode(net);

  // No leaves all five nodes at every level and the modified flag unset.
  dialogs.answers = {TMsgResult::No};
  Widget<QAction>(*form, "MenuItemDel")->trigger();
  EXPECT_EQ(dialogs.LastText(), Msg(15) + " \"Network\"?");
  EXPECT_EQ(dialogs.messages.back().buttons, TMsgButtons::YesNoDefaultNo);  // No is the default
  EXPECT_EQ(Tree().Count(), 5u);
  EXPECT_FALSE(Tree().Modified);

  dialogs.answers = {TMsgResult::Yes};
  Widget<QAction>(*form, "miDelete")->trigger();
  // One question for the whole subtree: the Yes run adds only its own box, and the children go
  // without further asks.
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(Shape(Tree()), "Tools(Only)");
  EXPECT_TRUE(Tree().Modified);
  // Two nodes remain, Tools and Only.
  EXPECT_EQ(Status(), Msg(17) + " 2");
  // A neighbour is selected and shown.
  ASSERT_EQ(form->Selected(), tools);
  EXPECT_EQ(Widget<QPlainTextEdit>(*form, "MemoComment")->toPlainText(), "About Tools");

  // The last node of a level gives the selection to its parent.
  form->SelectNode(only);
  dialogs.answers = {TMsgResult::Yes};
  Widget<QAction>(*form, "MenuItemDel")->trigger();
  EXPECT_EQ(Shape(Tree()), "Tools");
  EXPECT_EQ(form->Selected(), tools);
}

// The tree's Insert key adds a subitem under the selection, and Delete asks the same question as
// the delete command.
TEST_F(EditingTest, InsertAndDeleteKeysInTheTree) {
  TTreeNode* net = Category(nullptr, "Network");
  form->SelectNode(net);

  // With Ctrl, Shift or Alt held the keys do nothing.
  QTest::keyClick(Widget<QTreeView>(*form, "TreeView1"), Qt::Key_Delete, Qt::ControlModifier);
  QTest::keyClick(Widget<QTreeView>(*form, "TreeView1"), Qt::Key_Insert, Qt::ShiftModifier);
  QTest::keyClick(Widget<QTreeView>(*form, "TreeView1"), Qt::Key_Delete, Qt::AltModifier);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(editorUses, 0);

  AnswerEditor(CategoryFields("Speed"));
  QTest::keyClick(Widget<QTreeView>(*form, "TreeView1"), Qt::Key_Insert);
  EXPECT_EQ(editorUses, 1);
  EXPECT_EQ(Shape(Tree()), "Network(Speed)");

  dialogs.answers = {TMsgResult::Yes};
  QTest::keyClick(Widget<QTreeView>(*form, "TreeView1"), Qt::Key_Delete);
  EXPECT_EQ(dialogs.LastText(), Msg(15) + " \"Network\"?");
  // Removing Network takes its new child Speed with it, leaving the tree empty.
  EXPECT_TRUE(Tree().Empty());
}

TEST_F(EditingTest, SortAlphabeticallySortsEveryLevelQuietly) {
  // With stNone the tree is unsorted, so the command's effect on the sort type can be seen.
  Tree().SetSortType(stNone);
  TTreeNode* b = Category(nullptr, "b");
  Category(b, "y");
  Category(b, "x");
  Category(nullptr, "a");
  Widget<QLabel>(*form, "StatusPanel0")->setText("unchanged");
  // Sentinel info line: with ShowSplash off, the sort must leave it untouched.
  Widget<TSplashGradient>(*form, "SplashGradient")->SetInfoLine("none");

  form->Settings().Options.ShowSplash = false;
  Widget<QAction>(*form, "MISortalphabetically")->trigger();
  EXPECT_EQ(Shape(Tree()), "a,b(x,y)");
  // Sorting also sets the tree's sort type to stText.
  EXPECT_EQ(Tree().SortType(), stText);
  EXPECT_EQ(Widget<TSplashGradient>(*form, "SplashGradient")->InfoLine(), "none");

  // Resetting the sort type and adding "0", which sorts before the letters, gives the second sort
  // something to reorder.
  Tree().SetSortType(stNone);
  Category(nullptr, "0");
  form->Settings().Options.ShowSplash = true;
  Widget<QAction>(*form, "miSortalphabetically1")->trigger();
  EXPECT_EQ(Shape(Tree()), "0,a,b(x,y)");
  // With ShowSplash on, the info line is set to Msg(56), but the splash is hidden again once the
  // sort ends.
  EXPECT_EQ(Widget<TSplashGradient>(*form, "SplashGradient")->InfoLine(), Msg(56));
  EXPECT_FALSE(Widget<TSplashGradient>(*form, "SplashGradient")->isVisible());
  EXPECT_TRUE(Tree().Modified);  // a save keeps the new order
  EXPECT_EQ(Status(), "unchanged");
}

class RenameTest : public EditingTest {
 protected:
  // Edits the node's caption in the tree as the user does, ending with key.
  void EditInPlace(TTreeNode* node, const QString& text, Qt::Key key) {
    // In-place editing needs a visible, exposed view, so the window is shown before the editor is
    // opened.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Widget<QTreeView>(*form, "TreeView1")->setCurrentIndex(IndexOf(node));
    Widget<QTreeView>(*form, "TreeView1")->edit(IndexOf(node));
    // Exactly one line edit is expected in the viewport. The deferred delete at the end of the
    // previous edit removes the old one.
    auto* editor = Widget<QTreeView>(*form, "TreeView1")->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, key);
    // Return commits once queued events run; the closed editor then goes,
    // so that the next edit finds its own.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(RenameTest, RenamingInPlaceRebuildsPathsAndSortsTheLevel) {
  TTreeNode* net = Category(nullptr, "Network");
  TTreeNode* fast = Category(net, "Fast");
  TTreeNode* rate = Category(fast, "Rate");
  Category(net, "Slow");
  Widget<QLabel>(*form, "StatusPanel0")->setText("unchanged");

  // Renaming Fast to Turbo resorts just its level (Slow before Turbo), even though AlphSorted is
  // off.
  EditInPlace(fast, "Turbo", Qt::Key_Return);
  EXPECT_EQ(fast->Caption(), "Turbo");
  EXPECT_EQ(fast->Item()->Theme.str(), "Turbo");
  // The renamed node's own path stays "Network\\", while its child's path is rebuilt with the new
  // caption.
  EXPECT_EQ(fast->Item()->Path.str(), "Network\\");
  EXPECT_EQ(rate->Item()->Path.str(), "Network\\Turbo\\");
  EXPECT_EQ(Shape(Tree()), "Network(Slow,Turbo(Rate))");
  EXPECT_TRUE(Tree().Modified);  // a save keeps the new name
  EXPECT_EQ(Status(), "unchanged");

  // A sibling's caption is accepted.
  EditInPlace(fast, "Slow", Qt::Key_Return);
  EXPECT_EQ(Shape(Tree()), "Network(Slow,Slow(Rate))");

  // Escape keeps the caption.
  EditInPlace(fast, "Other", Qt::Key_Escape);
  EXPECT_EQ(fast->Caption(), "Slow");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RenameTest, ALongCaptionIsCutAsTheRecordKeepsIt) {
  TTreeNode* net = Category(nullptr, "Network");
  TTreeNode* speed = Category(net, "Speed");
  const std::string longText(80, 'L');
  EditInPlace(net, ToQt(longText), Qt::Key_Return);
  // Eighty characters are cut to the seventy the record holds, and the caption shows the cut text
  // too.
  EXPECT_EQ(net->Caption(), longText.substr(0, 70));
  EXPECT_EQ(net->Item()->Theme.str(), longText.substr(0, 70));
  EXPECT_EQ(speed->Item()->Path.str(), longText.substr(0, 70) + "\\");
  // The child's rebuilt path finds the renamed parent again, so the cut text is used consistently
  // in captions and paths.
  EXPECT_EQ(Tree().FindParentByPath(speed->Item()->Path.str()), net);
}

class DragTest : public EditingTest {
 protected:
  // Two top-level categories, A(Z) and X(C), expanded so that every row has a rectangle to drop
  // on.
  void SetUp() override {
    EditingTest::SetUp();
    a = Category(nullptr, "A");
    z = Category(a, "Z");
    x = Category(nullptr, "X");
    c = Category(x, "C");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Widget<QTreeView>(*form, "TreeView1")->expandAll();
    QApplication::processEvents();
  }
  // The centre of the node's row in viewport coordinates, which is what the drop handler takes.
  QPoint At(TTreeNode* node) { return Widget<QTreeView>(*form, "TreeView1")->visualRect(IndexOf(node)).center(); }
  void Drag(TTreeNode* dragged, QPoint to) {
    form->SelectNode(dragged);
    // Calls the window's drop handler directly with the selected node as the dragged one, with no
    // real drag and drop.
    form->TreeView1DragDrop(to);
  }

  TTreeNode *a = nullptr, *z = nullptr, *x = nullptr, *c = nullptr;
};

TEST_F(DragTest, DroppingOntoANodeMovesTheSubtreeUnderIt) {
  form->Settings().Options.AlphSorted = true;
  Widget<QLabel>(*form, "StatusPanel0")->setText("unchanged");
  // Dropping X onto A moves X together with its child C.
  Drag(x, At(a));
  // Last child of the target, even where the order says otherwise.
  EXPECT_EQ(Shape(Tree()), "A(Z,X(C))");
  EXPECT_EQ(x->Item()->Path.str(), "A\\");
  EXPECT_EQ(c->Item()->Path.str(), "A\\X\\");
  EXPECT_TRUE(Tree().Modified);
  // A move marks the tree modified but leaves the status text alone, and the moved node stays
  // selected.
  EXPECT_EQ(Status(), "unchanged");
  EXPECT_EQ(form->Selected(), x);

  // C, already inside the moved subtree, can be dropped again, and its path follows the new parent
  // Z.
  Drag(c, At(z));
  EXPECT_EQ(c->Item()->Path.str(), "A\\Z\\");
}

TEST_F(DragTest, DropsThatWouldLoseTheNodeChangeNothing) {
  // Two pixels above the viewport's bottom, below the last row, so no index is found there, as the
  // assert checks.
  const QPoint below(At(c).x(), Widget<QTreeView>(*form, "TreeView1")->viewport()->height() - 2);
  ASSERT_FALSE(Widget<QTreeView>(*form, "TreeView1")->indexAt(below).isValid());
  const struct {
    const char* what;
    TTreeNode* dragged;
    QPoint to;
  } cases[] = {
      {"onto itself", x, At(x)},
      {"onto its own subitem", x, At(c)},
      {"onto empty space", c, below},
  };
  // Each case must leave the starting shape, so the cases can share one tree.
  for (const auto& k : cases) {
    Drag(k.dragged, k.to);
    EXPECT_EQ(Shape(Tree()), "A(Z),X(C)") << k.what;
    EXPECT_FALSE(Tree().Modified) << k.what;
  }
}

TEST_F(DragTest, OnlyDragsFromTheTreeAreTaken) {
  // Only the tree view itself is accepted as a drag source. A null source and another widget are
  // refused.
  EXPECT_TRUE(form->TreeView1DragOver(Widget<QTreeView>(*form, "TreeView1")));
  EXPECT_FALSE(form->TreeView1DragOver(nullptr));
  EXPECT_FALSE(form->TreeView1DragOver(Widget<QLineEdit>(*form, "EditValue")));

  // A file dropped from elsewhere must not move the selected node.
  form->SelectNode(x);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/tmp/file.txt")});
  // A file drop sent straight to the viewport, with X selected, must not be taken as a move of X
  // onto A.
  QDropEvent drop(QPointF(At(a)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Widget<QTreeView>(*form, "TreeView1")->viewport(), &drop);
  EXPECT_EQ(Shape(Tree()), "A(Z),X(C)");
  EXPECT_FALSE(Tree().Modified);
}

// The tree's drag feedback is wired to the window's rules: a drag that is
// not one of its own nodes is refused as it enters over any node (so no
// moves follow) and highlights none.
TEST_F(DragTest, OtherDragsAreRefusedOverTheTreeWithNothingHighlighted) {
  // The feedback object is looked up among the tree view's children.
  const auto* feedback = Widget<QTreeView>(*form, "TreeView1")->findChild<TTreeDragFeedback*>();
  ASSERT_TRUE(feedback);
  form->SelectNode(x);
  QMimeData data;
  data.setText("some text");
  for (TTreeNode* over : {a, z, c}) {
    QDragEnterEvent enter(At(over), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Pre-accepted, so the unset flag afterwards shows that the tree refused the drag.
    enter.accept();
    QApplication::sendEvent(Widget<QTreeView>(*form, "TreeView1")->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted()) << over->Caption();
    // The highlighted target stays invalid over every node, so a refused drag marks nothing.
    EXPECT_FALSE(feedback->Target().isValid()) << over->Caption();
  }
}

}  // namespace
}  // namespace hv
