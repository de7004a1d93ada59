#pragma once
// Keeping the store's files consistent between several processes:
// - TWatchedFile notices when a file on disk is no longer the one we read
//   (other inode, size, modification or change time) and replaces files
//   atomically (temporary file in the same folder, fsync, rename), so a
//   reader always sees a whole file.
// - TFolderLock is the store's writer lock: an exclusive flock on a lock file
//   in the store folder, held from re-reading a hive to renaming its new file.
// - RunningWineServerLock finds a running Wine that has the folder open as
//   its prefix.
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/safefile.h"

namespace hv::hive {

class TWatchedFile {
 public:
  explicit TWatchedFile(std::string path) : path_(std::move(path)) {}
  ~TWatchedFile();
  TWatchedFile(const TWatchedFile&) = delete;
  TWatchedFile& operator=(const TWatchedFile&) = delete;

  const std::string& Path() const { return path_; }
  // True until the first Read, and whenever the file on disk differs from
  // the one last read or written (or appeared, or vanished).
  bool ChangedOnDisk() const;
  // The whole file; a missing file gives *exists = false and success.
  bool Read(std::string* text, bool* exists, std::string* error);
  // Replaces the file's content atomically; keeps the mode (and, for root,
  // the owner) of the file it replaces. *errorNumber is the errno of a failure.
  bool Replace(std::string_view content, std::string* error, int* errorNumber);
  // Replace in two steps, for hives that change together: the new content
  // is written and synced beside the file first, and put in place later
  // (or abandoned with the writer).
  bool PrepareReplace(std::string_view content, TSafeFileWriter* writer, std::string* error, int* errorNumber);
  bool FinishReplace(TSafeFileWriter* writer, std::string* error, int* errorNumber);
  // Makes the next ChangedOnDisk() true (after a failed or abandoned change).
  void Forget();

 private:
  void Hold(int fd);

  std::string path_;
  // The file last read or written stays open: its inode number cannot be
  // reused by another file while we compare against it.
  int fd_ = -1;
  bool known_ = false;
  bool exists_ = false;
#ifdef _WIN32
  // Windows cannot replace a file another handle holds open, so the file
  // is not kept open there; it is recognised by its volume, file index,
  // size and write time instead.
  struct TStamp {
    unsigned long long volume = 0, index = 0, size = 0, written = 0;
    bool operator==(const TStamp&) const = default;
  } stamp_;
#else
  struct stat stat_ {};
#endif
};

class TFolderLock {
 public:
  TFolderLock() = default;
  ~TFolderLock() { Release(); }
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;
  // Waits (up to about ten seconds) for the exclusive lock on lockFile.
  bool Acquire(const std::string& lockFile, std::string* error, int* errorNumber);
  void Release();

 private:
  int fd_ = -1;
};

// The lock file of a wineserver that is running on the prefix `folder`, or
// empty when none is. A wineserver holds a POSIX write lock on
// <server dir>/lock, where the server dir is server-<dev>-<inode> (of the
// prefix, in hex) below /tmp/.wine-<uid>/, or below /tmp/<name>/ where the
// prefix's file "wineserver" holds <name> (Debian's packaging).
std::string RunningWineServerLock(const std::string& folder);

}  // namespace hv::hive
