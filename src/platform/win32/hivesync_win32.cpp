// The store's file watching and writer lock on Windows: a file is known by
// its volume, file index, size and write time; the writer lock is a
// LockFileEx lock on the lock file. A running Wine server is a Linux
// matter: a Windows program cannot see one, so none is ever reported.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/hive/hivesync.h"
#include "platform/plainfile.h"
#include "platform/safefile.h"

namespace hv::hive {
namespace {

std::string SystemError(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// The stamp of the file at path; false when there is none.
template <typename TStamp>
bool StampOf(const std::string& path, TStamp* stamp) {
  // The file is opened only to read its attributes and shares everything, so taking a stamp
  // neither blocks a writer nor is blocked by one; backup semantics let a folder be opened as
  // well.
  const HANDLE h = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = ::GetFileInformationByHandle(h, &info);
  ::CloseHandle(h);
  if (!ok) return false;
  stamp->volume = info.dwVolumeSerialNumber;
  // Each 64-bit field puts the high half 32 bits above the low half; for example, high 1 and low 5
  // give 4294967301. Volume and index stay with the file across renames, so a replacement by
  // rename gives a new index.
  stamp->index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp->size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp->written = (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                   info.ftLastWriteTime.dwLowDateTime;
  return true;
}

}  // namespace

TWatchedFile::~TWatchedFile() = default;

void TWatchedFile::Hold(int) {}

// With known_ false, the next ChangedOnDisk reports a change and so forces a read.
void TWatchedFile::Forget() { known_ = false; }

bool TWatchedFile::ChangedOnDisk() const {
  if (!known_) return true;
  TStamp now;
  // A file that cannot be stamped now counts as a change only if it existed at the last read;
  // missing then and missing now is no change.
  if (!StampOf(path_, &now)) return exists_;
  if (!exists_) return true;
  return !(now == stamp_);
}

bool TWatchedFile::Read(std::string* text, bool* exists, std::string* error) {
  text->clear();
  // The stamp before reading: a change while we read makes the next check
  // see a difference and read again.
  TStamp before;
  const bool there = StampOf(path_, &before);
  int errorNumber = 0;
  if (!ReadPlainFile(path_, kHiveFileLimit, text, error, &errorNumber)) {
    // A missing file is a successful read of nothing, remembered as known, so checks stay quiet
    // until the file appears.
    if (errorNumber == ENOENT) {
      *exists = false;
      exists_ = false;
      known_ = true;
      error->clear();
      return true;
    }
    if (errorNumber == EFBIG) *error = path_ + " is too large for a registry file";
    return false;
  }
  stamp_ = there ? before : TStamp{};
  *exists = true;
  exists_ = true;
  // Without a stamp from before the read, known_ stays false and the next check reads again.
  known_ = there;
  return true;
}

bool TWatchedFile::Replace(std::string_view content, std::string* error, int* errorNumber) {
  TSafeFileWriter writer;
  // FinishReplace runs only when PrepareReplace succeeded, both on this one local writer.
  return PrepareReplace(content, &writer, error, errorNumber) && FinishReplace(&writer, error, errorNumber);
}

bool TWatchedFile::PrepareReplace(std::string_view content, TSafeFileWriter* writer, std::string* error,
                                  int* errorNumber) {
  if (!writer->Open(path_) || !writer->Write(content) || !writer->Prepare()) {
    *errorNumber = errno;
    *error = writer->Error();
    // Abandon closes and deletes the temporary file; errno was captured before it.
    writer->Abandon();
    return false;
  }
  return true;
}

bool TWatchedFile::FinishReplace(TSafeFileWriter* writer, std::string* error, int* errorNumber) {
  if (!writer->Commit()) {
    *errorNumber = errno;
    *error = writer->Error();
    return false;
  }
  // After the rename, leftover temporaries under the writer's prefix or the older ".tmp-" names
  // are cleared. The file is then stamped anew, so this process's own write is not seen as a
  // change.
  RemoveStaleTemporaries(path_, ".tmp-");
  exists_ = true;
  known_ = StampOf(path_, &stamp_);
  return true;
}

bool TFolderLock::Acquire(const std::string& lockFile, std::string* error, int* errorNumber) {
  // Any lock already held is dropped first, so acquiring twice does not leak a descriptor.
  Release();
  int fd = ::_open(lockFile.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  // A lock file that may only be read can still be opened for reading and locked.
  if (fd < 0 && errno == EACCES) fd = ::_open(lockFile.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    *errorNumber = errno;
    *error = SystemError(lockFile, errno);
    return false;
  }
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  // 2000 tries, 5 ms apart, wait about ten seconds before reporting EWOULDBLOCK.
  for (int attempt = 0; attempt < 2000; ++attempt) {
    OVERLAPPED at{};
    // Byte 0 is locked exclusively and without blocking, so this loop alone decides how long to
    // wait.
    if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      fd_ = fd;
      return true;
    }
    const DWORD why = ::GetLastError();
    // Any error other than contention fails at once.
    if (why != ERROR_LOCK_VIOLATION && why != ERROR_IO_PENDING) {
      ::_close(fd);
      *errorNumber = EIO;
      *error = lockFile + ": cannot lock (Windows error " + std::to_string(why) + ")";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::_close(fd);
  *errorNumber = EWOULDBLOCK;
  *error = lockFile + ": another program kept the registry locked for too long";
  return false;
}

void TFolderLock::Release() {
  // An fd_ of -1 means no lock is held, so Release may be called any number of times.
  if (fd_ < 0) return;
  OVERLAPPED at{};
  ::UnlockFileEx(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)), 0, 1, 0, &at);
  ::_close(fd_);
  fd_ = -1;
}

// Always empty: no Wine server is reported here.
std::string RunningWineServerLock(const std::string&) { return {}; }

}  // namespace hv::hive
