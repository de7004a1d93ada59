// Replacing a file on Windows: the new content goes into a temporary file
// beside the target, which MoveFileEx then puts in its place (write-through),
// so a reader sees either the old or the new file. Windows has no symbolic
// links the program needs to follow here, nor devices in a folder; a file
// whose folder refuses new files is not written in place either (Windows
// answers with a sharing or access error, reported as such).
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <thread>

#include "platform/safefile.h"

namespace hv {
namespace {

constexpr std::string_view kTempMarker = ".hvtmp-";
constexpr std::size_t kRandomPart = 6;
constexpr std::size_t kFlushAt = 1 << 16;
constexpr std::size_t kNameMax = 255;

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return folder.back() == '/' || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const unsigned chunk = data.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(data.size());
    const int n = ::_write(fd, data.data(), chunk);
    if (n < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string RandomPart() {
  static thread_local std::mt19937 gen{std::random_device{}() ^ static_cast<unsigned>(::GetCurrentProcessId())};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uniform_int_distribution<int> pick(0, sizeof kChars - 2);
  std::string s(kRandomPart, '\0');
  for (char& c : s) c = kChars[pick(gen)];
  return s;
}

int ErrnoForWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

}  // namespace

std::string TemporaryNamePrefix(const std::string& target) {
  std::string name = NameOf(target);
  const std::size_t room = kNameMax - kTempMarker.size() - kRandomPart;
  if (name.size() > room) name.resize(room);
  return JoinPath(FolderOf(target), name + std::string(kTempMarker));
}

void RemoveStaleTemporaries(const std::string& target, std::string_view olderPrefix) {
  const std::string folder = FolderOf(target);
  std::string prefixes[2] = {NameOf(TemporaryNamePrefix(target)), {}};
  if (!olderPrefix.empty()) prefixes[1] = NameOf(target) + std::string(olderPrefix);
  WIN32_FIND_DATAA found{};
  const HANDLE search = ::FindFirstFileA(JoinPath(folder, "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    bool ours = false;
    for (const std::string& prefix : prefixes)
      ours = ours || (!prefix.empty() && name.size() == prefix.size() + kRandomPart && name.starts_with(prefix));
    // A writer still at work holds its file open without delete sharing,
    // so deleting it fails and it stays.
    if (ours && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileA(JoinPath(folder, name).c_str());
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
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
  target_ = target;
  const DWORD attributes = ::GetFileAttributesA(target_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = EISDIR;
    return Fail(target);
  }
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = TemporaryNamePrefix(target_) + RandomPart();
    fd_ = ::_open(temp_.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    return Fail(target);
  }
  mode_ = TMode::Replace;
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
  if (pending_.size() >= kFlushAt && !Flush()) return Fail(target_);
  return true;
}

bool TSafeFileWriter::Commit(int* keptFd) {
  if (keptFd) *keptFd = -1;
  if (mode_ != TMode::Replace) return false;
  if (!CommitReplace(keptFd)) return false;
  mode_ = TMode::Closed;
  return true;
}

bool TSafeFileWriter::CommitReplace(int*) {
  if (!Flush() || ::_commit(fd_) != 0) return Fail(target_);
  const bool closed = ::_close(fd_) == 0;
  fd_ = -1;
  if (!closed) return Fail(target_);
  // A reader that has the target open for a moment blocks the move; wait
  // for it a little, as a reader never holds it long.
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (::MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = ERROR_SUCCESS;
      break;
    }
    error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (error != ERROR_SUCCESS) {
    errno = ErrnoForWin32(error);
    return Fail(target_);
  }
  temp_.clear();
  RemoveStaleTemporaries(target_);
  return true;
}

bool TSafeFileWriter::CommitInPlace() { return false; }

void TSafeFileWriter::Abandon() {
  const int saved = errno;
  if (fd_ >= 0) {
    ::_close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::_unlink(temp_.c_str());
    temp_.clear();
  }
  pending_.clear();
  mode_ = TMode::Closed;
  errno = saved;
}

}  // namespace hv
