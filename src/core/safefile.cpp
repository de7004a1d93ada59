/*
 * Replaces a file through a temporary made with mkstemp beside the target (the target's name plus
 * six generated characters). Calls go Open, then any number of Writes, then Commit, which flushes,
 * fsyncs, closes and renames the temporary over the target. Every failure passes through Fail,
 * which records the system's reason and calls Abandon to close and unlink the temporary. The
 * destructor abandons anything left uncommitted.
 */
#include "core/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hv {

TSafeFileWriter::~TSafeFileWriter() { Abandon(); }

bool TSafeFileWriter::Fail(const std::string& what) {
  // The reason is formatted before Abandon runs, and Abandon also restores errno.
  error_ = what + ": " + std::strerror(errno);
  Abandon();
  return false;
}

bool TSafeFileWriter::Open(const std::string& target) {
  // Reopening a writer drops any temporary left from an earlier use.
  Abandon();
  error_.clear();
  target_ = target;
  temp_ = target + ".XXXXXX";
  const int fd = ::mkstemp(temp_.data());
  if (fd < 0) {
    // The name is cleared so that Abandon will not unlink a file mkstemp never created.
    temp_.clear();
    return Fail(target);
  }
  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    // umask can only be read by setting it, so it is restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    return Fail(target);
  }
  return true;
}

bool TSafeFileWriter::Write(const void* data, std::size_t size) {
  if (!file_) return false;
  if (size && std::fwrite(data, 1, size, file_) != size) return Fail(target_);
  return true;
}

bool TSafeFileWriter::Commit() {
  if (!file_) return false;
  if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) return Fail(target_);
  const int closed = std::fclose(file_);
  // file_ is cleared before the check, so Fail's Abandon does not close the stream a second time.
  file_ = nullptr;
  if (closed != 0) return Fail(target_);
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) return Fail(target_);
  // After the rename the temporary's name is gone, and clearing it keeps Abandon from unlinking
  // anything.
  temp_.clear();
  return true;
}

void TSafeFileWriter::Abandon() {
  // Saving and restoring errno keeps the caller's error intact through the close and unlink calls.
  const int saved = errno;
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  errno = saved;
}

}  // namespace hv
