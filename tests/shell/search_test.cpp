// Finding categories, keys and parameters through the find dialog on real
// widgets, offscreen, with the messages answered from a script.
#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <string>
#include <vector>

#include "registry/registry_access.h"
#include "settings/startuppassword.h"
#include "shell/finddialog.h"
#include "shell/mainform.h"
#include "widgets/qttext.h"
#include "support/find_widget.h"
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// The key that both Desktop entries share and that the key search looks for.
const char* const kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";

class SearchTest : public test::TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    StartForm();
  }


  // Creates a category when key is empty, otherwise an integer entry under the current user's
  // root; top nodes go in with AddMainItem, the others under parent.
  TTreeNode* Add(TTreeNode* parent, const std::string& theme, const std::string& key = "",
                 const std::string& parameter = "") {
    auto item = std::make_unique<TRegItem>();
    item->Theme = theme;
    item->Path = "\\";
    if (!key.empty()) {
      item->RootKey = "HKEY_CURRENT_USER";
      item->Key = key;
      item->Parameter = parameter;
      item->Kind = rvkInteger;
    }
    TDataTree& tree = form->Tree();
    return parent ? tree.AddSubItem(parent, item) : tree.AddMainItem(std::move(item));
  }

  // Desktop(Hide icons, Network icon), Network(Speed)
  void AddCatalogue() {
    // In tree order the nodes are Desktop, Hide icons, Network icon, Network, Speed; every
    // expected sequence below follows this order, forwards or backwards.
    desktop = Add(nullptr, "Desktop");
    hideIcons = Add(desktop, "Hide icons", kExplorer, "NoDesktop");
    networkIcon = Add(desktop, "Network icon", kExplorer, "NoNetHood");
    network = Add(nullptr, "Network");
    speed = Add(network, "Speed", "System\\CurrentControlSet\\Services\\Tcpip\\Parameters", "TcpWindowSize");
  }

  TFindDialog& Dialog() {
    // Fails with a message before Widget looks the dialog up, when the command created none.
    EXPECT_NE(form->findChild<TFindDialog*>("FindDialog1"), nullptr);
    return *Widget<TFindDialog>(*form, "FindDialog1");
  }

  // Opens the dialog by command with these options.
  void Open(QAction* command, const char* text, bool down = true, bool wholeWord = false, bool matchCase = false) {
    command->trigger();
    TFindDialog& d = Dialog();
    test::Widget<QLineEdit>(d, "EditFindText")->setText(ToQt(text));
    test::Widget<QRadioButton>(d, down ? "RBDown" : "RBUp")->setChecked(true);
    test::Widget<QCheckBox>(d, "CBWholeWord")->setChecked(wholeWord);
    test::Widget<QCheckBox>(d, "CBMatchCase")->setChecked(matchCase);
  }

  // One press of find-next: the caption selected afterwards, or "not found"
  // when the press was answered with a message.
  std::string Press() {
    // A message after the click means the search reported its end; otherwise the selection is the
    // match.
    const std::size_t before = dialogs.messages.size();
    test::Widget<QPushButton>(Dialog(), "ButFindNext")->click();
    if (dialogs.messages.size() > before) return "not found";
    const TTreeNode* node = form->Selected();
    return node ? node->Caption() : "(none)";
  }

  std::vector<std::string> Presses(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(Press());
    return out;
  }

  // Set by AddCatalogue; null in tests that never call it.
  TTreeNode *desktop = nullptr, *hideIcons = nullptr, *networkIcon = nullptr, *network = nullptr, *speed = nullptr;
};

