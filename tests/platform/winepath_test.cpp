// File names in the Windows form a Wine prefix gives them, on a prefix made
// of a dosdevices folder in a temporary folder.
#include "platform/winepath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace hv::test {
namespace {

namespace fs = std::filesystem;

std::string Windows(const fs::path& posix) {
  std::string s = posix.string();
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

// A prefix whose drives are c: (its drive_c), z: (the root), d: and e: on
// two nested folders outside it, b: on the same folder as e:, and entries
// that are no drives: a broken link, a link to a file, a raw device.
class WinePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = dir_.path() / "prefix";
    data_ = dir_.path() / "data";
    fs::create_directories(prefix_ / "drive_c/users/me");
    fs::create_directories(prefix_ / "dosdevices");
    fs::create_directories(data_ / "sub/deep");
    fs::create_directories(data_ / "with space");
    std::ofstream(data_ / "sub/a.txt") << "x";
    Link("../drive_c", "c:");
    Link("/", "z:");
    Link(data_, "d:");
    Link(data_ / "sub", "e:");
    Link(data_ / "sub", "b:");
    Link(dir_.path() / "missing", "f:");
    Link(data_ / "sub/a.txt", "g:");
    Link("/dev/null", "c::");
    fs::create_directory_symlink(data_ / "sub", dir_.path() / "dirlink");
    fs::create_symlink(data_ / "sub/a.txt", dir_.path() / "filelink");
  }

  void Link(const fs::path& target, const std::string& name) {
    fs::create_symlink(target, prefix_ / "dosdevices" / name);
  }
  std::string Prefix() const { return prefix_.string(); }

  TTempDir dir_;
  fs::path prefix_;
  fs::path data_;
};

TEST_F(WinePathTest, TheDeepestDriveOnThePathNamesIt) {
  const fs::path top = dir_.path();
  const struct {
    fs::path posix;
    std::string windows;
  } cases[] = {
      {prefix_ / "drive_c", "C:\\"},
      {prefix_ / "drive_c/", "C:\\"},
      {prefix_ / "drive_c/users/me", "C:\\users\\me"},
      {prefix_ / "drive_c/users/me/new file.txt", "C:\\users\\me\\new file.txt"},  // need not exist
      {prefix_ / "drive_c/no/such/folder", "C:\\no\\such\\folder"},
      {prefix_ / "dosdevices/c:/users", "C:\\users"},  // through the drive's own link
      {data_, "D:\\"},
      {data_ / "with space/f", "D:\\with space\\f"},
      {data_ / "sub", "B:\\"},  // b: and e: lead there: the lower letter
      {data_ / "sub/deep/f", "B:\\deep\\f"},
      {top / "dirlink/a.txt", "B:\\a.txt"},     // a link to a folder is followed
      {top / "filelink", "Z:" + Windows(top / "filelink")},  // a link to a file is not
      {top / "other", "Z:" + Windows(top / "other")},
      {top / "data/./sub/../with space", "D:\\with space"},
      {"/", "Z:\\"},
      {"//" + top.relative_path().string(), "Z:" + Windows(top)},
      {"/tmp/../" + top.relative_path().string(), "Z:" + Windows(top)},
      {top / "data/sub/\xc3\xa9t\xc3\xa9 x\xff*?:\\", "B:\\\xc3\xa9t\xc3\xa9 x\xff*?:\\"},  // bytes as they are
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsPathInPrefix(Prefix(), c.posix.string()), c.windows) << c.posix;
}

TEST_F(WinePathTest, ARelativePathStartsInTheCurrentFolder) {
  const fs::path here = fs::current_path();
  const std::optional<std::string> windows = WindowsPathInPrefix(Prefix(), "some/file");
  ASSERT_TRUE(windows);
  // Whichever drive holds the current folder, the name ends the same.
  EXPECT_EQ(windows->substr(1, 1), ":");
  const std::string tail = "\\some\\file";
  EXPECT_EQ(windows->substr(windows->size() - tail.size()), tail);
  EXPECT_EQ(*windows, *WindowsPathInPrefix(Prefix(), (here / "some/file").string()));
}

TEST_F(WinePathTest, APathNoDriveReachesGetsWinesUnixName) {
  fs::remove(prefix_ / "dosdevices/z:");
  const fs::path elsewhere = dir_.path() / "elsewhere/file.txt";
  EXPECT_EQ(WindowsPathInPrefix(Prefix(), elsewhere.string()), "\\\\?\\unix" + Windows(elsewhere));
  EXPECT_EQ(WindowsPathInPrefix(Prefix(), "/"), "\\\\?\\unix\\");
  EXPECT_EQ(WindowsPathInPrefix(Prefix(), (data_ / "x").string()), "D:\\x");
}

TEST_F(WinePathTest, NothingWithoutANameOrADosdevicesFolder) {
  EXPECT_EQ(WindowsPathInPrefix(Prefix(), ""), std::nullopt);
  EXPECT_EQ(WindowsPathInPrefix("", "/tmp/x"), std::nullopt);
  EXPECT_EQ(WindowsPathInPrefix(data_.string(), "/tmp/x"), std::nullopt);
  EXPECT_EQ(WindowsPathInPrefix((dir_.path() / "missing").string(), "/tmp/x"), std::nullopt);
}

TEST_F(WinePathTest, OnlyAWinePrefixStoreGetsWindowsNames) {
  const std::string file = (prefix_ / "drive_c/users/me/a.txt").string();
  // Not yet a prefix: no system.reg.
  EXPECT_EQ(PathForStore(Prefix(), file), file);
  std::ofstream(prefix_ / "system.reg") << "WINE REGISTRY Version 2\n";
  EXPECT_EQ(PathForStore(Prefix(), file), "C:\\users\\me\\a.txt");
  // A store of this program keeps POSIX names, as does a missing folder.
  fs::create_directories(dir_.path() / "store");
  std::ofstream(dir_.path() / "store/user.reg") << "WINE REGISTRY Version 2\n";
  EXPECT_EQ(PathForStore((dir_.path() / "store").string(), file), file);
  EXPECT_EQ(PathForStore("", file), file);
}

}  // namespace
}  // namespace hv::test
