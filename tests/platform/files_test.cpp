// Replacing and reading files: the one writer and the one reader every file
// of the program goes through.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/plainfile.h"
#include "platform/safefile.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;

// Writes the content byte for byte in binary mode; it only sets up fixtures and does not go
// through the writer under test.
void WriteFile(const std::string& name, const std::string& content) {
  std::ofstream(name, std::ios::binary) << content;
}

// Runs Open, Write and Commit in that order, and && stops at the first step that fails. The
// writer's error text is copied out either way, so tests can check the reason.
bool Save(const std::string& target, const std::string& content, std::string* error = nullptr) {
  TSafeFileWriter writer;
  const bool ok = writer.Open(target) && writer.Write(content) && writer.Commit();
  if (error) *error = writer.Error();
  return ok;
}

// Sorted, so the comparisons with expected lists do not depend on the order the directory returns
// its entries in.
std::vector<std::string> Names(const test::TTempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SafeFileWriter, ReplacesAPlainFileAndKeepsItsMode) {
  test::TTempDir dir;
  const std::string target = dir.File("data.hvt");
  WriteFile(target, "old");
  ::chmod(target.c_str(), 0640);
  ASSERT_TRUE(Save(target, "new"));
  EXPECT_EQ(ReadWholeFile(target), "new");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // Masking with 07777 keeps only the permission bits, so the file type bits of st_mode stay out
  // of the comparison.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"data.hvt"}) << "no temporary file left";
}

