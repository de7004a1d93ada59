// hvtool given anything a user or a script can throw at it: folders,
// endless devices, pipes, empty and unreadable files, huge lines, broken
// UTF-8, links and devices as outputs, names at the length limit. Every run
// ends within seconds with one clear line and a non-zero status, and nothing
// that exists is ever replaced by a plain file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include "core/datafile.h"
#include "core/tree_fixture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;
using test::RunResult;

// A run that hangs is cut off by timeout (status 124) and fails the case.
constexpr const char* kTimeLimit = "20";

// Every run goes through timeout, so a hang ends with status 124 instead of stopping the suite.
class HvtoolHardeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(dir.path().c_str(), 0755);  // another user may look in, for the unreadable-file case
    TDataTree tree;
    tree.AddMainItem(test::Entry("Net"));
    ASSERT_TRUE(SaveDataFile(tree, good).ok());
    // setup creates the store that the inspect and reg cases open.
    ASSERT_EQ(Hvtool({"--registry", store, "setup"}).status, 0);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // translate merge of m.txt meets this pipe as the translation file it looks for next to m.txt.
    ASSERT_EQ(::mkfifo(dir.File("m.txt.1").c_str(), 0600), 0);  // a translation file that is a pipe
    // The empty file is created by opening the stream and closing it at once.
    std::ofstream(empty, std::ios::binary).flush();
    // 8 << 20 is 8388608 bytes with no line break at all.
    std::ofstream(dir.File("huge.txt"), std::ios::binary) << std::string(8 << 20, 'a');
    // A valid header is followed by a key line whose bracket never closes across 8 MiB.
    std::ofstream(dir.File("huge.reg"), std::ios::binary) << "REGEDIT4\r\n\r\n[" << std::string(8 << 20, 'k');
  }

  // Each insert goes at the front, so the command is built back to front. The result is "timeout
  // 20 [runuser -u user --] hvtool args".
  RunResult Hvtool(std::vector<std::string> args, const std::string& asUser = {}) {
    args.insert(args.begin(), std::string(HV_BIN_DIR) + "/hvtool");
    if (!asUser.empty()) args.insert(args.begin(), {"runuser", "-u", asUser, "--"});
    args.insert(args.begin(), kTimeLimit);
    return RunProgram("timeout", args);
  }

  // One line on stderr naming the trouble, a failing status, no hang.
  void ExpectClearRefusal(const RunResult& r, const std::string& reason, const std::string& what) {
    // timeout exits with 124 when it had to kill the command.
    EXPECT_NE(r.status, 124) << what << ": still running after " << kTimeLimit << " s";
    EXPECT_NE(r.status, 0) << what;
    // Exactly one newline means a single line of error text.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
    // rfind with start position 0 can only match at 0, so this is a prefix test.
    EXPECT_EQ(r.err.rfind("hvtool: ", 0), 0u) << what << ": " << r.err;
    EXPECT_NE(r.err.find(reason), std::string::npos) << what << ": " << r.err;
  }

  test::TTempDir dir;
  std::string good = dir.File("good.hvt");
  std::string store = dir.File("store");
  std::string pipe = dir.File("pipe");
  std::string empty = dir.File("empty.hvt");
};