TEST_F(SearchTest, EmptyTreeOpensNoDialog) {
  // On an empty tree every find command, menu item or speed button, stays enabled, yet none of
  // them shows the dialog or a message.
  for (QAction* command : {Widget<QAction>(*form, "MIFindTheme"), Widget<QAction>(*form, "MIFindKey"), Widget<QAction>(*form, "MIFindPar"), Widget<QAction>(*form, "SBFindTheme"), Widget<QAction>(*form, "SBFindKey"),
                           Widget<QAction>(*form, "SBFindPar")}) {
    EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();
    command->trigger();
  }
  EXPECT_TRUE(form->findChild<TFindDialog*>("FindDialog1") == nullptr ||
              !form->findChild<TFindDialog*>("FindDialog1")->isVisible());
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SearchTest, DialogOpensBesideTheWindowWithItsDefaults) {
  AddCatalogue();
  form->move(40, 30);
  form->SelectNode(desktop);
  Widget<QAction>(*form, "SBFindKey")->trigger();
  TFindDialog& d = Dialog();
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.isModal());
  // The dialog stands 100 px right of and 70 px below the window's position, and it is not modal,
  // so the tree stays usable while it is open.
  EXPECT_EQ(d.pos(), form->pos() + QPoint(100, 70));
  EXPECT_TRUE(test::Widget<QRadioButton>(d, "RBDown")->isChecked());
  EXPECT_FALSE(test::Widget<QCheckBox>(d, "CBWholeWord")->isChecked());
  EXPECT_FALSE(test::Widget<QCheckBox>(d, "CBMatchCase")->isChecked());
  // Nothing to find without a text; Enter in the field presses find-next.
  EXPECT_FALSE(test::Widget<QPushButton>(d, "ButFindNext")->isEnabled());
  test::Widget<QLineEdit>(d, "EditFindText")->setText("explorer");
  EXPECT_TRUE(test::Widget<QPushButton>(d, "ButFindNext")->isEnabled());
  QTest::keyClick(test::Widget<QLineEdit>(d, "EditFindText"), Qt::Key_Return);
  // Desktop has no key, so the first match is Hide icons; by default the search ignores letter
  // case.
  EXPECT_EQ(form->Selected(), hideIcons);
}

// The dialog's captions are the pack's, and follow a language switch while
// it is open.
TEST_F(SearchTest, DialogTextsComeFromThePackAndFollowALanguageSwitch) {
  CopyPacks({"deutsch.lng"});
  StartForm();
  AddCatalogue();
  form->SelectNode(desktop);
  Widget<QAction>(*form, "MIFindKey")->trigger();
  TFindDialog& d = Dialog();
  auto expectPackTexts = [&](const char* language) {
    // The pack is fetched on each call, so after the switch the texts are compared with the German
    // pack's.
    const TLang& lang = form->Lang1();
    EXPECT_EQ(FromQt(d.windowTitle()), lang.InterfaceText(110)) << language;
    const std::pair<const char*, int> captions[] = {
        {"LabelFindText", 111}, {"CBWholeWord", 112}, {"CBMatchCase", 113}, {"RBUp", 115},
        {"RBDown", 116},        {"ButFindNext", 117}, {"ButCancel", 73},
    };
    for (const auto& [name, k] : captions)
      EXPECT_EQ(FromQt(test::Widget<QWidget>(d, name)->property("text").toString()), lang.InterfaceText(k))
          << language << " I" << k;
    EXPECT_EQ(FromQt(test::Widget<QGroupBox>(d, "GBDirection")->title()), lang.InterfaceText(114)) << language;
  };
  expectPackTexts("English");
  EXPECT_EQ(d.windowTitle(), "Find");
  for (QAction* a : Widget<QMenu>(*form, "miLanguages1")->actions())
    if (a->text() == "Deutsch") form->LanguageItemClick(a);
  expectPackTexts("Deutsch");
  EXPECT_EQ(d.windowTitle(), "Suchen");
}

