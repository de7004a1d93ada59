// Replacing a file on Windows, by the same rules as elsewhere:
// - a symbolic link (or junction) whose target exists is followed, and the
//   file it ends at is replaced; a link to nothing is refused rather than
//   replaced by a plain file;
// - a device (NUL, CON, COM1, a pipe) is written directly as a stream;
// - a plain file gets its new content in a temporary file beside it, which
//   ReplaceFile (keeping the old file's attributes and security) or, for a
//   new file, MoveFileEx puts in its place once complete;
// - when the folder refuses a new file but the file itself may be written,
//   the file is written in place, after checking that the disk has room.
// A writer holds its temporary file open without delete sharing, which is
// what keeps RemoveStaleTemporaries of another process off it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <chrono>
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
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
    default: return EIO;
  }
}

void SetErrnoFromWin32() { errno = ErrnoForWin32(::GetLastError()); }

// A handle as a CRT descriptor, which owns it from then on; -1 (handle
// closed) when that fails.
int Descriptor(HANDLE h) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
  if (fd < 0) ::CloseHandle(h);
  return fd;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const DWORD chunk = data.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(data.size());
    DWORD written = 0;
    if (!::WriteFile(HandleOf(fd), data.data(), chunk, &written, nullptr)) {
      SetErrnoFromWin32();
      return false;
    }
    data.remove_prefix(written);
  }
  return true;
}

