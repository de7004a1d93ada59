/*
 * Tests how a Wine prefix is recognised and how wine regedit is started on it. Each test gets a
 * temporary folder with a bin directory set as the whole PATH and a prefix holding drive_c and
 * system.reg. Tests that need wine write their own script into bin, so FindProgramOnPath and
 * OpenInRegedit find only that script. TearDown restores the saved PATH.
 */
#include "registry/regedit_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"

namespace hv {
namespace {

// Runs with PATH set to one folder of our own, restored afterwards.
class RegeditOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    // An unset PATH is saved as empty, so TearDown later sets it to an empty string rather than
    // unsetting it.
    savedPath_ = path ? path : "";
    std::filesystem::create_directories(dir_.File("bin"));
    setenv("PATH", dir_.File("bin").c_str(), 1);
    std::filesystem::create_directories(dir_.File("prefix/drive_c"));
    std::ofstream(dir_.File("prefix/system.reg")) << "WINE REGISTRY Version 2\n";
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  void MakeProgram(const std::string& name, const std::string& script) {
    const std::string file = dir_.File("bin/" + name);
    std::ofstream(file) << script;
    ::chmod(file.c_str(), 0755);
  }

  test::TTempDir dir_;
  std::string savedPath_;
};

TEST_F(RegeditOpen, OnlyAWinePrefixWithWineInstalledStartsTheEditor) {
  EXPECT_TRUE(IsWinePrefix(dir_.File("prefix")));
  std::filesystem::create_directories(dir_.File("plain"));
  std::ofstream(dir_.File("plain/system.reg")) << "WINE REGISTRY Version 2\n";
  // A folder with system.reg but no drive_c is not a prefix, and neither is an empty path.
  EXPECT_FALSE(IsWinePrefix(dir_.File("plain")));
  EXPECT_FALSE(IsWinePrefix(""));

  // The prefix check comes first: a non-prefix gives NotWinePrefix even though no wine is on PATH.
  EXPECT_EQ(OpenInRegedit("\\", "", dir_.File("plain")), TRegeditResult::NotWinePrefix);
  EXPECT_EQ(OpenInRegedit("HKEY_CURRENT_USER\\Software", "v", dir_.File("prefix")), TRegeditResult::WineNotFound);
  EXPECT_STREQ(kUnableToOpenRegedit, "Unable to open \"regedit.exe\"");
}

TEST_F(RegeditOpen, StartsWineRegeditOnThePrefixDetached) {
  const std::string record = dir_.File("record.txt");
  // The script writes a temporary file and renames it, so the polling loop never reads a
  // half-written line.
  MakeProgram("wine", "#!/bin/sh\necho \"$WINEPREFIX $*\" > " + record + ".tmp && /bin/mv " + record + ".tmp " + record +
                          "\n");
  EXPECT_EQ(FindProgramOnPath("wine"), dir_.File("bin/wine"));
  ASSERT_EQ(OpenInRegedit("HKEY_CURRENT_USER\\Software", "v", dir_.File("prefix")), TRegeditResult::Started);
  // The editor runs on its own; wait for its trace.
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ifstream in(record);
  std::string line;
  std::getline(in, line);
  // WINEPREFIX is set to the prefix, and regedit is the only argument, so the key and value are
  // not passed on.
  EXPECT_EQ(line, dir_.File("prefix") + " regedit");
}

TEST_F(RegeditOpen, AWineThatCannotRunIsAFailure) {
  // The interpreter path does not exist, so the launch fails and OpenInRegedit reports StartFailed
  // rather than Started.
  MakeProgram("wine", "#!/nonexistent/interpreter\n");
  EXPECT_EQ(OpenInRegedit("HKEY_CURRENT_USER", "", dir_.File("prefix")), TRegeditResult::StartFailed);
}

}  // namespace
}  // namespace hv
