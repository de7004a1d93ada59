// What the program writes when its folder is read-only, as an installed
// program's is: the day's backup file and the pages it opens go to the
// user's data folder ($XDG_DATA_HOME/hivetrimmer), made on first use, and
// the program folder stays as it was. Root may write any folder, so run as
// root this program starts itself again as the user "nobody".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/window_fixture.h"

#include <QAction>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/tree_fixture.h"
#include "registry/ntregistry.h"
#include "registry/regfile_import.h"
#include "shell/mainform.h"
#include "widgets/qttext.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ReadOnlyProgramFolder : public test::TWindowTest {
 protected:
  void SetUp() override {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only folder (setpriv could not drop to nobody)";
    TWindowTest::SetUp();
    fs::permissions(programDir.path(), fs::perms::owner_write, fs::perm_options::remove);
    before_ = Names(programDir.path());
    StartForm();
    userFolder_ = xdgDir.File("data") + "/hivetrimmer/";
  }
  void TearDown() override {
    if (::geteuid() == 0) return;
    TWindowTest::TearDown();
    fs::permissions(programDir.path(), fs::perms::owner_write, fs::perm_options::add);
  }

  std::vector<std::string> before_;
  std::string userFolder_;
};

TEST_F(ReadOnlyProgramFolder, TheBackupRecordLandsInTheUsersFolder) {
  EXPECT_FALSE(fs::exists(userFolder_));  // made on first use, not before
  {
    TNTRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Test", true));
    writer.WriteString("Name", "old");
  }
  auto item = test::Entry("Name", "\\", "Software\\Test");
  item->Kind = rvkString;
  form->SelectNode(form->Tree().AddMainItem(std::move(item)));
  Widget<QLineEdit>(*form, "EditValue")->setText("new");
  Widget<QAction>(*form, "SBModify")->trigger();

  const std::string backup = userFolder_ + form->BackupFile();
  ASSERT_TRUE(fs::exists(backup));
  EXPECT_EQ(Names(programDir.path()), before_);
  // The message names the folder, so that the user can find the file.
  EXPECT_EQ(dialogs.LastText(), Msg(32) + " " + Msg(1) + ": " + backup);
  // And it undoes the change.
  TRegFileError error;
  ASSERT_TRUE(ImportRegFile(backup, &error)) << error.Text();
  TNTRegistry reader;
  ASSERT_TRUE(reader.OpenKey("Software\\Test", false));
  EXPECT_EQ(reader.ReadString("Name"), "old");
}

TEST_F(ReadOnlyProgramFolder, PagesAreWrittenInTheUsersFolder) {
  form->Tree().AddMainItem(test::Entry("Name", "\\", "Software\\Test"));
  std::string opened;
  form->shellLauncher = [&opened](const TShellRequest& r) {
    opened = r.file;
    return 42;
  };
  const struct {
    QAction* command;
    const char* page;
  } cases[] = {{Widget<QAction>(*form, "miViewdescriptionofallkeys"), "allkeys.htm"}, {Widget<QAction>(*form, "miViewLiveState"), "livestate.htm"}};
  for (const auto& c : cases) {
    c.command->trigger();
    EXPECT_EQ(opened, userFolder_ + c.page);
    EXPECT_TRUE(fs::exists(userFolder_ + c.page)) << c.page;
  }
  EXPECT_EQ(Names(programDir.path()), before_);
}

}  // namespace
}  // namespace hv

int main(int argc, char** argv) {
  if (::geteuid() == 0 && !std::getenv("HV_TEST_AS_NOBODY")) {
    // Again as nobody, whose only writable places are the test's own folders.
    ::setenv("HV_TEST_AS_NOBODY", "1", 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> words = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", self};
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    ::execvp("setpriv", args.data());
    // No setpriv: the tests report themselves as skipped.
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
