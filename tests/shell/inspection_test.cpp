// The entry view on real widgets, offscreen: selecting nodes, typing a key,
// the root-key popup and the parameter list, against a fresh temporary store.
#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <string>

#include "core/tree_fixture.h"
#include "registry/ntregistry.h"
#include "registry/registry_access.h"
#include "settings/startuppassword.h"
#include "shell/mainform.h"
#include "widgets/qttext.h"
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "widgets/icons.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Returns a line edit's or a label's text through FromQt for comparison with std::string.
std::string Text(const QLineEdit* e) { return FromQt(e->text()); }
std::string Text(const QLabel* l) { return FromQt(l->text()); }

// Renders an icon at 16×16 so two icons can be compared pixel by pixel.
QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

class InspectionTest : public test::TWindowTest {
 protected:
  // The form is started before the live values are written under Software\Test: a string, a DWORD
  // of -1, a two-byte and a five-byte binary, and a multi-string, which later tests select by
  // parameter name.
  void SetUp() override {
    TWindowTest::SetUp();
    StartForm();

    TNTRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Test", true));
    writer.WriteString("Name", "text");
    writer.WriteInteger("Dword", -1);
    writer.WriteData("Bytes", kREG_BINARY, "\x0A\x1B"s);
    writer.WriteData("Long", kREG_BINARY, "\1\2\3\4\5"s);
    writer.WriteData("Multi", kREG_MULTI_SZ, "a\0b\0\0"s);
    // This second OpenKey creates the empty key that the parameter list test expects to have no
    // values.
    ASSERT_TRUE(writer.OpenKey("\\Software\\Empty", true));
  }


  // A top-level entry on HKEY_CURRENT_USER.
  TTreeNode* AddEntry(const std::string& parameter, uint8_t kind, const std::string& key = "Software\\Test") {
    // Path "\\" makes the entry top level; the stored kind is set afterwards, independent of the
    // live value's type.
    auto item = test::Entry(parameter, "\\", key);
    item->Kind = kind;
    return form->Tree().AddMainItem(std::move(item));
  }
  TTreeNode* AddCategory(const std::string& theme, const std::string& comment) {
    // A category carries only a theme, a path and a comment, with no key.
    auto item = std::make_unique<TRegItem>();
    item->Theme = theme;
    item->Path = "\\";
    item->SetComment(comment);
    return form->Tree().AddMainItem(std::move(item));
  }

  // One flag per command, with a defaulted == so a whole set can be compared in one EXPECT_EQ.
  struct Enabled {
    bool modify, deletePar, deleteKey, parDown, rootDown, insert;
    bool operator==(const Enabled&) const = default;
  };
  // Besides reading the states, this checks the pairs that must agree: each menu item with its
  // toolbar button, the two insert-path items, and EditValue accepting drops.
  Enabled Commands() const {
    // Menu item and button always agree.
    EXPECT_EQ(Widget<QAction>(*form, "MIModify")->isEnabled(), Widget<QAction>(*form, "SBModify")->isEnabled());
    EXPECT_EQ(Widget<QAction>(*form, "MIDeletekeyparameter")->isEnabled(), Widget<QAction>(*form, "SBDelPar")->isEnabled());
    EXPECT_EQ(Widget<QAction>(*form, "MIDeletesubkey")->isEnabled(), Widget<QAction>(*form, "SBDelKey")->isEnabled());
    EXPECT_EQ(Widget<QAction>(*form, "miInsertfilepathandname")->isEnabled(), Widget<QAction>(*form, "miInsertdirectorypath")->isEnabled());
    EXPECT_EQ(Widget<QAction>(*form, "miInsertfilepathandname")->isEnabled(), Widget<QLineEdit>(*form, "EditValue")->acceptDrops());
    return {Widget<QAction>(*form, "MIModify")->isEnabled(), Widget<QAction>(*form, "MIDeletekeyparameter")->isEnabled(),
            Widget<QAction>(*form, "MIDeletesubkey")->isEnabled(), Widget<QToolButton>(*form, "SBParDown")->isEnabled(),
            Widget<QToolButton>(*form, "SBRootKeyDown")->isEnabled(), Widget<QAction>(*form, "miInsertfilepathandname")->isEnabled()};
  }

  // Finds a menu action by its caption; if there is none it records a failure and returns nullptr.
  QAction* Item(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
      if (a->text() == caption) return a;
    ADD_FAILURE() << "no item " << caption.toStdString();
    return nullptr;
  }

};