TEST_F(SearchTest, KeySearchSelectsShowsAndReportsTheEnd) {
  AddCatalogue();
  form->SelectNode(desktop);
  Open(Widget<QAction>(*form, "MIFindKey"), "explorer");

  // The search starts at Desktop, which has no key.
  ASSERT_EQ(Press(), "Hide icons");
  // The entry view shows what was found, and the tree has the keyboard focus.
  EXPECT_EQ(FromQt(Widget<QLineEdit>(*form, "EKey")->text()), kExplorer);
  EXPECT_EQ(FromQt(Widget<QLineEdit>(*form, "EditPar")->text()), "NoDesktop");
  EXPECT_EQ(form->focusWidget(), Widget<QTreeView>(*form, "TreeView1"));

  EXPECT_EQ(Press(), "Network icon");
  // Speed's key does not contain the text, so the third press reaches the end.
  EXPECT_EQ(Press(), "not found");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Information);
  EXPECT_EQ(dialogs.messages[0].buttons, TMsgButtons::Ok);
  // Without match case the reported text is upper-cased, so "explorer" becomes "EXPLORER"; Msg(45)
  // is the key search's report.
  EXPECT_EQ(dialogs.LastText(), Msg(45) + " \"EXPLORER\" " + Msg(44));
  // The selection stays, and the next press finds the last match again.
  EXPECT_EQ(form->Selected(), networkIcon);
  // A press after the end starts again at the selection itself, so Network icon is found once
  // more.
  EXPECT_EQ(Press(), "Network icon");
}

