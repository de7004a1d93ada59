// The Win32 registry calls of the hive store, with their result codes.
#include <algorithm>

#include "platform/codepage.h"
#include "platform/hive/hivestoreimpl.h"
#include "platform/hive/hivetext.h"

namespace hv::hive {
namespace {

// Win32 access-mask bits, used below to expand generic rights and to strip the flags that a handle
// does not keep.
constexpr uint32_t kDELETE = 0x00010000;
constexpr uint32_t kWRITE_DAC = 0x00040000;
constexpr uint32_t kWRITE_OWNER = 0x00080000;
constexpr uint32_t kMAXIMUM_ALLOWED = 0x02000000;
constexpr uint32_t kGENERIC_ALL = 0x10000000;
constexpr uint32_t kGENERIC_EXECUTE = 0x20000000;
constexpr uint32_t kGENERIC_WRITE = 0x40000000;
constexpr uint32_t kGENERIC_READ = 0x80000000;
constexpr uint32_t kKEY_WOW64_64KEY = 0x0100;
constexpr uint32_t kKEY_WOW64_32KEY = 0x0200;
// Rights that change a key; a read-only key grants none of them.
constexpr uint32_t kWriteRights =
    kKEY_SET_VALUE | kKEY_CREATE_SUB_KEY | kKEY_CREATE_LINK | kDELETE | kWRITE_DAC | kWRITE_OWNER;

// Win32 limits in UTF-16 units. CreateKeyW and SetValueW refuse longer names with
// ERROR_INVALID_PARAMETER.
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxValueNameLength = 16383;

// Generic rights as keys understand them; the WOW64 view bits choose no
// view here (the store has one).
uint32_t MapAccess(uint32_t access) {
  // Generic bits are expanded to key rights and then removed, together with MAXIMUM_ALLOWED and
  // the WOW64 bits, so a handle stores only key rights. For example, GENERIC_READ |
  // KEY_WOW64_64KEY (0x80000100) becomes just kKEY_READ.
  if (access & kGENERIC_READ) access |= kKEY_READ;
  if (access & kGENERIC_WRITE) access |= kKEY_WRITE;
  if (access & kGENERIC_EXECUTE) access |= kKEY_READ;
  if (access & kGENERIC_ALL) access |= kKEY_ALL_ACCESS;
  return access & ~(kGENERIC_READ | kGENERIC_WRITE | kGENERIC_EXECUTE | kGENERIC_ALL | kMAXIMUM_ALLOWED |
                    kKEY_WOW64_64KEY | kKEY_WOW64_32KEY);
}

// Names reach us as C strings in the Win32 calls: they end at a NUL.
std::u16string Wide(std::string_view ansi) {
  // The name is cut at the first NUL before it is converted, so "Soft\0ware" names "Soft".
  const std::size_t nul = ansi.find('\0');
  if (nul != std::string_view::npos) ansi = ansi.substr(0, nul);
  return AnsiToUtf16(ansi);
}
std::u16string_view UpToNul(std::u16string_view name) {
  const std::size_t nul = name.find(u'\0');
  return nul == std::u16string_view::npos ? name : name.substr(0, nul);
}

bool IsStringType(uint32_t type) { return type == kREG_SZ || type == kREG_EXPAND_SZ || type == kREG_MULTI_SZ; }

// Data as RegQueryValueExA returns it: string types in the ANSI code page.
std::string AnsiData(const THiveValue& v) {
  // Non-string data passes through as stored. String data is held as UTF-16 bytes and is converted
  // back to the ANSI code page.
  if (!IsStringType(v.type)) return v.data;
  return Utf16ToAnsi(BytesToUtf16(v.data));
}

}  // namespace

long THiveStoreImpl::OpenLocated(const TKeyPath& key, THiveKey* node, bool root, uint32_t access,
                                 RegHandle* result) {
  // Write rights or MAXIMUM_ALLOWED consult the read-only list and the file permissions first.
  // MAXIMUM_ALLOWED alone on a read-only key still opens, with read rights and the error text
  // cleared. MAXIMUM_ALLOWED on a writable key grants every key right. Any other refusal, such as
  // a write right on a read-only key, ends the open.
  uint32_t granted = MapAccess(access);
  if ((granted & kWriteRights) || (access & kMAXIMUM_ALLOWED)) {
    const long r = CheckWritable(key, false);
    if (r == kERROR_ACCESS_DENIED && (access & kMAXIMUM_ALLOWED) && !(granted & kWriteRights)) {
      granted |= kKEY_READ;
      lastError_.clear();
    } else if (r) {
      return r;
    } else if (access & kMAXIMUM_ALLOWED) {
      granted |= kKEY_ALL_ACCESS;
    }
  }
  *result = NewHandle(key, granted, root, node);
  return kERROR_SUCCESS;
}

long THiveStoreImpl::OpenKey(RegHandle parent, std::string_view subKey, uint32_t access, RegHandle* result) {
  return OpenKeyW(parent, Wide(subKey), access, result);
}

long THiveStoreImpl::OpenKeyW(RegHandle parent, std::u16string_view subKey, uint32_t access, RegHandle* result) {
  // Each call bumps the call counter so that hives changed on disk are read again, and it clears
  // the last error text.
  BeginCall();
  if (!result) return Fail(kERROR_INVALID_PARAMETER, "no place for the handle");
  *result = 0;
  std::vector<std::u16string> names;
  // An empty path gives no names; repeated and trailing separators are dropped.
  if (!SplitKeyPath(UpToNul(subKey), &names)) return Fail(kERROR_BAD_PATHNAME, "a key path may not start with \"\\\"");
  THandle* entry = nullptr;
  THiveKey* node = nullptr;
  if (long r = Locate(parent, &entry, &node)) return r;
  // With no subkey, the call makes a new handle to the parent's own key with the access asked for
  // now, and it keeps the parent's root flag.
  if (names.empty()) return OpenLocated(entry->key, node, entry->root, access, result);
  TKeyPath loc;
  THiveKey* at = nullptr;
  std::vector<std::u16string> rest;
  // ResolveFrom follows symbolic links. It returns the deepest existing key in loc and at, and the
  // names it could not find in rest; any leftover name means the key does not exist.
  if (long r = ResolveFrom(*entry, node, names, &loc, &at, &rest)) return r;
  if (!rest.empty()) return Fail(kERROR_FILE_NOT_FOUND, "no such key");
  // HKEY_USERS\.Default and HKEY_USERS\<SID> are the tops of hives, which always exist.
  return OpenLocated(loc, at, loc.names.empty(), access, result);
}

long THiveStoreImpl::CreateKey(RegHandle parent, std::string_view subKey, uint32_t access, RegHandle* result,
                               bool* created) {
  return CreateKeyW(parent, Wide(subKey), access, result, created);
}

long THiveStoreImpl::CreateKeyW(RegHandle parent, std::u16string_view subKey, uint32_t access, RegHandle* result,
                                bool* created) {
  BeginCall();
  // created stays false on every failure and also when the key already existed.
  if (created) *created = false;
  if (!result) return Fail(kERROR_INVALID_PARAMETER, "no place for the handle");
  *result = 0;
  std::vector<std::u16string> names;
  if (!SplitKeyPath(UpToNul(subKey), &names)) return Fail(kERROR_BAD_PATHNAME, "a key path may not start with \"\\\"");
  THandle* entry = nullptr;
  THiveKey* node = nullptr;
  if (long r = Locate(parent, &entry, &node)) return r;
  if (names.empty()) return OpenLocated(entry->key, node, entry->root, access, result);

  TKeyPath loc;
  THiveKey* at = nullptr;
  std::vector<std::u16string> rest;
  if (long r = ResolveFrom(*entry, node, names, &loc, &at, &rest)) return r;
  if (rest.empty()) return OpenLocated(loc, at, loc.names.empty(), access, result);
  // The walk stopped at HKEY_USERS itself, on a name that is neither ".Default" nor the current
  // user's SID.
  if (loc.hive == kUsersRoot) return Fail(kERROR_ACCESS_DENIED, "no key can be created directly below HKEY_USERS");
  for (const std::u16string& name : rest)
    if (name.size() > kMaxKeyNameLength) return Fail(kERROR_INVALID_PARAMETER, "a key name is longer than 255 characters");
  // The depth counts the existing part of the path plus the new names.
  if (loc.names.size() + rest.size() > kMaxKeyDepth) return Fail(kERROR_INVALID_PARAMETER, "the key path is too deep");

  // Under the lock, with the hives as the last writer left them.
  TWrite write;
  // The first resolve only gave early answers without the lock. BeginWrite takes the folder lock
  // and bumps the call counter, so Locate and ResolveFrom run again on the hives as they are now.
  // Another program may already have made the key in the meantime.
  if (long r = BeginWrite(loc.hive, &write)) return r;
  if (long r = Locate(parent, &entry, &node)) return r;
  if (long r = ResolveFrom(*entry, node, names, &loc, &at, &rest)) return r;
  if (rest.empty()) return OpenLocated(loc, at, loc.names.empty(), access, result);
  // The deepest existing key must itself be writable: a listed key, or any key below one, takes no
  // new subkeys.
  if (long r = CheckWritable(loc, true)) return r;
  TKeyPath target = loc;
  target.names.insert(target.names.end(), rest.begin(), rest.end());
  // The parent may be writable while the new key is listed. For example, with
  // HKEY_LOCAL_MACHINE\Software\X listed but not yet present, creating X with read access
  // succeeds, while creating it with write access fails with CheckWritable's read-only message.
  if (MapAccess(access) & kWriteRights) {
    bool readOnly = false;
    if (long r = ReadOnlyState(target, &readOnly)) return r;
    if (readOnly) return CheckWritable(target, false);
  }
  THiveKey* newNode = nullptr;
  if (long r = CreateBelow(loc, at, rest, &target, &newNode)) return r;
  // If the write fails, Commit drops the change by reading the file again, and no handle is made.
  if (long r = Commit(loc.hive)) return r;
  if (created) *created = true;
  return OpenLocated(target, newNode, false, access, result);
}

long THiveStoreImpl::CloseKey(RegHandle key) {
  BeginCall();
  // Closing a predefined root does nothing, as on Windows.
  if (key >= kHKEY_CLASSES_ROOT && key <= kHKEY_DYN_DATA) return kERROR_SUCCESS;
  // erase returns the number of entries removed, so an unknown or already closed handle fails.
  if (handles_.erase(key) == 0) return Fail(kERROR_INVALID_HANDLE, "invalid registry handle");
  return kERROR_SUCCESS;
}

long THiveStoreImpl::DeleteKey(RegHandle parent, std::string_view subKey) {
  return DeleteKeyW(parent, Wide(subKey));
}

long THiveStoreImpl::DeleteKeyW(RegHandle parent, std::u16string_view subKey) {
  BeginCall();
  std::vector<std::u16string> names;
  if (!SplitKeyPath(UpToNul(subKey), &names)) return Fail(kERROR_BAD_PATHNAME, "a key path may not start with \"\\\"");
  THandle* entry = nullptr;
  THiveKey* node = nullptr;
  if (long r = Locate(parent, &entry, &node)) return r;
  // The lookup runs twice, before and after the lock, with the same rules. An empty subkey deletes
  // the handle's own key, unless that handle is a root.
  auto locateTarget = [&](TKeyPath* loc, THiveKey** at) -> long {
    if (names.empty()) {
      if (entry->root) return Fail(kERROR_ACCESS_DENIED, "a root key cannot be deleted");
      *loc = entry->key;
      *at = node;
      return kERROR_SUCCESS;
    }
    std::vector<std::u16string> rest;
    if (long r = ResolveFrom(*entry, node, names, loc, at, &rest)) return r;
    if (!rest.empty()) return Fail(kERROR_FILE_NOT_FOUND, "no such key");
    // The top of a hive, or HKEY_USERS itself, counts as a root.
    if (loc->hive == kUsersRoot || loc->names.empty()) return Fail(kERROR_ACCESS_DENIED, "a root key cannot be deleted");
    return kERROR_SUCCESS;
  };
  TKeyPath loc;
  THiveKey* at = nullptr;
  if (long r = locateTarget(&loc, &at)) return r;

  TWrite write;
  if (long r = BeginWrite(loc.hive, &write)) return r;
  if (long r = Locate(parent, &entry, &node)) return r;
  if (long r = locateTarget(&loc, &at)) return r;
  if (long r = CheckWritable(loc, false)) return r;
  // As on Windows NT: only a key without subkeys can go.
  if (!at->Subkeys().empty()) return Fail(kERROR_ACCESS_DENIED, "the key has subkeys");
  THiveKey* up = at->Parent();
  up->RemoveSubkey(at->Name());
  up->SetModified(FileTimeNow());
  // Handles cache node pointers. Bumping the generation makes Locate look them up again instead of
  // using the removed node.
  ++slots_[loc.hive].generation;
  if (long r = Commit(loc.hive)) return r;
  // This runs only after a successful write. Every open non-root handle on the deleted key, or
  // below it, then fails with ERROR_KEY_DELETED.
  for (auto& [h, e] : handles_)
    if (!e.root && PathCovers(loc, e.key)) e.deleted = true;
  return kERROR_SUCCESS;
}

long THiveStoreImpl::DeleteValue(RegHandle key, std::string_view name) { return DeleteValueW(key, Wide(name)); }

long THiveStoreImpl::DeleteValueW(RegHandle key, std::u16string_view name) {
  BeginCall();
  THandle* entry = nullptr;
  THiveKey* node = nullptr;
  if (long r = Locate(key, &entry, &node)) return r;
  // The handle's rights were fixed when it was opened, so a handle without KEY_SET_VALUE cannot
  // delete values even on a writable key.
  if (!(entry->access & kKEY_SET_VALUE)) return Fail(kERROR_ACCESS_DENIED, "the handle was not opened for changes");
  const std::u16string wname(UpToNul(name));
  // A missing value fails before the lock is taken. The check is repeated under the lock, because
  // the hive may have been read again by then.
  if (!node || !node->FindValue(wname)) return Fail(kERROR_FILE_NOT_FOUND, "no such value");

  TWrite write;
  if (long r = BeginWrite(entry->key.hive, &write)) return r;
  if (long r = Locate(key, &entry, &node)) return r;
  if (!node || !node->FindValue(wname)) return Fail(kERROR_FILE_NOT_FOUND, "no such value");
  if (long r = CheckWritable(entry->key, false)) return r;
  node->RemoveValue(wname);
  node->SetModified(FileTimeNow());
  return Commit(entry->key.hive);
}

long THiveStoreImpl::QueryInfoKey(RegHandle key, RegKeyInfo* info) {
  BeginCall();
  if (!info) return Fail(kERROR_INVALID_PARAMETER, "no place for the key information");
  THandle* entry = nullptr;
  THiveKey* node = nullptr;
  if (long r = Locate(key, &entry, &node)) return r;
  if (!(entry->access & kKEY_QUERY_VALUE)) return Fail(kERROR_ACCESS_DENIED, "the handle was not opened for reading");
  *info = RegKeyInfo{};
  // HKEY_USERS has no node. It reports its two children, ".Default" and the SID, takes the longest
  // name from the SID, and uses the time the store object was made.
  if (entry->key.hive == kUsersRoot) {
    info->subKeys = 2;
    info->maxSubKeyLen = static_cast<uint32_t>(CurrentUserSid().size());
    info->lastWriteTime = usersTime_;
    return kERROR_SUCCESS;
  }
  // A root whose key is missing from its hive reads as an empty key.
  if (!node) {
    info->lastWriteTime = usersTime_;
    return kERROR_SUCCESS;
  }
  // Name lengths as the ANSI calls return them, so they size their buffers
  // exactly; the longest data is counted as stored (strings in UTF-16), as
  // RegQueryInfoKeyA on Windows NT counts it, which is never too small.
  info->subKeys = static_cast<uint32_t>(node->Subkeys().size());
  // Each name is converted to ANSI before it is measured, so the length is counted in ANSI bytes
  // rather than UTF-16 units.
  for (const auto& k : node->Subkeys())
    info->maxSubKeyLen = std::max<uint32_t>(info->maxSubKeyLen, static_cast<uint32_t>(Utf16ToAnsi(k->Name()).size()));
  info->values = static_cast<uint32_t>(node->Values().size());
  for (const THiveValue& v : node->Values()) {
    info->maxValueNameLen = std::max<uint32_t>(info->maxValueNameLen, static_cast<uint32_t>(Utf16ToAnsi(v.name).size()));
    info->maxValueLen = std::max<uint32_t>(info->maxValueLen, static_cast<uint32_t>(v.data.size()));
  }
  info->lastWriteTime = node->Modified();
  return kERROR_SUCCESS;
}

long THiveStoreImpl::EnumKey(RegHandle key, uint32_t index, std::string* name) {
  // A null name goes on to the wide call, which reports ERROR_INVALID_PARAMETER.
  if (!name) return EnumKeyW(key, index, nullptr);
  std::u16string wide;
  const long r = EnumKeyW(key, index, &wide);
  if (r == kERROR_SUCCESS) *name = Utf16ToAnsi(wide);
  return r;
}

long THiveStoreImpl::EnumKeyW(RegHandle key, uint32_t index, std::u16string* name) {
  BeginCall();
  if (!name) return Fail(kERROR_INVALID_PARAMETER, "no place for the name");
  THandle* entry = nullptr;
  THiveKey* node = nullptr;
  if (long r = Locate(key, &entry, &node)) return r;
  if (!(entry->access & kKEY_ENUMERATE_SUB_KEYS))
    return Fail(kERROR_ACCESS_DENIED, "the handle was not opened for listing subkeys");
  if (entry->key.hive == kUsersRoot) {
    // Index 0 is ".Default" and index 1 is the current user's SID.
    if (index > 1) return Fail(kERROR_NO_MORE_ITEMS, "no more subkeys");
    *name = index == 0 ? std::u16string(u".Default") : std::u16string(CurrentUserSid());
    return kERROR_SUCCESS;
  }
  // A root whose key is missing lists nothing. Subkeys come in the order the node keeps them.
  if (!node || index >= node->Subkeys().size()) return Fail(kERROR_NO_MORE_ITEMS, "no more subkeys");
  *name = node->Subkeys()[index]->Name();
  return kERROR_SUCCESS;
}

long THiveStoreImpl::EnumValue(RegHandle key, uint32_t index, std::string* name) {
  if (!name) return EnumValueW(key, index, nullptr);
  std::u16string wide;
  const long r = EnumValueW(key, index, &wide);
  if (r == kERROR_SUCCESS) *name = Utf16ToAnsi(wide);
  return r;
}

long THiveStoreImpl::EnumValueW(RegHandle key, uint32_t index, std::u16string* name) {
  BeginCall();
  if (!name) return Fail(kERROR_INVALID_PARAMETER, "no place for the name");
  THandle* entry = nullptr;
  THiveKey* node = nullptr;
  if (long r = Locate(key, &entry, &node)) return r;
  if (!(entry->access & kKEY_QUERY_VALUE)) return Fail(kERROR_ACCESS_DENIED, "the handle was not opened for reading");
  if (!node || index >= node->Values().size()) return Fail(kERROR_NO_MORE_ITEMS, "no more values");
  *name = node->Values()[index].name;
  return kERROR_SUCCESS;
}

// This lookup is shared by both QueryValue calls. It does not call BeginCall; each caller does
// that first. A root with a missing key has no values.
long THiveStoreImpl::FindValueOf(RegHandle key, std::u16string_view name, const THiveValue** value) {
  THandle* entry = nullptr;
  THiveKey* node = nullptr;
  if (long r = Locate(key, &entry, &node)) return r;
  if (!(entry->access & kKEY_QUERY_VALUE)) return Fail(kERROR_ACCESS_DENIED, "the handle was not opened for reading");
  *value = node ? node->FindValue(UpToNul(name)) : nullptr;
  if (!*value) return Fail(kERROR_FILE_NOT_FOUND, "no such value");
  return kERROR_SUCCESS;
}

long THiveStoreImpl::QueryValue(RegHandle key, std::string_view name, uint32_t* type, std::string* data,
                                uint32_t* size) {
  BeginCall();
  const THiveValue* v = nullptr;
  if (long r = FindValueOf(key, Wide(name), &v)) return r;
  if (type) *type = v->type;
  if (data || size) {
    // Size and data both come from the converted bytes, so size matches what is returned, not what
    // is stored.
    std::string bytes = AnsiData(*v);
    if (size) *size = static_cast<uint32_t>(bytes.size());
    if (data) *data = std::move(bytes);
  }
  return kERROR_SUCCESS;
}

long THiveStoreImpl::QueryValueW(RegHandle key, std::u16string_view name, uint32_t* type, std::string* data,
                                 uint32_t* size) {
  BeginCall();
  const THiveValue* v = nullptr;
  if (long r = FindValueOf(key, name, &v)) return r;
  if (type) *type = v->type;
  // The wide call returns the stored bytes unchanged, with strings as UTF-16.
  if (size) *size = static_cast<uint32_t>(v->data.size());
  if (data) *data = v->data;
  return kERROR_SUCCESS;
}

long THiveStoreImpl::SetValue(RegHandle key, std::string_view name, uint32_t type, std::string_view data) {
  // ANSI to UTF-16 loses nothing: what was given is what is stored.
  if (!IsStringType(type)) return SetValueW(key, Wide(name), type, data);
  // String data becomes UTF-16 bytes before it is stored: a 3-byte REG_SZ "ab\0" is stored as 6
  // bytes.
  return SetValueW(key, Wide(name), type, Utf16ToBytes(AnsiToUtf16(data)));
}

long THiveStoreImpl::SetValueW(RegHandle key, std::u16string_view name, uint32_t type, std::string_view data) {
  BeginCall();
  THandle* entry = nullptr;
  THiveKey* node = nullptr;
  if (long r = Locate(key, &entry, &node)) return r;
  if (!(entry->access & kKEY_SET_VALUE)) return Fail(kERROR_ACCESS_DENIED, "the handle was not opened for changes");
  const std::u16string wname(UpToNul(name));
  // The limit is checked on the name after it has been cut at the NUL.
  if (wname.size() > kMaxValueNameLength)
    return Fail(kERROR_INVALID_PARAMETER, "a value name is longer than 16383 characters");
  if (entry->key.hive == kUsersRoot) return Fail(kERROR_ACCESS_DENIED, "HKEY_USERS itself holds no values");
  std::string stored(data);

  TWrite write;
  // As in the other writes, the handle is found again under the lock before the key is checked and
  // changed.
  if (long r = BeginWrite(entry->key.hive, &write)) return r;
  if (long r = Locate(key, &entry, &node)) return r;
  if (long r = CheckWritable(entry->key, false)) return r;
  if (!node) {
    // A root whose key is missing from the file comes into being.
    TKeyPath loc;
    THiveKey* at = nullptr;
    std::vector<std::u16string> rest;
    // With no names, ResolveFrom walks the root's own path from the top of its hive, and rest
    // holds the missing part. For example, if Software exists but Software\Classes does not, only
    // Classes is made.
    if (long r = ResolveFrom(*entry, nullptr, {}, &loc, &at, &rest)) return r;
    TKeyPath made;
    if (long r = CreateBelow(loc, at, rest, &made, &node)) return r;
  }
  node->SetValue(wname, type, std::move(stored));
  node->SetModified(FileTimeNow());
  return Commit(entry->key.hive);
}

long THiveStoreImpl::FlushKey(RegHandle key) {
  BeginCall();
  THandle* entry = nullptr;
  THiveKey* node = nullptr;
  // Every change is on disk when its call returns; nothing is left to flush.
  return Locate(key, &entry, &node);
}

// Turns a predefined root and a subkey into a full path for the read-only list. Links met on the
// way are followed, and names that do not exist are appended as given, so the key need not exist.
long THiveStoreImpl::PredefinedPath(RegHandle root, std::u16string_view subKey, TKeyPath* key) {
  TKeyPath base;
  if (!PredefinedKey(root, &base)) return Fail(kERROR_INVALID_HANDLE, "not a predefined root key");
  std::vector<std::u16string> names;
  if (!SplitKeyPath(UpToNul(subKey), &names)) return Fail(kERROR_BAD_PATHNAME, "a key path may not start with \"\\\"");
  THandle* entry = nullptr;
  THiveKey* node = nullptr;
  if (long r = Locate(root, &entry, &node)) return r;
  THiveKey* at = nullptr;
  std::vector<std::u16string> rest;
  if (long r = ResolveFrom(*entry, node, names, key, &at, &rest)) return r;
  // The path must reach a hive: HKEY_USERS itself, or an unknown child of it, is refused.
  if (key->hive == kUsersRoot) return Fail(kERROR_INVALID_PARAMETER, "name a key below HKEY_USERS\\.Default or its SID");
  key->names.insert(key->names.end(), rest.begin(), rest.end());
  return kERROR_SUCCESS;
}

long THiveStoreImpl::SetKeyReadOnly(RegHandle root, std::string_view subKey, bool readOnly) {
  BeginCall();
  TKeyPath key;
  if (long r = PredefinedPath(root, Wide(subKey), &key)) return r;
  // The folder lock keeps the list from changing between the refresh and the rewrite.
  TFolderLock lock;
  std::string why;
  int err = 0;
  if (!lock.Acquire(lockPath_, &why, &err)) return FailFileError(kERROR_LOCK_VIOLATION, why, err);
  if (!readOnly_.Refresh(&why)) return Fail(kERROR_BADDB, why);
  // A key can be unlisted only when no key above it is listed, because it would otherwise stay
  // read-only through that ancestor.
  if (!readOnly) {
    if (const TKeyPath* above = readOnly_.CoveringAncestor(key))
      return Fail(kERROR_ACCESS_DENIED, Utf16ToAnsi(RootedPathText(*above)) + ", above it, is read-only");
  }
  // Permission-type file errors become ERROR_ACCESS_DENIED; any other error becomes
  // ERROR_REGISTRY_IO_FAILED.
  if (!readOnly_.Set(key, readOnly, &why, &err)) return FailFileError(kERROR_REGISTRY_IO_FAILED, why, err);
  return kERROR_SUCCESS;
}

long THiveStoreImpl::IsKeyReadOnly(RegHandle root, std::string_view subKey, bool* readOnly) {
  BeginCall();
  if (!readOnly) return Fail(kERROR_INVALID_PARAMETER, "no place for the answer");
  TKeyPath key;
  if (long r = PredefinedPath(root, Wide(subKey), &key)) return r;
  return ReadOnlyState(key, readOnly);
}

}  // namespace hv::hive
