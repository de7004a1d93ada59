// Several programs on one store: no change is lost, readers see whole files,
// and a running Wine keeps its prefix to itself.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "hive_test_support.h"
#include "support/fake_wine_server.h"
#include "platform/hive/hivefile.h"

namespace hv::test {
namespace {

// Runs body in a child process; its result is the child's exit status.
template <typename F>
pid_t Spawn(F body) {
  // The child runs body and leaves through _exit, so it never returns into the test runner and
  // runs no atexit handlers or static destructors that belong to the parent.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A thrown exception leaves status at 1. Bodies return 2 and up to show which step failed, and
    // 0 on success.
    int status = 1;
    try {
      status = body();
    } catch (...) {
    }
    ::_exit(status);
  }
  // In the parent this is the child's pid, or -1 if fork failed.
  return pid;
}

// Returns the child's exit code. It returns -1 if waitpid fails or the child ended by a signal, so
// 0 only ever means the body returned 0.
int WaitFor(pid_t pid) {
  int raw = 0;
  if (::waitpid(pid, &raw, 0) != pid) return -1;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Four processes each add 30 distinct values under one shared key at the same moment. Every one of
// the 120 values must survive, so no process's rewrite of the file may drop another's changes.
TEST_F(HiveStoreTest, ProcessesWritingOneKeyAtOnceLoseNoChange) {
  constexpr int kProcesses = 4;
  constexpr int kValuesEach = 30;
  const std::string folder = dir_.path().string();
  // The pipe acts as a start gate. Each child closes its inherited write end and then blocks in
  // read. Once the parent closes its own ends after forking everyone, no write end is left, so
  // every read returns 0 (end of file) together.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(Spawn([&, p] {
      ::close(gate[1]);
      std::string error;
      auto store = OpenHiveStore(folder, &error);
      if (!store) return 2;
      char c;
      // Only end of file counts as the signal. A byte that was read, or an error, fails the child
      // with code 3.
      if (::read(gate[0], &c, 1) != 0) return 3;  // all start together when the gate closes
      RegHandle key = 0;
      // Every process creates the same key. Creating it while it already exists, or while another
      // process is creating it, must still succeed.
      if (store->CreateKey(kHKEY_CURRENT_USER, "Software\\Shared", kKEY_ALL_ACCESS, &key, nullptr)) return 4;
      for (int v = 0; v < kValuesEach; ++v) {
        // Names and data are unique per process and index. For example, p=2 and v=7 give "p2v7"
        // holding 2007.
        const std::string name = "p" + std::to_string(p) + "v" + std::to_string(v);
        if (store->SetValue(key, name, kREG_DWORD, Dword(static_cast<uint32_t>(p * 1000 + v)))) return 5;
      }
      return 0;
    }));
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t pid : children) EXPECT_EQ(WaitFor(pid), 0);

  // The parent's store was opened before the children ran. Reopening makes the checks use what a
  // fresh open loads from the folder.
  Reopen();
  RegHandle key = 0;
  ASSERT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "Software\\Shared", kKEY_READ, &key), kERROR_SUCCESS);
  RegKeyInfo info;
  ASSERT_EQ(store_->QueryInfoKey(key, &info), kERROR_SUCCESS);
  // kProcesses * kValuesEach = 4 * 30 = 120 values, with no duplicates and none missing.
  EXPECT_EQ(info.values, static_cast<uint32_t>(kProcesses * kValuesEach));
  for (int p = 0; p < kProcesses; ++p)
    for (int v = 0; v < kValuesEach; ++v)
      EXPECT_EQ(QueryData(key, "p" + std::to_string(p) + "v" + std::to_string(v)),
                Dword(static_cast<uint32_t>(p * 1000 + v)));
  // No temporary file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// Two stores opened on the same folder in one process behave like two programs sharing the files.