TEST_F(InspectionTest, NothingIsEnabledBeforeAnEntryIsShown) {
  // Before any node is selected, every command is disabled and Hex is unchecked.
  EXPECT_EQ(Commands(), (Enabled{false, false, false, false, false, false}));
  EXPECT_FALSE(Widget<QCheckBox>(*form, "CBHex")->isChecked());
}

TEST_F(InspectionTest, ACategoryShowsItsCommentOnly) {
  TTreeNode* entry = AddEntry("Name", rvkString);
  TTreeNode* category = AddCategory("Tools", "Line one\r\nLine two");
  form->SelectNode(entry);
  // An entry is selected first so the status label has text that the category must then clear.
  ASSERT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(23));

  form->SelectNode(category);
  // All four entry fields must be emptied by the category.
  for (const QLineEdit* e : {Widget<QLineEdit>(*form, "ERootKey"), Widget<QLineEdit>(*form, "EKey"), Widget<QLineEdit>(*form, "EditPar"), Widget<QLineEdit>(*form, "EditValue")}) EXPECT_EQ(Text(e), "");
  for (const QLabel* l : {Widget<QLabel>(*form, "PanelTypeVal"), Widget<QLabel>(*form, "LSystem"), Widget<QLabel>(*form, "LabelStat"), Widget<QLabel>(*form, "StatusPanel1")})
    EXPECT_EQ(Text(l), "") << l->objectName().toStdString();
  EXPECT_EQ(Widget<QPlainTextEdit>(*form, "MemoComment")->toPlainText(), "Line one\nLine two");
  EXPECT_FALSE(Widget<QAction>(*form, "MIModify")->isEnabled());
  EXPECT_FALSE(Widget<QToolButton>(*form, "SBRootKeyDown")->isEnabled());
  EXPECT_FALSE(Widget<QToolButton>(*form, "SBParDown")->isEnabled());
  EXPECT_FALSE(Widget<QAction>(*form, "miInsertfilepathandname")->isEnabled());
}

TEST_F(InspectionTest, KeyStatusDecidesTheRegistryCommands) {
  struct Case {
    const char* parameter;
    const char* key;
    int status;
    std::string caption;  // the stored Binary kind unless the value exists
    std::string value;
    Enabled enabled;
  };
  // A missing key gives status 21 with only Modify and the root popup; an existing key without the
  // value gives 22 and adds delete-key and the parameter list; a present value gives 23 with every
  // command. The caption shows the stored kind unless the value exists.
  const Case cases[] = {
      {"Name", "Software\\Gone", 21, "Binary", "", {true, false, false, false, true, false}},
      {"Absent", "Software\\Test", 22, "Binary", "", {true, false, true, true, true, false}},
      {"Name", "Software\\Test", 23, "String", "text", {true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter + std::string(" in ") + c.key);
    TTreeNode* node = AddEntry(c.parameter, rvkBinary, c.key);
    form->SelectNode(node);
    EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(c.status));
    EXPECT_EQ(Text(Widget<QLabel>(*form, "PanelTypeVal")), c.caption);
    EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), c.value);
    EXPECT_EQ(Commands(), c.enabled);
    EXPECT_EQ(Text(Widget<QLineEdit>(*form, "ERootKey")), "HKEY_CURRENT_USER");
    EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EKey")), c.key);
    EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditPar")), c.parameter);
  }
}

