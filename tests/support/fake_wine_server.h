#pragma once
// A stand-in for a running Wine on a prefix, as Debian's Wine leaves it: the
// prefix's "wineserver" file names a folder in /tmp that holds
// server-<dev>-<inode>/lock, on which a child process keeps a write lock
// (a lock of our own process would not show to ourselves).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace hv::test {

class FakeWineServer {
 public:
  explicit FakeWineServer(const std::filesystem::path& prefix) {
    struct stat st {};
    ::stat(prefix.c_str(), &st);
    char name[64];
    std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::filesystem::create_directories(serverBase_.path() / name);
    lock_ = (serverBase_.path() / name / "lock").string();
    std::ofstream(lock_, std::ios::binary).flush();
    std::ofstream(prefix / "wineserver", std::ios::binary) << serverBase_.path().filename().string();
  }
  ~FakeWineServer() { Stop(); }
  FakeWineServer(const FakeWineServer&) = delete;
  FakeWineServer& operator=(const FakeWineServer&) = delete;

  const std::string& LockPath() const { return lock_; }

  void Start() {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop_), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(stop_[1]);
      const int fd = ::open(lock_.c_str(), O_RDWR);
      struct flock fl {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = 0;
      fl.l_len = 1;
      if (fd < 0 || ::fcntl(fd, F_SETLK, &fl) != 0) ::_exit(2);
      if (::write(ready[1], "x", 1) != 1) ::_exit(3);
      char c;
      while (::read(stop_[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(stop_[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::close(stop_[1]);
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    pid_ = -1;
  }

 private:
  TTempDir serverBase_;
  std::string lock_;
  int stop_[2] = {-1, -1};
  pid_t pid_ = -1;
};

}  // namespace hv::test
