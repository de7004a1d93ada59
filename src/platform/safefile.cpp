#include "platform/safefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>

namespace hv {
namespace {

constexpr std::string_view kTempMarker = ".hvtmp-";
constexpr std::size_t kRandomPart = 6;  // mkstemp's XXXXXX
constexpr std::size_t kFlushAt = 1 << 16;
constexpr int kMaxLinks = 40;  // as the kernel's own limit on a chain of links

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// A write beyond the file size limit then fails with EFBIG instead of
// ending the program without a word.
void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file a chain of symbolic links ends at (possibly not there yet).
bool FollowLinks(const std::string& path, std::string* target) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = current;
      return true;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n < 0) return false;
    link.resize(static_cast<std::size_t>(n));
    current = link.front() == '/' ? link : JoinPath(FolderOf(current), link);
  }
  errno = ELOOP;
  return false;
}

// Keeps the permissions (and, for root, the owner) of the file replaced; a
// new file gets the usual ones.
bool TakeOverAttributes(int fd, const std::string& target) {
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
    if (::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0)) return ::fchown(fd, old.st_uid, old.st_gid) == 0;
    return true;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return ::fchmod(fd, 0666 & ~mask) == 0;
}

}  // namespace

std::string TemporaryNamePrefix(const std::string& target) {
  std::string name = NameOf(target);
  const std::size_t room = NAME_MAX - kTempMarker.size() - kRandomPart;
  if (name.size() > room) name.resize(room);
  return JoinPath(FolderOf(target), name + std::string(kTempMarker));
}

void RemoveStaleTemporaries(const std::string& target, std::string_view olderPrefix) {
  const std::string folder = FolderOf(target);
  std::string prefixes[2] = {NameOf(TemporaryNamePrefix(target)), {}};
  if (!olderPrefix.empty()) prefixes[1] = NameOf(target) + std::string(olderPrefix);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    bool ours = false;
    for (const std::string& prefix : prefixes)
      ours = ours || (!prefix.empty() && name.size() == prefix.size() + kRandomPart && name.starts_with(prefix));
    if (!ours) continue;
    const std::string path = JoinPath(folder, name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // A writer holds its temporary file locked until it is renamed.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

TSafeFileWriter::~TSafeFileWriter() { Abandon(); }

bool TSafeFileWriter::Fail(const std::string& what) {
  error_ = what + ": " + std::strerror(errno);
  Abandon();
  return false;
}

bool TSafeFileWriter::Open(const std::string& target) {
  Abandon();
  error_.clear();
  IgnoreFileSizeSignal();
  if (!FollowLinks(target, &target_)) return Fail(target);

  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return Fail(target);
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe takes the bytes as they come; replacing it with a
    // plain file would destroy it.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return Fail(target);
    mode_ = TMode::Stream;
    return true;
  }

  temp_ = TemporaryNamePrefix(target_) + "XXXXXX";
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    temp_.clear();
    // A folder we may not write can still hold a file we may write.
    if ((errno == EACCES || errno == EPERM) && exists && ::access(target_.c_str(), W_OK) == 0) {
      fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd_ < 0) return Fail(target);
      mode_ = TMode::InPlace;
      return true;
    }
    return Fail(target);
  }
  mode_ = TMode::Replace;
  // Marks the temporary file as in use for RemoveStaleTemporaries.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  if (!TakeOverAttributes(fd_, target_)) return Fail(target);
  return true;
}

bool TSafeFileWriter::Flush() {
  if (!WriteAll(fd_, pending_)) return false;
  pending_.clear();
  return true;
}

bool TSafeFileWriter::Write(const void* data, std::size_t size) {
  if (mode_ == TMode::Closed) return false;
  pending_.append(static_cast<const char*>(data), size);
  // In place, nothing is written before the whole content is known.
  if (mode_ != TMode::InPlace && pending_.size() >= kFlushAt && !Flush()) return Fail(target_);
  return true;
}

bool TSafeFileWriter::Prepare() {
  if (mode_ == TMode::Closed) return false;
  if (mode_ != TMode::Replace) return true;
  if (!Flush() || ::fsync(fd_) != 0) return Fail(target_);
  return true;
}

bool TSafeFileWriter::Commit(int* keptFd) {
  if (keptFd) *keptFd = -1;
  bool ok = false;
  switch (mode_) {
    case TMode::Closed:
      return false;
    case TMode::Stream:
      if (!Flush()) return Fail(target_);
      ok = ::close(fd_) == 0 || errno == EINTR;
      fd_ = -1;
      if (!ok) return Fail(target_);
      break;
    case TMode::InPlace:
      if (!CommitInPlace()) return false;
      break;
    case TMode::Replace:
      if (!CommitReplace(keptFd)) return false;
      break;
  }
  mode_ = TMode::Closed;
  return true;
}

bool TSafeFileWriter::CommitReplace(int* keptFd) {
  if (!Flush() || ::fsync(fd_) != 0) return Fail(target_);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return Fail(target_);
  temp_.clear();
  // The rename itself is made durable too.
  const int dirFd = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  if (keptFd) {
    *keptFd = fd_;
  } else {
    ::close(fd_);
  }
  fd_ = -1;
  RemoveStaleTemporaries(target_);
  return true;
}

bool TSafeFileWriter::CommitInPlace() {
  struct stat st {};
  struct statvfs fs {};
  if (::fstat(fd_, &st) != 0) return Fail(target_);
  const auto size = static_cast<unsigned long long>(pending_.size());
  const auto old = static_cast<unsigned long long>(st.st_size);
  // Truncating first and then running out of room would lose the old content.
  if (size > old && ::fstatvfs(fd_, &fs) == 0 &&
      static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < size - old) {
    errno = ENOSPC;
    return Fail(target_);
  }
  if (::ftruncate(fd_, 0) != 0 || !Flush() || ::fsync(fd_) != 0) return Fail(target_);
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!closed) return Fail(target_);
  return true;
}

void TSafeFileWriter::Abandon() {
  const int saved = errno;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  pending_.clear();
  mode_ = TMode::Closed;
  errno = saved;
}

}  // namespace hv