TEST_F(InspectionTest, TheLiveTypeDecidesCaptionValueHexAndKind) {
  struct Step {
    const char* parameter;
    uint8_t storedKind;
    std::string caption;
    std::string value;
    bool hex;           // the Hex box afterwards
    uint8_t kindAfter;  // the entry's Kind afterwards
  };
  const Step steps[] = {
      // Stored as Binary, live a string: shown and kept as a String.
      {"Name", rvkBinary, "String", "text", false, rvkString},
      {"Bytes", rvkString, "Binary", "0A1B", true, rvkBinary},
      // Too long to show: the Hex box stays as the last shown value left it.
      {"Long", rvkBinary, "Binary", "M24", true, rvkBinary},
      // No kind of ours: the caption says so and the entry keeps its kind.
      {"Multi", rvkInteger, "M18", "", true, rvkInteger},
      {"Dword", rvkString, "Integer (DWORD)", "-1", false, rvkInteger},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.parameter);
    TTreeNode* node = AddEntry(s.parameter, s.storedKind);
    form->SelectNode(node);
    EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(23));
    EXPECT_EQ(Text(Widget<QLabel>(*form, "PanelTypeVal")), s.caption == "M18" ? Msg(18) : s.caption);
    EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), s.value == "M24" ? Msg(24) : s.value);
    EXPECT_EQ(Widget<QCheckBox>(*form, "CBHex")->isChecked(), s.hex);
    EXPECT_EQ(node->Item()->Kind, s.kindAfter);
    // CurrentEntry reports the same corrected kind as the node's item.
    EXPECT_EQ(form->CurrentEntry().Kind, s.kindAfter);
    EXPECT_EQ(node->Item()->Systems, sysWin95 | sysNT4);
    // Paths go only into a String.
    EXPECT_EQ(Widget<QAction>(*form, "miInsertfilepathandname")->isEnabled(), s.caption == "String");
    EXPECT_EQ(Widget<QLineEdit>(*form, "EditValue")->acceptDrops(), s.caption == "String");
  }
  // Correcting kinds from the live types does not mark the tree modified.
  EXPECT_FALSE(form->Tree().Modified);
}

TEST_F(InspectionTest, SystemsTextAndTheNodesPathInTheStatusBar) {
  TDataTree& tree = form->Tree();
  TTreeNode* top = AddCategory("Top", "");
  auto none = test::Entry("Name", "", "Software\\Test");
  // Systems 0 still shows "Win95 +", and the status bar shows the node's path through its parent
  // category.
  none->Systems = 0;
  TTreeNode* plain = tree.AddSubItem(top, none);
  auto every = test::Entry("Dword", "", "Software\\Test");
  every->Systems = sysWin95 | sysWin98 | sysNT4 | sysWin2000;
  TTreeNode* all = tree.AddSubItem(top, every);

  form->SelectNode(plain);
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LSystem")), "Win95 +");
  EXPECT_EQ(Text(Widget<QLabel>(*form, "StatusPanel1")), "Top\\Name");
  form->SelectNode(all);
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LSystem")), "Win95 +, Win98, NT4, W2000");
  EXPECT_EQ(Text(Widget<QLabel>(*form, "StatusPanel1")), "Top\\Dword");
}

TEST_F(InspectionTest, TypingAKeyReinspectsOnEveryKeyAndMouseRelease) {
  TTreeNode* node = AddEntry("Name", rvkString);
  form->SelectNode(node);
  // Each typed key reinspects: "Software" exists but lacks Name, so the status is 22.
  Widget<QLineEdit>(*form, "EKey")->clear();
  QTest::keyClicks(Widget<QLineEdit>(*form, "EKey"), "Software");
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(22));  // the key exists, the value is not in it
  QTest::keyClicks(Widget<QLineEdit>(*form, "EKey"), "\\Test");
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(23));
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "text");
  EXPECT_TRUE(Widget<QAction>(*form, "MIDeletesubkey")->isEnabled());

  // One character less and the key is gone at once.
  QTest::keyClick(Widget<QLineEdit>(*form, "EKey"), Qt::Key_Backspace);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EKey")), "Software\\Tes");
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(21));
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "");
  EXPECT_FALSE(Widget<QAction>(*form, "MIDeletesubkey")->isEnabled());
  EXPECT_FALSE(Widget<QAction>(*form, "MIDeletekeyparameter")->isEnabled());
  EXPECT_FALSE(Widget<QToolButton>(*form, "SBParDown")->isEnabled());
  EXPECT_TRUE(Widget<QAction>(*form, "MIModify")->isEnabled());

  // setText alone does not reinspect; the mouse release on the field does.
  Widget<QLineEdit>(*form, "EKey")->setText("Software\\Test");
  QTest::mouseClick(Widget<QLineEdit>(*form, "EKey"), Qt::LeftButton);
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(23));
}

TEST_F(InspectionTest, ATypedKeyDoesNotChangeTheSelectedEntrysKind) {
  TTreeNode* node = AddEntry("Name", rvkString);
  form->SelectNode(node);
  // The parameter is set without reinspection; the click on EKey then inspects Dword.
  Widget<QLineEdit>(*form, "EditPar")->setText("Dword");
  QTest::mouseClick(Widget<QLineEdit>(*form, "EKey"), Qt::LeftButton);
  EXPECT_EQ(Text(Widget<QLabel>(*form, "PanelTypeVal")), "Integer (DWORD)");
  EXPECT_EQ(form->CurrentEntry().Kind, rvkInteger);  // what "Modify registry" would write
  EXPECT_EQ(node->Item()->Kind, rvkString);
}