TEST_F(HiveStoreTest, StoresOnOneFolderSeeEachOthersChanges) {
  std::string error;
  auto other = OpenHiveStore(dir_.path().string(), &error);
  ASSERT_TRUE(other) << error;
  RegHandle mine = Create(kHKEY_CURRENT_USER, "Both");
  RegHandle theirs = 0;
  ASSERT_EQ(other->OpenKey(kHKEY_CURRENT_USER, "Both", kKEY_ALL_ACCESS, &theirs), kERROR_SUCCESS);
  // Each writes on top of what the other wrote since it last looked.
  ASSERT_EQ(store_->SetValue(mine, "a", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  ASSERT_EQ(other->SetValue(theirs, "b", kREG_DWORD, Dword(2)), kERROR_SUCCESS);
  ASSERT_EQ(store_->SetValue(mine, "c", kREG_DWORD, Dword(3)), kERROR_SUCCESS);
  std::string data;
  // other reads "c", which store_ wrote after other's own write of "b". So other picks up changes
  // it did not make.
  EXPECT_EQ(other->QueryValue(theirs, "c", nullptr, &data, nullptr), kERROR_SUCCESS);
  EXPECT_EQ(data, Dword(3));
  // store_ still sees "b". Its later write of "c" built on other's file instead of overwriting it
  // with stale contents.
  EXPECT_EQ(QueryData(mine, "b"), Dword(2));
  // A key deleted by the other one is gone for this one's handle too.
  ASSERT_EQ(store_->SetValue(mine, "a", kREG_DWORD, Dword(4)), kERROR_SUCCESS);
  ASSERT_EQ(other->DeleteKey(kHKEY_CURRENT_USER, "Both"), kERROR_SUCCESS);
  // The handle is still held but its key was deleted through the other store, so the result is
  // key-deleted rather than value-not-found.
  EXPECT_EQ(store_->QueryValue(mine, "a", nullptr, nullptr, nullptr), kERROR_KEY_DELETED);
  // The change is in the file as soon as the call returns.
  ASSERT_EQ(store_->SetValue(kHKEY_CURRENT_USER, "written", kREG_DWORD, Dword(0x1234)), kERROR_SUCCESS);
  // Setting a value directly on the root handle lands in user.reg. A DWORD is written as eight hex
  // digits, and the surrounding newlines make the match a whole line.
  EXPECT_NE(ReadWhole(File("user.reg")).find("\n\"written\"=dword:00001234\n"), std::string::npos);
}

// A child writes 150 values of 3000 bytes each, growing user.reg by roughly 450 KB in 150 steps.
// Meanwhile the parent keeps reading and parsing the file, and every copy it reads must parse as a
// complete hive.
TEST_F(HiveStoreTest, ReadersAlwaysSeeAWholeFile) {
  const std::string folder = dir_.path().string();
  const std::string big(3000, 'x');
  const pid_t writer = Spawn([&] {
    std::string error;
    auto store = OpenHiveStore(folder, &error);
    if (!store) return 2;
    for (int i = 0; i < 150; ++i)
      if (store->SetValue(kHKEY_CURRENT_USER, "v" + std::to_string(i), kREG_BINARY, big)) return 3;
    return 0;
  });
  int reads = 0;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the writer still runs. The loop ends once the writer is
  // reaped or waitpid fails.
  while (::waitpid(writer, &status, WNOHANG) == 0) {
    const std::string text = ReadWhole(File("user.reg"));
    hive::THiveDocument doc;
    hive::TParseError err;
    const bool whole = hive::ParseHive(text, &doc, &err);
    EXPECT_TRUE(whole) << "read " << reads << ", line " << err.line << ": " << err.message;
    if (!whole) {
      ::waitpid(writer, &status, 0);  // the writer must not outlive the folder
      break;
    }
    ++reads;
  }
  // status comes from whichever waitpid call reaped the writer, either in the loop condition or
  // after a failed parse.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // At least one read must happen while the writer runs. Otherwise the test shows nothing about
  // concurrent readers.
  EXPECT_GT(reads, 0);
  Reopen();
  RegKeyInfo info;
  ASSERT_EQ(store_->QueryInfoKey(kHKEY_CURRENT_USER, &info), kERROR_SUCCESS);
  // All 150 values written by the child are loaded from disk.
  EXPECT_EQ(info.values, 150u);
}

// A write that fails at the file level must return an error and leave the store's memory as it
// was.
TEST_F(HiveStoreTest, AFailedWriteIsReportedAndChangesNothing) {
  const RegHandle key = Create(kHKEY_CURRENT_USER, "Software\\Kept");
  ASSERT_EQ(store_->SetValue(key, "small", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  // Snapshot of the file before the child makes any change.
  const std::string before = ReadWhole(File("user.reg"));
  // In a child whose files may not grow past 4 KB, a large value cannot be written.
  const pid_t child = Spawn([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would kill the child by default. With the
    // signal ignored, the write fails with an error instead. The child works on its own copy of
    // store_ made by fork, so nothing it does reaches the parent's memory.
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    // 8192 bytes of data cannot fit under the 4096-byte limit, so the store must report an I/O
    // failure and set a message.
    if (store_->SetValue(key, "big", kREG_BINARY, std::string(8192, 'x')) != kERROR_REGISTRY_IO_FAILED) return 3;
    if (store_->LastError().empty()) return 4;
    // The change is gone from memory too, and the store goes on working.
    if (store_->QueryValue(key, "big", nullptr, nullptr, nullptr) != kERROR_FILE_NOT_FOUND) return 5;
    // After the failure, a small write in the same store still succeeds, as long as the file stays
    // under the limit.
    if (store_->SetValue(key, "small", kREG_DWORD, Dword(2)) != kERROR_SUCCESS) return 6;
    return 0;
  });
  EXPECT_EQ(WaitFor(child), 0);
  std::string data;
  // The parent's in-memory store never saw the child's calls. Reading 2 here means the parent
  // picked the value up from the file the child wrote.
  EXPECT_EQ(store_->QueryValue(key, "small", nullptr, &data, nullptr), kERROR_SUCCESS);
  EXPECT_EQ(data, Dword(2));
  EXPECT_EQ(store_->QueryValue(key, "big", nullptr, nullptr, nullptr), kERROR_FILE_NOT_FOUND);
  // The file differs from the snapshot only because of the child's successful small write.
  EXPECT_NE(ReadWhole(File("user.reg")), before);
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// A fake Wine server in the store's folder stands for a running Wine. While it runs, every change
// that would reach Wine's files is refused, but reading keeps working.
TEST_F(HiveStoreTest, ARunningWineRefusesChangesButNotReading) {
  const RegHandle key = Create(kHKEY_CURRENT_USER, "Software\\App");
  ASSERT_EQ(store_->SetValue(key, "v", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  FakeWineServer wine(dir_.path());
  // A server folder left behind by a Wine that has ended does not count.
  EXPECT_EQ(store_->RunningWineLock(), "");
  EXPECT_EQ(store_->SetValue(key, "v", kREG_DWORD, Dword(2)), kERROR_SUCCESS);

  wine.Start();
  // While the server runs, the store reports the path of the lock it found.
  EXPECT_EQ(store_->RunningWineLock(), wine.LockPath());
  const std::string before = ReadWhole(File("user.reg"));
  // Setting a value, creating a key, deleting a value and deleting a key are all refused with the
  // same lock code.
  EXPECT_EQ(store_->SetValue(key, "v", kREG_DWORD, Dword(3)), kERROR_LOCK_VIOLATION);
  EXPECT_NE(store_->LastError().find("Wine is running"), std::string::npos) << store_->LastError();
  RegHandle h = 0;
  EXPECT_EQ(store_->CreateKey(kHKEY_LOCAL_MACHINE, "Software\\New", kKEY_ALL_ACCESS, &h, nullptr),
            kERROR_LOCK_VIOLATION);
  EXPECT_EQ(store_->DeleteValue(key, "v"), kERROR_LOCK_VIOLATION);
  EXPECT_EQ(store_->DeleteKey(kHKEY_CURRENT_USER, "Software\\App"), kERROR_LOCK_VIOLATION);
  // Asked before anything is recorded, with the same reason.
  EXPECT_EQ(store_->CheckChange(kHKEY_CURRENT_USER, u"Software\\App\\Missing"), kERROR_LOCK_VIOLATION);
  // The message also names wineserver -k, the command that ends the server.
  EXPECT_NE(store_->LastError().find("wineserver -k"), std::string::npos) << store_->LastError();
  // A transaction cannot even begin while Wine runs.
  EXPECT_EQ(store_->BeginTransaction(), kERROR_LOCK_VIOLATION);
  // None of the refused calls touched the file.
  EXPECT_EQ(ReadWhole(File("user.reg")), before);
  // Memory still holds 2, the last value written before Wine started, so refused changes are not
  // applied in memory either.
  EXPECT_EQ(QueryData(key, "v"), Dword(2));
  // Memory-only keys are not Wine's.
  EXPECT_EQ(store_->CreateKey(kHKEY_DYN_DATA, "Dyn", kKEY_ALL_ACCESS, &h, nullptr), kERROR_SUCCESS);

  wine.Stop();
  // A path to a key that does not exist now passes. So the refusal above depended on the running
  // server, not on the key.
  EXPECT_EQ(store_->CheckChange(kHKEY_CURRENT_USER, u"Software\\App\\Missing"), kERROR_SUCCESS);
  EXPECT_EQ(store_->SetValue(key, "v", kREG_DWORD, Dword(4)), kERROR_SUCCESS);
  EXPECT_EQ(QueryData(key, "v"), Dword(4));
}

}  // namespace
}  // namespace hv::test

namespace hv::test {
namespace {

// Changes made inside a transaction stay in memory until commit. Abort drops them from both hives,
// and commit writes both user.reg and system.reg.
TEST_F(HiveStoreTest, ATransactionWritesEachHiveOnceOrNothing) {
  const RegHandle user = Create(kHKEY_CURRENT_USER, "Software\\T");
  const RegHandle machine = Create(kHKEY_LOCAL_MACHINE, "Software\\T");
  const std::string userBefore = ReadWhole(File("user.reg")), machineBefore = ReadWhole(File("system.reg"));

  // One transaction covers changes to two hives, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
  ASSERT_EQ(store_->BeginTransaction(), kERROR_SUCCESS);
  // The value name is one non-ASCII character given as UTF-16, and the data is four bytes that
  // must come back exactly.
  ASSERT_EQ(store_->SetValueW(user, u"\u65e5", kREG_SZ, std::string("a\0\0\0", 4)), kERROR_SUCCESS);
  ASSERT_EQ(store_->SetValue(machine, "m", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  // Made in memory only: readable here, not yet on disk.
  std::string data;
  EXPECT_EQ(store_->QueryValueW(user, u"\u65e5", nullptr, &data, nullptr), kERROR_SUCCESS);
  EXPECT_EQ(ReadWhole(File("user.reg")), userBefore);
  // Abort discards the pending changes in both hives without writing either file.
  store_->AbortTransaction();
  EXPECT_EQ(store_->QueryValueW(user, u"\u65e5", nullptr, &data, nullptr), kERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadWhole(File("user.reg")), userBefore);
  EXPECT_EQ(ReadWhole(File("system.reg")), machineBefore);

  ASSERT_EQ(store_->BeginTransaction(), kERROR_SUCCESS);
  ASSERT_EQ(store_->SetValueW(user, u"\u65e5", kREG_SZ, std::string("a\0\0\0", 4)), kERROR_SUCCESS);
  ASSERT_EQ(store_->SetValue(machine, "m", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  ASSERT_EQ(store_->CommitTransaction(), kERROR_SUCCESS);
  // Reopening reads both hives from disk, so these checks see only what the commit wrote.
  Reopen();
  RegHandle again = 0;
  ASSERT_EQ(store_->OpenKeyW(kHKEY_CURRENT_USER, u"Software\\T", kKEY_READ, &again), kERROR_SUCCESS);
  EXPECT_EQ(store_->QueryValueW(again, u"\u65e5", nullptr, &data, nullptr), kERROR_SUCCESS);
  EXPECT_EQ(data, std::string("a\0\0\0", 4));
  // The HKEY_LOCAL_MACHINE change also reached system.reg in the same commit.
  EXPECT_NE(ReadWhole(File("system.reg")), machineBefore);
}

}  // namespace
}  // namespace hv::test
