/*
 * Detects whether a hive file has changed on disk, reads it whole, and replaces it in a prepare
 * step and a finish step through a safe-file writer. Processes that write take turns through an
 * exclusive flock that is polled a bounded number of times. RunningWineServerLock checks candidate
 * wineserver lock files for a POSIX write lock. Read and FinishReplace are the only places that
 * refresh the remembered file state. ChangedOnDisk compares against whichever of them ran last,
 * and Forget, or a failed fstat after a commit, makes the next check report a change.
 */
#include "platform/hive/hivesync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/plainfile.h"
#include "platform/safefile.h"

namespace hv::hive {
namespace {

std::string SystemError(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Times are compared to the nanosecond, so two rewrites within the same second can still tell
// apart where the filesystem records nanoseconds.
bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

TWatchedFile::~TWatchedFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Takes ownership of fd and closes whatever was held before; Hold(-1) only closes.
void TWatchedFile::Hold(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

void TWatchedFile::Forget() { known_ = false; }

// If the file is absent now, it changed only if it was believed to exist. If it exists now but was
// absent before, it appeared. Otherwise a new inode, size or time counts as a change, so a file
// renamed into place by another program is detected even when its size is equal.
bool TWatchedFile::ChangedOnDisk() const {
  if (!known_) return true;
  struct stat st {};
  // Any stat failure, not only ENOENT, is treated as the file being gone.
  if (::stat(path_.c_str(), &st) != 0) return exists_;
  if (!exists_) return true;
  return st.st_dev != stat_.st_dev || st.st_ino != stat_.st_ino || st.st_size != stat_.st_size ||
         !SameTime(st.st_mtim, stat_.st_mtim) || !SameTime(st.st_ctim, stat_.st_ctim);
}

bool TWatchedFile::Read(std::string* text, bool* exists, std::string* error) {
  text->clear();
  // Not blocking, so that a pipe in the file's place is refused, not waited on.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is a known state: the old descriptor is closed and the next check reports a
    // change only once the file appears.
    if (errno == ENOENT) {
      Hold(-1);
      *exists = false;
      exists_ = false;
      known_ = true;
      return true;
    }
    *error = SystemError(path_, errno);
    return false;
  }
  struct stat st {};
  std::string refused;
  // The checks run on the opened descriptor, not the path, so they apply to the very file that is
  // then read.
  if (::fstat(fd, &st) != 0) refused = SystemError(path_, errno);
  else if (!S_ISREG(st.st_mode)) refused = path_ + " is not a plain file";
  else if (static_cast<uint64_t>(st.st_size) > kHiveFileLimit) refused = path_ + " is too large for a registry file";
  if (!refused.empty()) {
    ::close(fd);
    *error = refused;
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  text->reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  while (true) {
    // The loop reads until end of file rather than trusting st_size, and retries reads interrupted
    // by a signal.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      *error = SystemError(path_, err);
      return false;
    }
    if (n == 0) break;
    text->append(buf, static_cast<std::size_t>(n));
  }
  Hold(fd);
  // The stat saved is the one taken before reading, so a write that lands during the read shows up
  // at the next ChangedOnDisk.
  stat_ = st;
  *exists = true;
  exists_ = true;
  known_ = true;
  return true;
}

bool TWatchedFile::Replace(std::string_view content, std::string* error, int* errorNumber) {
  TSafeFileWriter writer;
  // If the prepare step fails, the finish step is skipped by the short-circuit.
  return PrepareReplace(content, &writer, error, errorNumber) && FinishReplace(&writer, error, errorNumber);
}

bool TWatchedFile::PrepareReplace(std::string_view content, TSafeFileWriter* writer, std::string* error,
                                  int* errorNumber) {
  if (!writer->Open(path_) || !writer->Write(content) || !writer->Prepare()) {
    *errorNumber = errno;
    *error = writer->Error();
    writer->Abandon();
    return false;
  }
  return true;
}

bool TWatchedFile::FinishReplace(TSafeFileWriter* writer, std::string* error, int* errorNumber) {
  int fd = -1;
  if (!writer->Commit(&fd)) {
    *errorNumber = errno;
    *error = writer->Error();
    return false;
  }
  // Killed writers (ours, or an older version's "NAME.tmp-XXXXXX") leave
  // their temporary files; the store's lock is held, so none is in use.
  RemoveStaleTemporaries(path_, ".tmp-");
  struct stat st {};
  // The new content is already in place, so this is still success; clearing known_ forces the next
  // access to read the file again.
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    known_ = false;
    return true;  // written; the next access simply reads it again
  }
  Hold(fd);
  stat_ = st;
  exists_ = true;
  known_ = true;
  return true;
}

bool TFolderLock::Acquire(const std::string& lockFile, std::string* error, int* errorNumber) {
  // Any lock already held is dropped first, so calling this twice never holds two descriptors.
  Release();
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // A lock file made by another user (root, say) still locks when read-only.
  if (fd < 0 && errno == EACCES) {
    fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    // Restores EACCES so the report gives the original refusal, not the read-only retry's error.
    if (fd < 0) errno = EACCES;
  }
  if (fd < 0) {
    *errorNumber = errno;
    *error = SystemError(lockFile, errno);
    return false;
  }
  // Writers hold the lock only while they re-read and rewrite one hive.
  for (int attempt = 0; attempt < 2000; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return true;
    }
    // Errors other than contention or interruption end the wait at once.
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  *errorNumber = errno == EWOULDBLOCK ? EWOULDBLOCK : errno;
  *error = errno == EWOULDBLOCK ? lockFile + ": another program kept the registry locked for too long"
                                : SystemError(lockFile, errno);
  ::close(fd);
  return false;
}

void TFolderLock::Release() {
  // The lock is released and the descriptor closed, so calling Release again is harmless.
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

std::string RunningWineServerLock(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return {};
  // Device and inode are written in hex. For example, dev 0x803 and inode 0x1a2b give
  // "server-803-1a2b". Two 16-digit values fit in the 64 bytes.
  char serverDir[64];
  std::snprintf(serverDir, sizeof serverDir, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));

  std::vector<std::string> bases;
  bases.push_back("/tmp/.wine-" + std::to_string(::getuid()));
  // Debian keeps the server folder in a mkdtemp folder named by the prefix's
  // "wineserver" file.
  if (FILE* f = std::fopen((folder + "/wineserver").c_str(), "rbe")) {
    // At most 255 bytes of the name are read; the zeroed buffer keeps the string bounded.
    char name[256] = {};
    const std::size_t n = std::fread(name, 1, sizeof name - 1, f);
    std::fclose(f);
    std::string s(name, n);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    // Only letters, digits, '.', '_' and '-' are allowed, and "." and ".." are refused, so the
    // name cannot lead out of the temporary folder.
    const bool plain = !s.empty() && s != "." && s != ".." &&
                       s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
                           std::string::npos;
    if (plain) {
      bases.push_back("/tmp/" + s);
      const char* tmp = std::getenv("TMPDIR");
      if (tmp && *tmp && std::string(tmp) != "/tmp") bases.push_back(std::string(tmp) + "/" + s);
    }
  }
  for (const std::string& base : bases) {
    const std::string lock = base + "/" + serverDir + "/lock";
    // A missing lock file means no server is using that base.
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    // F_GETLK with length 0 asks whether a write lock could cover the whole file. A result other
    // than F_UNLCK means another process holds one; a read-only descriptor is enough for this
    // query.
    const bool held = ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    if (held) return lock;
  }
  return {};
}

}  // namespace hv::hive