TEST_F(InspectionTest, RootKeyPopupJumpsToAMatchingEntry) {
  TTreeNode* here = AddEntry("Name", rvkString);
  // A lower-case parameter and an upper-case key on HKEY_LOCAL_MACHINE, to be matched with letter
  // case ignored.
  auto there = test::Entry("name", "\\", "SOFTWARE\\TEST");
  there->RootKey = "HKEY_LOCAL_MACHINE";
  there->SetComment("On the machine");
  TTreeNode* machine = form->Tree().AddMainItem(std::move(there));
  form->show();
  // The form is shown and made active so the popup can open and focus can be checked.
  QApplication::setActiveWindow(form.get());
  form->SelectNode(here);
  Widget<QLineEdit>(*form, "EditPar")->setFocus();

  // Opens PMRootKey and returns with it visible.
  form->SBRootKeyDownClick();
  ASSERT_TRUE(Widget<QMenu>(*form, "PMRootKey")->isVisible());
  const QImage mark = Picture(ToolbarIcon("registry"));
  ASSERT_EQ(Widget<QMenu>(*form, "PMRootKey")->actions().size(), 6);
  for (QAction* a : Widget<QMenu>(*form, "PMRootKey")->actions()) EXPECT_EQ(Picture(a->icon()), mark) << a->text().toStdString();

  // No entry there: the view inspects the new location, the selection stays.
  Item(Widget<QMenu>(*form, "PMRootKey"), "HKEY_USERS")->trigger();
  // Triggering an action does not hide the menu, so the test hides it by hand.
  Widget<QMenu>(*form, "PMRootKey")->hide();
  EXPECT_EQ(form->Selected(), here);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "ERootKey")), "HKEY_USERS");
  EXPECT_EQ(Widget<QPlainTextEdit>(*form, "MemoComment")->toPlainText(), "");
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(21));
  EXPECT_FALSE(Widget<QAction>(*form, "MIDeletesubkey")->isEnabled());

  // An entry there, letter case aside: it is selected and shown.
  form->SBRootKeyDownClick();
  Item(Widget<QMenu>(*form, "PMRootKey"), "HKEY_LOCAL_MACHINE")->trigger();
  Widget<QMenu>(*form, "PMRootKey")->hide();
  EXPECT_EQ(form->Selected(), machine);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "ERootKey")), "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EKey")), "SOFTWARE\\TEST");
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditPar")), "name");
  EXPECT_EQ(Widget<QPlainTextEdit>(*form, "MemoComment")->toPlainText(), "On the machine");
  // After the jump, the focus goes to the tree.
  EXPECT_TRUE(Widget<QTreeView>(*form, "TreeView1")->hasFocus());
}

TEST_F(InspectionTest, ParameterListShowsEveryValueAndPicksOne) {
  {
    TNTRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\List", true));
    // An empty name writes the key's default value.
    writer.WriteString("", "default");
    writer.WriteInteger("Count", 7);
    writer.WriteString("Title", "named");
  }
  TTreeNode* title = AddEntry("Title", rvkString, "Software\\List");
  TTreeNode* byDefault = AddEntry("", rvkString, "Software\\List");
  form->SelectNode(title);
  ASSERT_TRUE(Widget<QToolButton>(*form, "SBParDown")->isEnabled());

  form->SBParDownClick();  // returns with the list open
  QMenu* list = form->findChild<QMenu*>("ParameterList");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  QStringList captions;
  for (QAction* a : list->actions()) captions << a->text();
  // "(Default)" comes first, then the value names in order.
  EXPECT_EQ(captions, (QStringList{"(Default)", "Count", "Title"}));
  const QImage text = Picture(ToolbarIcon("string-value"));
  const QImage binary = Picture(ToolbarIcon("binary-value"));
  // The two icons must differ for the checks below to mean anything; the integer Count carries the
  // binary icon.
  EXPECT_NE(text, binary);
  EXPECT_EQ(Picture(list->actions()[0]->icon()), text);
  EXPECT_EQ(Picture(list->actions()[1]->icon()), binary);
  EXPECT_EQ(Picture(list->actions()[2]->icon()), text);

  // No entry has "Count": the view inspects it, the selection stays.
  list->actions()[1]->trigger();
  list->hide();
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditPar")), "Count");
  EXPECT_EQ(form->Selected(), title);
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(23));
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "7");
  // Closed, the list goes away by itself.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form->findChild<QMenu*>("ParameterList"), nullptr);

  // "(Default)" names the value with the empty name, and an entry has it.
  form->SBParDownClick();
  ASSERT_NE(form->findChild<QMenu*>("ParameterList"), nullptr);
  Item(form->findChild<QMenu*>("ParameterList"), "(Default)")->trigger();
  form->findChild<QMenu*>("ParameterList")->hide();
  EXPECT_EQ(form->Selected(), byDefault);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditPar")), "");
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "default");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // A key without values, or a missing key, shows no list.
  Widget<QLineEdit>(*form, "EKey")->setText("Software\\Empty");
  form->SBParDownClick();
  EXPECT_EQ(form->findChild<QMenu*>("ParameterList"), nullptr);
  Widget<QLineEdit>(*form, "EKey")->setText("Software\\Gone");
  form->SBParDownClick();
  EXPECT_EQ(form->findChild<QMenu*>("ParameterList"), nullptr);
}