TEST_F(SearchTest, OptionsAndModesDecideWhatIsFound) {
  AddCatalogue();
  struct Case {
    const char* name;
    QAction* command;
    const char* text;
    bool down, wholeWord, matchCase;
    TTreeNode* from;
    std::vector<std::string> presses;
  };
  // All cases share one dialog, reopened by each case's command with its own options and start
  // node. With the whole-word box a caption must match as a whole: "Net" finds nothing, and
  // "network" finds Network but not Network icon. Upwards from Speed the order is the tree order
  // reversed, so Desktop's children come before Desktop; Speed itself has no "o".
  const std::vector<Case> cases = {
      {"parameter, any case", Widget<QAction>(*form, "MIFindPar"), "nodesktop", true, false, false, desktop,
       {"Hide icons", "not found"}},
      {"parameter, case must match", Widget<QAction>(*form, "SBFindPar"), "nodesktop", true, false, true, desktop, {"not found"}},
      {"caption part", Widget<QAction>(*form, "MIFindTheme"), "Net", true, false, false, desktop, {"Network icon", "Network", "not found"}},
      {"whole caption", Widget<QAction>(*form, "SBFindTheme"), "Net", true, true, false, desktop, {"not found"}},
      {"whole caption, any case", Widget<QAction>(*form, "SBFindTheme"), "network", true, true, false, desktop,
       {"Network", "not found"}},
      {"upwards, children before their parent", Widget<QAction>(*form, "MIFindTheme"), "o", false, false, false, speed,
       {"Network", "Network icon", "Hide icons", "Desktop", "not found"}},
      {"the selected node first", Widget<QAction>(*form, "MIFindTheme"), "Speed", true, false, false, speed, {"Speed", "not found"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->SelectNode(c.from);
    Open(c.command, c.text, c.down, c.wholeWord, c.matchCase);
    // Presses exactly as many times as the case lists results.
    EXPECT_EQ(Presses(static_cast<int>(c.presses.size())), c.presses);
  }
  // The reports name the mode's message and the compared text.
  ASSERT_GE(dialogs.messages.size(), 4u);
  EXPECT_EQ(dialogs.messages[0].text, Msg(43) + " \"NODESKTOP\" " + Msg(44));
  EXPECT_EQ(dialogs.messages[1].text, Msg(43) + " \"nodesktop\" " + Msg(44));
  EXPECT_EQ(dialogs.messages[2].text, Msg(46) + " \"NET\" " + Msg(44));
}

TEST_F(SearchTest, AnotherCommandRestartsAtTheSelectionInItsMode) {
  AddCatalogue();
  form->SelectNode(network);
  Open(Widget<QAction>(*form, "MIFindTheme"), "o");
  // Searching down from Network, "o" matches Network itself first.
  ASSERT_EQ(Press(), "Network");

  // Same dialog, same text; the parameter search starts at the node selected now.
  form->SelectNode(hideIcons);
  // The speed button switches only the mode; the text "o" stays, and NoDesktop, NoNetHood and
  // TcpWindowSize all contain it.
  Widget<QAction>(*form, "SBFindPar")->trigger();
  EXPECT_EQ(Presses(3), (std::vector<std::string>{"Hide icons", "Network icon", "Speed"}));
}

TEST_F(SearchTest, WithoutASelectionTheFirstPressReportsNotFound) {
  AddCatalogue();
  form->SelectNode(nullptr);
  ASSERT_EQ(form->Selected(), nullptr);
  // The start node is taken when the command opens the dialog, here none; the selection made
  // afterwards counts only once the first press has reported the end.
  Open(Widget<QAction>(*form, "MIFindTheme"), "Speed");
  form->SelectNode(network);
  EXPECT_EQ(Presses(2), (std::vector<std::string>{"not found", "Speed"}));
}

TEST_F(SearchTest, DialogKeepsItsTextAndOptionsFromOneOpeningToTheNext) {
  AddCatalogue();
  form->SelectNode(desktop);
  Open(Widget<QAction>(*form, "MIFindKey"), "Tcpip", false, true, true);
  TFindDialog* first = Widget<TFindDialog>(*form, "FindDialog1");
  // Cancel hides the dialog but keeps the object, and the next command shows that same object
  // again.
  test::Widget<QPushButton>(*first, "ButCancel")->click();
  EXPECT_FALSE(first->isVisible());

  Widget<QAction>(*form, "MIFindTheme")->trigger();
  EXPECT_EQ(Widget<TFindDialog>(*form, "FindDialog1"), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(test::Widget<QLineEdit>(*first, "EditFindText")->text(), "Tcpip");
  EXPECT_TRUE(test::Widget<QRadioButton>(*first, "RBUp")->isChecked());
  EXPECT_TRUE(test::Widget<QCheckBox>(*first, "CBWholeWord")->isChecked());
  EXPECT_TRUE(test::Widget<QCheckBox>(*first, "CBMatchCase")->isChecked());
  // In the mode of the command now given, from the node selected now.
  form->SelectNode(speed);
  // Searching upwards from Speed with match case and whole word still set, "network" meets no
  // caption.
  test::Widget<QLineEdit>(*first, "EditFindText")->setText("network");
  EXPECT_EQ(Press(), "not found");  // the letter case must match
  test::Widget<QCheckBox>(*first, "CBMatchCase")->setChecked(false);
  // Selecting Speed again starts the search there. Without match case Network is found, while
  // whole word still skips Network icon.
  form->SelectNode(speed);
  EXPECT_EQ(Presses(2), (std::vector<std::string>{"Network", "not found"}));
}

TEST_F(SearchTest, NodesThatLeaveTheTreeAreNotSearched) {
  AddCatalogue();
  form->SelectNode(desktop);
  Open(Widget<QAction>(*form, "MIFindTheme"), "Hide");
  ASSERT_EQ(Press(), "Hide icons");  // the next press would start at Network icon

  // Network icon goes: the search starts at the node selected instead.
  form->Tree().DeleteNode(networkIcon);
  // Hide icons is the selection, so the press finds it again instead of moving on.
  EXPECT_EQ(Press(), "Hide icons");

  // The whole category goes, selection included.
  form->Tree().DeleteNode(desktop);
  test::Widget<QLineEdit>(Dialog(), "EditFindText")->setText("Network");
  // With the selection deleted as well, the search still finds Network.
  EXPECT_EQ(Press(), "Network");

  // The tree is rebuilt while the dialog stays open.
  form->Tree().Clear();
  // AddCatalogue points the node members at the new nodes, so desktop refers to the rebuilt
  // category.
  AddCatalogue();
  form->SelectNode(desktop);
  test::Widget<QLineEdit>(Dialog(), "EditFindText")->setText("icon");
  // Searching down from Desktop, "icon" is found in both of its children, and then the end is
  // reported.
  EXPECT_EQ(Presses(3), (std::vector<std::string>{"Hide icons", "Network icon", "not found"}));
}

}  // namespace
}  // namespace hv