// The path a link ends at, from the open file itself, without the "\\?\"
// that GetFinalPathNameByHandle puts in front.
bool FinalPath(const std::string& path, std::string* final) {
  const HANDLE h =
      ::CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // A link whose target is missing ends here too: replacing it would
    // turn it into a plain file, which is not what the user has.
    SetErrnoFromWin32();
    return false;
  }
  std::string out(MAX_PATH + 1, '\0');
  DWORD n = ::GetFinalPathNameByHandleA(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
  if (n >= out.size()) {
    out.assign(n + 1, '\0');
    n = ::GetFinalPathNameByHandleA(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
  }
  ::CloseHandle(h);
  if (n == 0 || n >= out.size()) {
    SetErrnoFromWin32();
    return false;
  }
  out.resize(n);
  if (out.starts_with("\\\\?\\UNC\\")) {
    out = "\\\\" + out.substr(8);
  } else if (out.starts_with("\\\\?\\")) {
    out = out.substr(4);
  }
  *final = std::move(out);
  return true;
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
    if (ours && !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      ::DeleteFileA(JoinPath(folder, name).c_str());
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

  const DWORD attributes = ::GetFileAttributesA(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !FinalPath(target, &target_)) return Fail(target);
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = EISDIR;
    return Fail(target);
  }

  // Devices have no attributes to speak of; what the open handle is tells.
  HANDLE existing = ::CreateFileA(target_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (existing != INVALID_HANDLE_VALUE && ::GetFileType(existing) != FILE_TYPE_DISK) {
    fd_ = Descriptor(existing);
    if (fd_ < 0) return Fail(target);
    mode_ = TMode::Stream;
    return true;
  }

  HANDLE temp = INVALID_HANDLE_VALUE;
  DWORD why = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 100 && temp == INVALID_HANDLE_VALUE; ++attempt) {
    temp_ = TemporaryNamePrefix(target_) + RandomPart();
    temp = ::CreateFileA(temp_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (temp == INVALID_HANDLE_VALUE) why = ::GetLastError();
    if (why != ERROR_FILE_EXISTS && why != ERROR_ALREADY_EXISTS) break;
  }
  if (temp == INVALID_HANDLE_VALUE) {
    temp_.clear();
    // A folder we may not write can still hold a file we may write.
    if (why == ERROR_ACCESS_DENIED && existing != INVALID_HANDLE_VALUE) {
      fd_ = Descriptor(existing);
      if (fd_ < 0) return Fail(target);
      mode_ = TMode::InPlace;
      return true;
    }
    if (existing != INVALID_HANDLE_VALUE) ::CloseHandle(existing);
    errno = ErrnoForWin32(why);
    return Fail(target);
  }
  if (existing != INVALID_HANDLE_VALUE) ::CloseHandle(existing);
  fd_ = Descriptor(temp);
  if (fd_ < 0) return Fail(target);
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
  // In place, nothing is written before the whole content is known.
  if (mode_ != TMode::InPlace && pending_.size() >= kFlushAt && !Flush()) return Fail(target_);
  return true;
}

bool TSafeFileWriter::Prepare() {
  if (mode_ == TMode::Closed) return false;
  if (mode_ != TMode::Replace) return true;
  if (!Flush()) return Fail(target_);
  if (!::FlushFileBuffers(HandleOf(fd_))) {
    SetErrnoFromWin32();
    return Fail(target_);
  }
  return true;
}

bool TSafeFileWriter::Commit(int* keptFd) {
  // Nothing is kept open on Windows: an open handle would stop the next
  // replacement of the file.
  if (keptFd) *keptFd = -1;
  switch (mode_) {
    case TMode::Closed:
      return false;
    case TMode::Stream: {
      if (!Flush()) return Fail(target_);
      const bool closed = ::_close(fd_) == 0;
      fd_ = -1;
      if (!closed) return Fail(target_);
      break;
    }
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

bool TSafeFileWriter::CommitReplace(int*) {
  if (!Prepare()) return false;
  const bool closed = ::_close(fd_) == 0;
  fd_ = -1;
  if (!closed) return Fail(target_);
  // The flags a user sets on a file stay with it (ReplaceFile on Windows
  // keeps them itself; Wine's does not).
  const DWORD old = ::GetFileAttributesA(target_.c_str());
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (old != INVALID_FILE_ATTRIBUTES && (old & kKept)) ::SetFileAttributesA(temp_.c_str(), old & kKept);
  // A reader that has the target open for a moment blocks the replacement;
  // wait for it a little, as a reader never holds it long.
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 200; ++attempt) {
    const bool there = ::GetFileAttributesA(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
    // ReplaceFile keeps what the old file had beyond its bytes (attributes,
    // security, creation time); a new file has nothing to keep.
    const bool done = there ? ::ReplaceFileA(target_.c_str(), temp_.c_str(), nullptr,
                                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                            : ::MoveFileExA(temp_.c_str(), target_.c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (done) {
      error = ERROR_SUCCESS;
      break;
    }
    error = ::GetLastError();
    // ReplaceFile refuses some targets MoveFileEx still replaces (a file on
    // a file system without the attributes it copies).
    if (there && error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION &&
        error != ERROR_UNABLE_TO_REMOVE_REPLACED && error != ERROR_ACCESS_DENIED &&
        ::MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = ERROR_SUCCESS;
      break;
    }
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION &&
        error != ERROR_UNABLE_TO_REMOVE_REPLACED)
      break;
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

bool TSafeFileWriter::CommitInPlace() {
  const HANDLE h = HandleOf(fd_);
  LARGE_INTEGER old{};
  if (!::GetFileSizeEx(h, &old)) {
    SetErrnoFromWin32();
    return Fail(target_);
  }
  const auto size = static_cast<unsigned long long>(pending_.size());
  ULARGE_INTEGER room{};
  // Truncating first and then running out of room would lose the old content.
  if (size > static_cast<unsigned long long>(old.QuadPart) &&
      ::GetDiskFreeSpaceExA(FolderOf(target_).c_str(), &room, nullptr, nullptr) &&
      room.QuadPart < size - static_cast<unsigned long long>(old.QuadPart)) {
    errno = ENOSPC;
    return Fail(target_);
  }
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(h, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(h)) {
    SetErrnoFromWin32();
    return Fail(target_);
  }
  if (!Flush()) return Fail(target_);
  if (!::FlushFileBuffers(h)) {
    SetErrnoFromWin32();
    return Fail(target_);
  }
  const bool closed = ::_close(fd_) == 0;
  fd_ = -1;
  if (!closed) return Fail(target_);
  return true;
}

void TSafeFileWriter::Abandon() {
  const int saved = errno;
  if (fd_ >= 0) {
    ::_close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::DeleteFileA(temp_.c_str());
    temp_.clear();
  }
  pending_.clear();
  mode_ = TMode::Closed;
  errno = saved;
}

}  // namespace hv
