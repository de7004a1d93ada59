// "Options > Registry store..." on real widgets, offscreen: which folders
// are taken, the switch while an entry is shown, the stores listed in
// "Options", and where the window shows the store.
#include <gtest/gtest.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/tree_fixture.h"
#include "platform/hivestore.h"
#include "platform/storechoice.h"
#include "registry/ntregistry.h"
#include "registry/registry_access.h"
#include "settings/startuppassword.h"
#include "shell/mainform.h"
#include "widgets/aboutbox.h"
#include "widgets/qttext.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// A store in folder whose HKEY_CURRENT_USER\Software\Test "Name" is value;
// with drive_c it is a Wine prefix as far as the program can tell.
void MakeStore(const std::string& folder, const std::string& value, bool winePrefix = false) {
  std::string error;
  auto store = OpenHiveStore(folder, &error);
  ASSERT_TRUE(store) << error;
  TNTRegistry writer(std::shared_ptr<RegistryBackend>(std::move(store)));
  ASSERT_TRUE(writer.OpenKey("Software\\Test", true));
  writer.WriteString("Name", value);
  if (winePrefix) fs::create_directories(folder + "/drive_c");
}

bool HasProgramKey(const std::string& folder) {
  std::string error;
  auto store = OpenHiveStore(folder, &error);
  TNTRegistry reader(std::shared_ptr<RegistryBackend>(std::move(store)));
  reader.SetRootKey(kHKEY_LOCAL_MACHINE);
  return reader.KeyExists(kPasswordKey);
}

class StoreTest : public test::TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    {
      TNTRegistry writer;
      ASSERT_TRUE(writer.OpenKey("Software\\Test", true));
      writer.WriteString("Name", "first store");
    }
    StartForm();
    auto item = test::Entry("Name", "\\", "Software\\Test");
    item->Kind = rvkString;
    form->SelectNode(form->Tree().AddMainItem(std::move(item)));
  }
  std::string Shown() const { return FromQt(Widget<QLineEdit>(*form, "EditValue")->text()); }
  std::string Other(const char* name) const { return others.File(name); }

  test::TTempDir others;
};

TEST_F(StoreTest, ASwitchShowsTheSelectedEntryFromTheNewStore) {
  ASSERT_EQ(Shown(), "first store");
  MakeStore(Other("prefix"), "in the prefix", true);
  dialogs.folderAnswers.push_back(Other("prefix"));
  Widget<QAction>(*form, "MIRegistryStore")->trigger();

  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();
  EXPECT_EQ(RegistryFolder(), Other("prefix"));
  EXPECT_EQ(Shown(), "in the prefix");
  // The store gets the program's key, so the program starts on it next time.
  EXPECT_TRUE(HasProgramKey(Other("prefix")));
  // Shown in the status bar and the about box, and remembered.
  EXPECT_NE(FromQt(Widget<QLabel>(*form, "StatusStore")->text()).find(Other("prefix")), std::string::npos);
  bool inAbout = false;
  for (const auto& line : Widget<TAboutGRDBoxDlg>(*form, "AboutBox")->Comments()) inAbout |= line.text.find(Other("prefix")) != std::string::npos;
  EXPECT_TRUE(inAbout);
  EXPECT_EQ(RecentStores().front(), Other("prefix"));
  // Modify registry now writes into the new store.
  Widget<QLineEdit>(*form, "EditValue")->setText("changed");
  Widget<QAction>(*form, "SBModify")->trigger();
  TNTRegistry reader;
  ASSERT_TRUE(reader.OpenKey("Software\\Test", false));
  EXPECT_EQ(reader.ReadString("Name"), "changed");
}