TEST_F(HvtoolHardeningTest, BadInputsEndQuicklyWithOneClearLine) {
  // The temp folder itself serves as the "folder given as a file" input.
  const std::string folder = dir.path().string();
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::vector<std::string> reg = {"--registry", store, "reg"};
  // Each call copies the reg prefix, so the cases cannot change one another.
  auto regArgs = [&](std::vector<std::string> more) {
    std::vector<std::string> all = reg;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // Each reading command meets a folder, /dev/zero, a pipe, and empty or huge files. An output
  // that is a folder must fail with the system's own text. A missing store is reported whether
  // --registry comes before or after reg. Arguments that are not valid UTF-8 are named with their
  // position, or with the bad byte escaped.
  const Case cases[] = {
      {{"dump", folder}, "is a folder, not a file"},
      {{"dump", "/dev/zero"}, "/dev/zero is not a plain file"},
      {{"dump", pipe}, "is not a plain file"},
      {{"dump", empty}, "not a complete data file"},
      {{"dump", dir.File("huge.txt")}, "not a valid text data file"},
      {{"--registry", store, "inspect", "/dev/zero"}, "/dev/zero is not a plain file"},
      {{"--registry", store, "inspect", pipe}, "is not a plain file"},
      {{"--registry", store, "inspect", folder}, "is a folder, not a file"},
      {{"convert", "/dev/zero", dir.File("out.hvt")}, "/dev/zero is not a plain file"},
      {{"convert", pipe, dir.File("out.hvt")}, "is not a plain file"},
      {{"convert", good, folder}, "Is a directory"},
      {regArgs({"import", folder}), "is a folder, not a file"},
      {regArgs({"import", "/dev/zero"}), "is not a plain file"},
      {regArgs({"import", pipe}), "is not a plain file"},
      {regArgs({"import", empty}), "not a registry file"},
      {regArgs({"import", dir.File("huge.reg")}), "huge.reg"},
      {regArgs({"export", "HKLM\\Software", folder, "/y"}), "Is a directory"},
      {{"translate", "split", "/dev/zero"}, "/dev/zero is not a plain file"},
      {{"translate", "split", folder}, "is a folder, not a file"},
      {{"translate", "merge", dir.File("m.txt")}, "m.txt.1 is not a plain file"},
      {{"list", "/dev/zero", "--text", dir.File("out.txt")}, "/dev/zero is not a plain file"},
      {{"find", pipe, "--caption", "x"}, "is not a plain file"},
      {{"lang", "--dir", "/dev/zero"}, "is not a folder"},
      {{"lang", "--dir", pipe}, "is not a folder"},
      {{"--registry", dir.File("no-such-store"), "reg", "query", "HKLM"}, "no registry store at"},
      {{"--registry", dir.File("no-such-store"), "inspect", good}, "no registry store at"},
      {{"reg", "--registry", dir.File("no-such-store"), "query", "HKLM"}, "no registry store at"},
      // Broken UTF-8 would otherwise become "?" and address another name.
      {{"dump", dir.File("bad\xFF.hvt")}, "argument 2 (\""},
      {regArgs({"add", "HKCU\\Software\\U\xFF", "/f"}), "is not valid UTF-8"},
      {regArgs({"query", "HKCU\\Software\\\xC3"}), "is not valid UTF-8"},
      {{"convert", good, dir.File("out\xE9.hvt")}, "\\xE9"},
      {{"--registry", store, "inspect", good, "--entry", "N\xC0"}, "is not valid UTF-8"},
      {{"lang", "--text", "M\xFF"}, "is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    std::string what;
    // The joined arguments label each failure message.
    for (const std::string& a : c.args) what += a + " ";
    ExpectClearRefusal(Hvtool(c.args), c.reason, what);
  }
  // No convert case may leave its output file behind.
  EXPECT_FALSE(fs::exists(dir.File("out.hvt")));
  // None of the runs with a missing store may create one.
  EXPECT_FALSE(fs::exists(store + "/../no-such-store")) << "a mistyped store is not made";
}

TEST_F(HvtoolHardeningTest, AnUnreadableFileGivesTheSystemsReason) {
  const std::string locked = dir.File("locked.hvt");
  // The copy has valid content, so only the permission bits can stop the read.
  fs::copy_file(good, locked);
  ::chmod(locked.c_str(), 0);
  const std::string lockedReg = dir.File("locked.reg");
  // The header alone is a well-formed registry file, so the refusal can only come from its
  // permissions.
  std::ofstream(lockedReg) << "REGEDIT4\r\n";
  ::chmod(lockedReg.c_str(), 0);
  std::string user;
  // Permission bits do not stop root, so the refusals are checked as "nobody".
  if (::geteuid() == 0) {
    // Root reads everything: ask as somebody else, when the build is reachable for them.
    if (Hvtool({"--help"}, "nobody").status != 0) GTEST_SKIP() << "the build folder is not reachable for nobody";
    user = "nobody";
  }
  // "Permission denied" is the system's message for the refused open, passed through as it is.
  ExpectClearRefusal(Hvtool({"dump", locked}, user), "Permission denied", "dump");
  ExpectClearRefusal(Hvtool({"convert", locked, dir.File("copy.hvt")}, user), "Permission denied", "convert");
  ExpectClearRefusal(Hvtool({"--registry", store, "reg", "import", lockedReg}, user), "Permission denied", "import");
}

TEST_F(HvtoolHardeningTest, OutputsGoThroughLinksIntoDevicesAndUpToTheNameLimit) {
  fs::create_directory(dir.path() / "real");
  const std::string target = dir.File("real/target.hvt");
  // The target starts out as "old", which is not a valid catalogue. Loading it afterwards
  // therefore proves that convert wrote through the link.
  std::ofstream(target) << "old";
  const std::string link = dir.File("link.hvt");
  fs::create_symlink(target, link);
  const std::string regTarget = dir.File("real/target.reg");
  const std::string regLink = dir.File("link.reg");
  // The link points at a file that does not exist yet, so the export must create the target
  // through it.
  fs::create_symlink(regTarget, regLink);
  // NAME_MAX-4 characters plus ".hvt" come to exactly NAME_MAX: with 255, that is 251 n's and 4
  // characters of extension.
  const std::string longName = dir.File(std::string(NAME_MAX - 4, 'n') + ".hvt");
  const std::string longReg = dir.File(std::string(NAME_MAX - 4, 'r') + ".reg");

  const std::vector<std::vector<std::string>> runs = {
      {"convert", good, link},
      {"convert", good, "/dev/null"},
      {"convert", good, longName},
      {"--registry", store, "reg", "export", "HKLM\\Software", regLink, "/y"},
      {"--registry", store, "reg", "export", "HKLM\\Software", "/dev/null", "/y"},
      {"--registry", store, "reg", "export", "HKLM\\Software", longReg, "/y"},
  };
  for (const auto& args : runs) {
    const RunResult r = Hvtool(args);
    // Index 5 is the output path of the export runs and index 2 that of the convert runs.
    EXPECT_EQ(r.status, 0) << args[args.size() > 4 ? 5 : 2] << ": " << r.err;
  }
  // Both outputs were written through the links, which must stay links and not be replaced by
  // plain files.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(regLink));
  TDataTree loaded;
  EXPECT_TRUE(LoadDataFile(loaded, false, target).ok()) << "the link's target holds the catalogue";
  EXPECT_TRUE(fs::is_regular_file(regTarget));
  EXPECT_GT(fs::file_size(regTarget), 20u) << "the export went through the link";
  // Writing to /dev/null must leave it a character device.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(LoadDataFile(loaded, false, longName).ok());
  EXPECT_TRUE(fs::exists(longReg));
  // No temporary file, marked by ".hvtmp-" in its name, may remain anywhere below the temp folder.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".hvtmp-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace hv
