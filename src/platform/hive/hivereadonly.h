#pragma once
// Keys the user may read but not change, the way HKEY_LOCAL_MACHINE is for a
// normal user on Windows. The store cannot rely on file permissions for this
// (root may write anything, and one file holds a whole hive), so the keys are
// listed in a text file in the store folder, "hivetrimmer-readonly.txt":
//
//   ; comment
//   HKEY_LOCAL_MACHINE\Software\Policies
//
// one key per line in UTF-8, a listed key and everything below it being
// read-only. Wine does not read this file; it only binds this store.
#include <string>
#include <vector>

#include "platform/hive/hivepaths.h"
#include "platform/hive/hivesync.h"

namespace hv::hive {

inline constexpr const char* kReadOnlyListName = "hivetrimmer-readonly.txt";

class TReadOnlyKeys {
 public:
  explicit TReadOnlyKeys(std::string path) : file_(std::move(path)) {}

  // Re-reads the list when it changed on disk. A damaged list fails with
  // "FILE:LINE: reason"; a missing one is empty.
  bool Refresh(std::string* error);
  // The key is listed, or lies below a listed key.
  bool Covers(const TKeyPath& key) const;
  // The listed key that covers `key` and lies above it, if any.
  const TKeyPath* CoveringAncestor(const TKeyPath& key) const;

  // Adds the key, or removes it with every listed key below it, and writes
  // the list (the caller holds the folder lock).
  bool Set(const TKeyPath& key, bool readOnly, std::string* error, int* errorNumber);

 private:
  TWatchedFile file_;
  std::vector<TKeyPath> keys_;
};

}  // namespace hv::hive