TEST_F(StoreTest, EachKindOfFolderIsTakenOrRefused) {
  const std::string start = RegistryFolder();
  const struct {
    const char* name;
    const char* content;  // "store", "prefix", "file" or "" (empty folder)
    std::optional<TMsgResult> answer;  // to the question about a new store
    bool switched;
  } cases[] = {
      {"store", "store", std::nullopt, true},
      {"prefix", "prefix", std::nullopt, true},
      {"empty-yes", "", TMsgResult::Yes, true},
      {"empty-no", "", TMsgResult::No, false},
      {"other", "file", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Other(c.name);
    fs::create_directories(folder);
    if (std::string(c.content) == "store") MakeStore(folder, "x");
    if (std::string(c.content) == "prefix") MakeStore(folder, "x", true);
    if (std::string(c.content) == "file") std::ofstream(folder + "/notes.txt") << "not a store";
    dialogs.messages.clear();
    if (c.answer) dialogs.answers.push_back(*c.answer);
    ASSERT_TRUE(form->UseRegistryStore(start));  // back to the first store
    EXPECT_EQ(form->UseRegistryStore(folder), c.switched);
    EXPECT_EQ(RegistryFolder(), c.switched ? folder : start);
    if (c.answer) {
      ASSERT_FALSE(dialogs.messages.empty());
      EXPECT_EQ(dialogs.messages.front().text, "\"" + folder + "\" " + Msg(80));
    }
    if (std::string(c.content) == "file") {
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].kind, TMsgKind::Error);
      EXPECT_EQ(dialogs.messages[0].text, "\"" + folder + "\" " + Msg(79));
      EXPECT_EQ(Shown(), "first store");
    }
    if (c.switched) {
      EXPECT_TRUE(HasProgramKey(folder));
    }
  }
  // A new store was made in the folder the user agreed to.
  EXPECT_TRUE(fs::exists(Other("empty-yes") + "/system.reg"));
  EXPECT_FALSE(fs::exists(Other("empty-no") + "/system.reg"));
}

TEST_F(StoreTest, AStoreThatRefusesTheProgramsKeyIsNotTaken) {
  const std::string start = RegistryFolder();
  MakeStore(Other("locked"), "x");
  {
    std::string error;
    auto store = OpenHiveStore(Other("locked"), &error);
    ASSERT_EQ(store->SetKeyReadOnly(kHKEY_LOCAL_MACHINE, "Software", true), kERROR_SUCCESS);
  }
  EXPECT_FALSE(form->UseRegistryStore(Other("locked")));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text.rfind(Msg(81) + " \"" + Other("locked") + "\"\r", 0), 0u)
      << dialogs.messages[0].text;
  EXPECT_EQ(RegistryFolder(), start);
  EXPECT_EQ(Shown(), "first store");
  EXPECT_TRUE(RecentStores().empty());
}

TEST_F(StoreTest, OptionsListsTheStoresChosenBeforeAndSwitchesBack) {
  const std::string start = RegistryFolder();
  MakeStore(Other("a"), "in a", true);
  MakeStore(Other("b"), "in b", true);
  ASSERT_TRUE(form->UseRegistryStore(start));
  ASSERT_TRUE(form->UseRegistryStore(Other("a")));
  ASSERT_TRUE(form->UseRegistryStore(Other("b")));

  emit Widget<QMenu>(*form, "MIOption")->aboutToShow();
  std::vector<std::string> listed;
  for (QAction* item : RecentStoreItems(*form)) listed.push_back(FileNameFromQt(item->text()));
  EXPECT_EQ(listed, (std::vector<std::string>{Other("b"), Other("a"), start}));
  EXPECT_TRUE(RecentStoreItems(*form)[0]->isChecked());
  EXPECT_FALSE(RecentStoreItems(*form)[1]->isChecked());

  RecentStoreItems(*form)[1]->trigger();
  EXPECT_EQ(RegistryFolder(), Other("a"));
  EXPECT_EQ(Shown(), "in a");
  // Opening the menu again lists the same stores once each, "a" now first.
  emit Widget<QMenu>(*form, "MIOption")->aboutToShow();
  ASSERT_EQ(RecentStoreItems(*form).size(), 3u);
  EXPECT_EQ(FileNameFromQt(RecentStoreItems(*form)[0]->text()), Other("a"));
}

}  // namespace
}  // namespace hv