TEST_F(InspectionTest, KeyboardNavigationShowsTheNodeWhenTheKeyIsReleased) {
  TTreeNode* first = AddEntry("Name", rvkString);
  TTreeNode* second = AddEntry("Dword", rvkString);
  form->show();
  form->SelectNode(first);
  Widget<QTreeView>(*form, "TreeView1")->setFocus();

  // keyPress already moves the selection, but the fields change only on the release.
  QTest::keyPress(Widget<QTreeView>(*form, "TreeView1"), Qt::Key_Down);
  EXPECT_EQ(form->Selected(), second);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditPar")), "Name");  // shown when the key is released
  QTest::keyRelease(Widget<QTreeView>(*form, "TreeView1"), Qt::Key_Down);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditPar")), "Dword");
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "-1");

  // A navigation key re-reads the live state even where the selection stays.
  {
    TNTRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Test", false));
    // The value changes to 5 behind the view's back.
    writer.WriteInteger("Dword", 5);
  }
  // End keeps the selection on the last node it already held, yet the value is read again.
  QTest::keyClick(Widget<QTreeView>(*form, "TreeView1"), Qt::Key_End);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "5");

  // Any key that moves the selection shows the node it moved to.
  QTest::keyClick(Widget<QTreeView>(*form, "TreeView1"), Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(form->Selected(), first);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditPar")), "Name");

  // A click on a node shows it.
  const QRect row = Widget<QTreeView>(*form, "TreeView1")->visualRect(Widget<QTreeView>(*form, "TreeView1")->model()->index(1, 0));
  QTest::mouseClick(Widget<QTreeView>(*form, "TreeView1")->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(form->Selected(), second);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditPar")), "Dword");
}

TEST_F(InspectionTest, ASelectionMovedByOtherMeansIsShownOnceTheCommandEnds) {
  AddEntry("Name", rvkString);
  TTreeNode* other = AddEntry("Dword", rvkString);
  // setCurrentIndex moves the selection outside the form's commands; processEvents lets the form
  // show the new node.
  Widget<QTreeView>(*form, "TreeView1")->setCurrentIndex(Widget<QTreeView>(*form, "TreeView1")->model()->index(1, 0));
  QApplication::processEvents();
  EXPECT_EQ(form->Selected(), other);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditPar")), "Dword");
}

TEST_F(InspectionTest, AValueThatCannotBeReadIsReportedAndTheViewGoesOn) {
  {
    TNTRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Test", false));
    // Eight bytes stored as a DWORD cannot be read as an integer. Selecting it gives one error
    // message naming the parameter, while the status stays 23 because the value exists.
    writer.WriteData("Wide", kREG_DWORD, "\1\2\3\4\5\6\7\x08"s);
  }
  TTreeNode* wide = AddEntry("Wide", rvkInteger);
  TTreeNode* name = AddEntry("Name", rvkString);
  form->SelectNode(wide);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
  EXPECT_EQ(dialogs.messages[0].text, "Failed to get data for 'Wide'");
  EXPECT_EQ(Text(Widget<QLabel>(*form, "LabelStat")), Msg(23));

  // The next selection reads normally and adds no message.
  form->SelectNode(name);
  EXPECT_EQ(Text(Widget<QLineEdit>(*form, "EditValue")), "text");
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace hv