TEST(SafeFileWriter, FollowsSymbolicLinksToTheFileTheyName) {
  test::TTempDir dir;
  fs::create_directory(dir.path() / "real");
  const std::string target = dir.File("real/data.hvt");
  WriteFile(target, "old");
  // Builds the chain link.hvt to hop to real/data.hvt. The save must write through both links and
  // leave both of them as links.
  fs::create_symlink("real/data.hvt", dir.path() / "hop");
  fs::create_symlink("hop", dir.path() / "link.hvt");
  ASSERT_TRUE(Save(dir.File("link.hvt"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.hvt"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "hop"));
  EXPECT_EQ(ReadWholeFile(target), "new");

  // A link whose file is not there yet makes that file.
  fs::create_symlink("real/later.hvt", dir.path() / "dangling.hvt");
  // A link to a file that is not there yet makes the file it names, instead of replacing the link
  // with a plain file.
  ASSERT_TRUE(Save(dir.File("dangling.hvt"), "made"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.hvt"));
  EXPECT_EQ(ReadWholeFile(dir.File("real/later.hvt")), "made");

  // A link that names itself cannot be resolved, so the save fails and its error mentions symbolic
  // links.
  fs::create_symlink("loop", dir.path() / "loop");
  std::string error;
  EXPECT_FALSE(Save(dir.File("loop"), "x", &error));
  EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
}

// Devices and FIFOs are written in place instead of being replaced, so afterwards they keep their
// file type.
TEST(SafeFileWriter, WritesDevicesAndPipesAsStreams) {
  ASSERT_TRUE(Save("/dev/null", "into the void"));
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";

  test::TTempDir dir;
  const std::string pipe = dir.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for writing waits until a reader opens it, so the reader runs in its own thread
  // and is started before the save.
  std::thread reader([&] { received = ReadWholeFile(pipe); });
  const bool saved = Save(pipe, std::string(200000, 'p'));
  reader.join();
  EXPECT_TRUE(saved);
  EXPECT_EQ(received.size(), 200000u);
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SafeFileWriter, RefusesAFolderAndNamesTheReason) {
  test::TTempDir dir;
  std::string error;
  EXPECT_FALSE(Save(dir.path().string(), "x", &error));
  // The reasons are the system's error texts, one for a directory and one for a missing parent
  // folder.
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_FALSE(Save(dir.File("missing/file.hvt"), "x", &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(SafeFileWriter, KeepsTheTemporaryNameWithinTheNameLimit) {
  test::TTempDir dir;
  // NAME_MAX - 4 characters plus ".hvt" make a name of exactly NAME_MAX characters, so the target
  // name plus any temporary suffix would be too long. The save still succeeds and leaves a single
  // file.
  const std::string longest = dir.File(std::string(NAME_MAX - 4, 'n') + ".hvt");
  WriteFile(longest, "old");
  ASSERT_TRUE(Save(longest, "new"));
  EXPECT_EQ(ReadWholeFile(longest), "new");
  EXPECT_EQ(Names(dir).size(), 1u);
}

TEST(SafeFileWriter, AnOversizeWriteFailsWithTheSystemsReasonAndLeavesTheOldFile) {
  test::TTempDir dir;
  const std::string target = dir.File("data.hvt");
  WriteFile(target, "old");
  rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  // The file size limit is cut to 4096 bytes, so writing 100000 bytes fails. The old limit is
  // restored before the checks run, so a failing check cannot leave later tests with the small
  // limit.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool saved = Save(target, std::string(100000, 'x'), &error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"data.hvt"});
}

TEST(SafeFileWriter, AbandoningLeavesNoTemporaryFile) {
  test::TTempDir dir;
  const std::string target = dir.File("data.hvt");
  WriteFile(target, "old");
  {
    TSafeFileWriter writer;
    ASSERT_TRUE(writer.Open(target));
    ASSERT_TRUE(writer.Write(std::string(300000, 'x')));
  }
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"data.hvt"});
}

TEST(SafeFileWriter, ASuccessfulSaveRemovesWhatKilledWritersLeft) {
  test::TTempDir dir;
  const std::string target = dir.File("data.hvt");
  const std::string prefix = TemporaryNamePrefix(target);
  // A temporary name is the target name followed by ".hvtmp-". Only names with this prefix are
  // removed, so the backup and the other target's leftover stay.
  EXPECT_EQ(prefix, dir.File("data.hvt.hvtmp-"));
  WriteFile(prefix + "dead01", "left by a killed save");
  WriteFile(dir.File("data.hvt.backup"), "the user's own file");
  WriteFile(dir.File("other.hvt.hvtmp-dead02"), "another file's");
  // One still being written by a running save is left alone.
  const std::string busy = prefix + "busy01";
  WriteFile(busy, "in progress");
  const int fd = ::open(busy.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // An exclusive flock marks a file as still being written, so the save leaves it alone. Closing
  // the descriptor after the save releases the lock.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  ASSERT_TRUE(Save(target, "new"));
  ::close(fd);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"data.hvt", "data.hvt.backup", "data.hvt.hvtmp-busy01",
                                                  "other.hvt.hvtmp-dead02"}));
}

TEST(SafeFileWriter, OlderTemporaryPatternsAreRemovedOnRequest) {
  test::TTempDir dir;
  const std::string target = dir.File("system.reg");
  WriteFile(dir.File("system.reg.tmp-a1b2c3"), "old version's leftover");
  WriteFile(dir.File("system.reg.tmp-long-name"), "not ours: wrong length");
  // Removes names made of the target, the given infix and a suffix as long as "a1b2c3". The
  // nine-character suffix "long-name" is left.
  RemoveStaleTemporaries(target, ".tmp-");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"system.reg.tmp-long-name"});
}

TEST(PlainFile, ReadsOnlyPlainFilesOfSaneSize) {
  test::TTempDir dir;
  const std::string plain = dir.File("plain");
  WriteFile(plain, "12345");
  const std::string empty = dir.File("empty");
  WriteFile(empty, "");
  const std::string pipe = dir.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  struct Case {
    std::string name;
    std::uint64_t limit;
    bool ok;
    std::string reason;
    int errorNumber;
  };
  // The limit is inclusive: 5 bytes pass with limit 5 and fail with limit 4 as EFBIG. Folders,
  // devices and FIFOs fail with EINVAL, and a missing file fails with ENOENT and the system's
  // text.
  const Case cases[] = {
      {plain, 5, true, "", 0},
      {empty, 5, true, "", 0},
      {plain, 4, false, plain + " is too large (5 bytes; at most 4)", EFBIG},
      {dir.path().string(), 5, false, dir.path().string() + " is a folder, not a file", EINVAL},
      {"/dev/zero", 5, false, "/dev/zero is not a plain file", EINVAL},
      {pipe, 5, false, pipe + " is not a plain file", EINVAL},
      {dir.File("missing"), 5, false, dir.File("missing") + ": No such file or directory", ENOENT},
  };
  for (const Case& c : cases) {
    // Starting from "stale" shows that a successful read replaces the output instead of appending
    // to it.
    std::string bytes = "stale", error;
    int errorNumber = 0;
    EXPECT_EQ(ReadPlainFile(c.name, c.limit, &bytes, &error, &errorNumber), c.ok) << c.name;
    EXPECT_EQ(error, c.reason) << c.name;
    EXPECT_EQ(errorNumber, c.errorNumber) << c.name;
    if (c.ok) {
      EXPECT_EQ(bytes, ReadWholeFile(c.name));
    }
    error.clear();
    // OpenPlainFile applies the same checks, and when it refuses it returns null with the same
    // reason.
    EXPECT_EQ(OpenPlainFile(c.name, c.limit, &error) != nullptr, c.ok) << c.name;
    EXPECT_EQ(error, c.reason) << c.name;
    // For every case, the reason with its file name taken out must no longer contain that name.
    EXPECT_EQ(ReasonWithoutName(c.reason, c.name).find(c.name), std::string::npos);
  }
}

}  // namespace
}  // namespace hv
