#pragma once
// The hive store behind THiveStore: the hives in memory, the handles, and
// the steps every call goes through (see hivestore.h for the behaviour).
//
// Handles name their key by hive and path, not by pointer, so they survive a
// hive being re-read after another program changed it; a key deleted (here
// or by another program) makes its handles fail with kERROR_KEY_DELETED.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/hive/hivefile.h"
#include "platform/hive/hivepaths.h"
#include "platform/hive/hivereadonly.h"
#include "platform/hive/hivesync.h"
#include "platform/hivestore.h"

namespace hv::hive {

class THiveStoreImpl final : public THiveStore {
 public:
  explicit THiveStoreImpl(std::string folder);
  // Creates what is missing and reads every hive.
  bool Open(std::string* error);

  long OpenKey(RegHandle parent, std::string_view subKey, uint32_t access, RegHandle* result) override;
  long CreateKey(RegHandle parent, std::string_view subKey, uint32_t access, RegHandle* result,
                 bool* created) override;
  long CloseKey(RegHandle key) override;
  long DeleteKey(RegHandle parent, std::string_view subKey) override;
  long DeleteValue(RegHandle key, std::string_view name) override;
  long QueryInfoKey(RegHandle key, RegKeyInfo* info) override;
  long EnumKey(RegHandle key, uint32_t index, std::string* name) override;
  long EnumValue(RegHandle key, uint32_t index, std::string* name) override;
  long QueryValue(RegHandle key, std::string_view name, uint32_t* type, std::string* data,
                  uint32_t* size) override;
  long SetValue(RegHandle key, std::string_view name, uint32_t type, std::string_view data) override;
  long FlushKey(RegHandle key) override;

  long OpenKeyW(RegHandle parent, std::u16string_view subKey, uint32_t access, RegHandle* result) override;
  long CreateKeyW(RegHandle parent, std::u16string_view subKey, uint32_t access, RegHandle* result,
                  bool* created) override;
  long DeleteKeyW(RegHandle parent, std::u16string_view subKey) override;
  long DeleteValueW(RegHandle key, std::u16string_view name) override;
  long EnumKeyW(RegHandle key, uint32_t index, std::u16string* name) override;
  long EnumValueW(RegHandle key, uint32_t index, std::u16string* name) override;
  long QueryValueW(RegHandle key, std::u16string_view name, uint32_t* type, std::string* data,
                   uint32_t* size) override;
  long SetValueW(RegHandle key, std::u16string_view name, uint32_t type, std::string_view data) override;

  const std::string& Folder() const override { return folder_; }
  const std::string& LastError() const override { return lastError_; }
  long SetKeyReadOnly(RegHandle root, std::string_view subKey, bool readOnly) override;
  long IsKeyReadOnly(RegHandle root, std::string_view subKey, bool* readOnly) override;
  std::string RunningWineLock() const override;
  long CheckChange(RegHandle root, std::u16string_view subKey) override;
  long BeginTransaction() override;
  long CommitTransaction() override;
  void AbortTransaction() override;

 private:
  struct TSlot {
    std::unique_ptr<TWatchedFile> file;  // none for HKEY_DYN_DATA
    THiveDocument doc;
    uint64_t generation = 1;  // changes whenever key pointers may have gone
    uint64_t checkedInCall = 0;
  };
  struct THandle {
    TKeyPath key;
    uint32_t access = 0;
    // A predefined root (or a handle opened on one): it always exists; when
    // its key is missing from the file it reads as empty and is created by
    // the first change made through it.
    bool root = false;
    bool deleted = false;
    THiveKey* node = nullptr;
    uint64_t generation = 0;
  };
  // One write: the store lock, taken after checking that Wine is not running.
  struct TWrite {
    TFolderLock lock;
  };

  // Every call starts here: clears the last error and makes each hive be
  // checked against its file again.
  void BeginCall();
  long Fail(long code, std::string message);
  long FailFileError(long fallback, const std::string& message, int errorNumber);

  std::string HivePath(int hive) const;
  THiveDocument NewHive(int hive) const;
  long EnsureHive(int hive);
  THiveKey* FindKey(const TKeyPath& key);
  // The handle's entry and its key (null for HKEY_USERS itself and for a
  // root whose key is missing).
  long Locate(RegHandle h, THandle** entry, THiveKey** node);
  // Follows names (and symbolic links) from a key as far as they exist.
  long Walk(TKeyPath base, THiveKey* node, const std::vector<std::u16string>& names, int depth, TKeyPath* loc,
            THiveKey** at, std::size_t* consumed);
  long FindValueOf(RegHandle key, std::u16string_view name, const THiveValue** value);
  long FollowLink(const THiveKey* link, int depth, TKeyPath* loc, THiveKey** at);
  // Where names lead from a handle: the existing part resolved, the rest
  // appended as given.
  // *rest is empty when the whole path exists.
  long ResolveFrom(const THandle& entry, THiveKey* node, const std::vector<std::u16string>& names, TKeyPath* loc,
                   THiveKey** at, std::vector<std::u16string>* rest);

  long BeginWrite(int hive, TWrite* write);
  long CheckWritable(const TKeyPath& key, bool create);
  long ReadOnlyState(const TKeyPath& key, bool* readOnly);
  long Commit(int hive);
  RegHandle NewHandle(const TKeyPath& key, uint32_t access, bool root, THiveKey* node);
  long OpenLocated(const TKeyPath& key, THiveKey* node, bool root, uint32_t access, RegHandle* result);
  // Creates rest below `at` (at `loc`); the caller holds the write.
  long CreateBelow(TKeyPath loc, THiveKey* at, const std::vector<std::u16string>& rest, TKeyPath* created,
                   THiveKey** node);
  long PredefinedPath(RegHandle root, std::u16string_view subKey, TKeyPath* key);
  // Drops every change made in memory to the hives a transaction touched.
  void DropChanges();
  std::string WineRunningMessage(const std::string& lock) const;

  std::string folder_;
  std::string lockPath_;
  std::string lastError_;
  std::string newArch_ = "win64";
  std::array<TSlot, kHiveCount> slots_;
  std::unordered_map<RegHandle, THandle> handles_;
  RegHandle nextHandle_ = 0x1000;
  uint64_t call_ = 0;
  uint64_t usersTime_ = 0;
  TReadOnlyKeys readOnly_;
  // A transaction holds the lock from its start to its end; the hives it
  // changed are written at its end.
  bool inTransaction_ = false;
  TFolderLock transactionLock_;
  std::array<bool, kHiveCount> dirty_{};
};

}  // namespace hv::hive
