// The file writer and reader of the Windows build, on Windows' own calls:
// replacement through a temporary file, devices written as streams, links
// followed, stale temporaries removed but never a live writer's.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/plainfile.h"
#include "platform/safefile.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& name, const std::string& content) {
  std::ofstream(name, std::ios::binary) << content;
}

std::string ReadWholeFile(const std::string& name) {
  std::string bytes, error;
  EXPECT_TRUE(ReadPlainFile(name, kSmallFileLimit, &bytes, &error)) << error;
  return bytes;
}

bool Save(const std::string& target, const std::string& content, std::string* error = nullptr) {
  TSafeFileWriter writer;
  const bool ok = writer.Open(target) && writer.Write(content) && writer.Commit();
  if (error) *error = writer.Error();
  return ok;
}

std::vector<std::string> Names(const test::TTempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SafeFileWriterOnWindows, ReplacesAndCreatesFilesLeavingNoTemporaries) {
  test::TTempDir dir;
  const std::string target = dir.File("data.hvt");
  // New, then replaced by longer and by shorter content, then emptied.
  for (const std::string content : {"first", "a longer second content", "3", ""}) {
    std::string error;
    ASSERT_TRUE(Save(target, content, &error)) << error;
    EXPECT_EQ(ReadWholeFile(target), content);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"data.hvt"});
  }
  // More than one write's worth goes through whole.
  std::string big(300000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(Save(target, big));
  std::string bytes, error;
  ASSERT_TRUE(ReadPlainFile(target, kDataFileLimit, &bytes, &error)) << error;
  EXPECT_TRUE(bytes == big);
}

TEST(SafeFileWriterOnWindows, PreparedReplacementsWaitForCommit) {
  test::TTempDir dir;
  const std::string a = dir.File("system.reg"), b = dir.File("user.reg");
  WriteFile(a, "old a");
  WriteFile(b, "old b");
  TSafeFileWriter first, second;
  ASSERT_TRUE(first.Open(a) && first.Write("new a") && first.Prepare());
  ASSERT_TRUE(second.Open(b) && second.Write("new b") && second.Prepare());
  // Both complete beside their targets; neither in place yet.
  EXPECT_EQ(ReadWholeFile(a), "old a");
  EXPECT_EQ(ReadWholeFile(b), "old b");
  EXPECT_EQ(Names(dir).size(), 4u);
  ASSERT_TRUE(first.Commit()) << first.Error();
  second.Abandon();
  EXPECT_EQ(ReadWholeFile(a), "new a");
  EXPECT_EQ(ReadWholeFile(b), "old b");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"system.reg", "user.reg"}));
}

TEST(SafeFileWriterOnWindows, AbandonedAndFailedWritesLeaveTheOldFile) {
  test::TTempDir dir;
  const std::string target = dir.File("keep.txt");
  WriteFile(target, "old");
  {
    TSafeFileWriter writer;
    ASSERT_TRUE(writer.Open(target) && writer.Write("never committed"));
  }
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"keep.txt"});

  // A folder is not a file to replace, and a missing folder has no room
  // for one.
  std::string error;
  fs::create_directory(dir.path() / "folder");
  EXPECT_FALSE(Save(dir.File("folder"), "x", &error));
  EXPECT_NE(error.find(dir.File("folder")), std::string::npos) << error;
  EXPECT_FALSE(Save(dir.File("missing\\file.txt"), "x", &error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"folder", "keep.txt"}));
}

TEST(SafeFileWriterOnWindows, TheNullDeviceIsWrittenAsAStream) {
  test::TTempDir dir;
  const std::string here = fs::current_path().string();
  fs::current_path(dir.path());
  std::string error;
  EXPECT_TRUE(Save("NUL", "into the void", &error)) << error;
  EXPECT_TRUE(Save(dir.File("NUL"), "into the void", &error)) << error;
  // No plain file named NUL (or a temporary beside it) appeared.
  EXPECT_TRUE(Names(dir).empty());
  fs::current_path(here);
  // The reader refuses the device: it is not a plain file.
  std::string bytes;
  EXPECT_FALSE(ReadPlainFile("NUL", kSmallFileLimit, &bytes, &error));
}

TEST(SafeFileWriterOnWindows, StaleTemporariesGoButALiveWritersStays) {
  test::TTempDir dir;
  const std::string target = dir.File("data.hvt");
  WriteFile(target, "old");
  // A killed writer's leftover, and one of an older version's naming.
  const std::string stale = TemporaryNamePrefix(target) + "abcdef";
  const std::string older = target + ".tmp-123456";
  WriteFile(stale, "half");
  WriteFile(older, "half");
  // Another writer at work on the same file.
  TSafeFileWriter live;
  ASSERT_TRUE(live.Open(target) && live.Write("live"));
  ASSERT_EQ(Names(dir).size(), 4u);
  ASSERT_TRUE(Save(target, "new"));
  RemoveStaleTemporaries(target, ".tmp-");
  const std::vector<std::string> names = Names(dir);
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "abcdef"), 0);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(older));
  ASSERT_TRUE(live.Commit()) << live.Error();
  EXPECT_EQ(ReadWholeFile(target), "live");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"data.hvt"});
}

TEST(SafeFileWriterOnWindows, KeepsTheReplacedFilesAttributes) {
  test::TTempDir dir;
  const std::string target = dir.File("hidden.txt");
  WriteFile(target, "old");
  ASSERT_TRUE(::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
  if (!(::GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_HIDDEN))
    GTEST_SKIP() << "this file system keeps no hidden flag";
  ASSERT_TRUE(Save(target, "new"));
  EXPECT_EQ(ReadWholeFile(target), "new");
  EXPECT_TRUE(::GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(SafeFileWriterOnWindows, FollowsASymbolicLinkToTheFileItNames) {
  test::TTempDir dir;
  fs::create_directory(dir.path() / "real");
  const std::string real = dir.File("real\\data.hvt"), link = dir.File("link.hvt");
  WriteFile(real, "old");
  if (!::CreateSymbolicLinkA(link.c_str(), real.c_str(), 0))
    GTEST_SKIP() << "symbolic links cannot be made here (error " << ::GetLastError() << ")";
  // Wine 8 answers success and makes nothing.
  const DWORD made = ::GetFileAttributesA(link.c_str());
  if (made == INVALID_FILE_ATTRIBUTES || !(made & FILE_ATTRIBUTE_REPARSE_POINT))
    GTEST_SKIP() << "CreateSymbolicLink made no link";
  std::string error;
  ASSERT_TRUE(Save(link, "new", &error)) << error;
  EXPECT_EQ(ReadWholeFile(real), "new");
  EXPECT_TRUE(::GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace
}  // namespace hv
