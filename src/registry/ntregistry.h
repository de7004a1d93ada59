#pragma once
// TNTRegistry: the program's registry access class. It opens existing keys
// through three access levels (full, write, read) so that a key the user
// may only read is still opened, creates keys through two, deletes a key
// with its whole subtree, and reads and writes strings, integers and binary
// data with type checks. Opening, deleting and existence tests report by
// their result; reads, writes and CreateKey raise ERegistryException.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regbackend.h"

namespace hv {

// The type of a live value as this layer reports it.
enum class TValueDataType { Unknown = 0, String = 1, ExpandString = 2, Integer = 3, Binary = 4 };

// REG_SZ, REG_EXPAND_SZ, REG_DWORD and REG_BINARY map onto their own type;
// every other Win32 type reads as Unknown, which writes as REG_NONE.
TValueDataType DataTypeFromWin32(uint32_t win32Type);
uint32_t Win32FromDataType(TValueDataType type);

class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TRegDataInfo {
  TValueDataType RegData = TValueDataType::Unknown;
  int DataSize = 0;
};

struct TRegKeyInfo {
  uint32_t NumSubKeys = 0;
  uint32_t MaxSubKeyLen = 0;
  uint32_t NumValues = 0;
  uint32_t MaxValueLen = 0;
  uint32_t MaxDataLen = 0;
  uint64_t FileTime = 0;  // last write, 100 ns units since 1601
};

// Access masks tried in order.
inline constexpr uint32_t kNTRegOpenAccess[] = {kKEY_ALL_ACCESS, kKEY_WRITE_ACCESS, kKEY_READ};
inline constexpr uint32_t kNTRegCreateAccess[] = {kKEY_ALL_ACCESS, kKEY_WRITE_ACCESS};

class TNTRegistry {
 public:
  // Root HKEY_CURRENT_USER, no key open, on the process's current registry.
  TNTRegistry();
  explicit TNTRegistry(std::shared_ptr<RegistryBackend> backend);
  virtual ~TNTRegistry();
  TNTRegistry(const TNTRegistry&) = delete;
  TNTRegistry& operator=(const TNTRegistry&) = delete;

  RegHandle RootKey() const { return rootKey_; }
  // Closes the current key when the root changes.
  void SetRootKey(RegHandle root);
  // 0 when no key is open.
  RegHandle CurrentKey() const { return currentKey_; }
  const std::string& CurrentPath() const { return currentPath_; }

  // A path beginning with "\" is absolute (from the root key); any other is
  // relative to the current key when one is open, else to the root key.
  // On success the key becomes current and the previous one is closed; on
  // failure nothing changes. An empty path is opened, never created.
  bool OpenKey(std::string_view key, bool canCreate);
  // Opens an existing key with read access only.
  bool OpenKeyReadOnly(std::string_view key);
  void CloseKey();
  // Creates the key (or opens an existing one) and closes it again; raises
  // "Failed to create key %s" when it cannot.
  bool CreateKey(std::string_view key);
  // A new handle of the key, the current key unchanged; 0 when it cannot be
  // opened. The caller closes it (Backend().CloseKey).
  RegHandle GetKey(std::string_view key);
  bool KeyExists(std::string_view key);
  // Deletes the key and its whole subtree. An empty path is refused: it
  // would name the root or the current key itself.
  bool DeleteKey(std::string_view key);

  // On the current key.
  bool DeleteValue(std::string_view name);
  bool ValueExists(std::string_view name);
  bool GetDataInfo(std::string_view name, TRegDataInfo& info);
  int GetDataSize(std::string_view name);  // -1 when the value cannot be queried
  TValueDataType GetDataType(std::string_view name);
  bool GetKeyInfo(TRegKeyInfo& info);
  // Cleared first; names in enumeration order.
  void GetValueNames(std::vector<std::string>& names);
  void GetKeyNames(std::vector<std::string>& names);

  // REG_SZ or REG_EXPAND_SZ (unexpanded), up to the first NUL; a missing or
  // empty value gives the empty text.
  std::string ReadString(std::string_view name);
  void WriteString(std::string_view name, std::string_view value);
  int32_t ReadInteger(std::string_view name);
  void WriteInteger(std::string_view name, int32_t value);
  // Bytes read; 0 when the value cannot be queried.
  int ReadBinaryData(std::string_view name, void* buffer, int bufferSize);
  void WriteBinaryData(std::string_view name, const void* buffer, int size);

  // Any type, data as stored (strings in the ANSI code page with their NULs).
  void ReadData(std::string_view name, uint32_t& win32Type, std::string& data);
  void WriteData(std::string_view name, uint32_t win32Type, std::string_view data);

  // The Win32 result of the last registry call, for messages that say why.
  long LastError() const { return lastError_; }
  RegistryBackend& Backend() const { return *backend_; }

 protected:
  // The access levels an open and a create try, in order.
  TNTRegistry(std::shared_ptr<RegistryBackend> backend, std::span<const uint32_t> openAccess,
              std::span<const uint32_t> createAccess);
  // Makes key current without closing the previous one, which is returned.
  RegHandle SwapCurrentKey(RegHandle key);

 private:
  bool OpenWith(std::string_view key, bool canCreate, std::span<const uint32_t> openAccess);
  RegHandle BaseKey(bool relative) const;
  long TryOpen(RegHandle base, std::string_view path, std::span<const uint32_t> access, RegHandle* key);
  long TryCreate(RegHandle base, std::string_view path, RegHandle* key);
  // Raises "Failed to get data for '%s'"; maxSize is the caller's buffer.
  void GetData(std::string_view name, uint32_t& win32Type, std::string& data, std::size_t maxSize);
  void PutData(std::string_view name, uint32_t win32Type, std::string_view data);

  std::shared_ptr<RegistryBackend> backend_;
  std::span<const uint32_t> openAccess_;
  std::span<const uint32_t> createAccess_;
  RegHandle rootKey_ = kHKEY_CURRENT_USER;
  RegHandle currentKey_ = 0;
  std::string currentPath_;
  long lastError_ = kERROR_SUCCESS;
};

// Closes a shared registry object's key on every way out of a command,
// exceptions included, so that the next relative open starts from the root key.
class TKeyCloser {
 public:
  explicit TKeyCloser(TNTRegistry& registry) : registry_(registry) {}
  ~TKeyCloser() { registry_.CloseKey(); }
  TKeyCloser(const TKeyCloser&) = delete;
  TKeyCloser& operator=(const TKeyCloser&) = delete;

 private:
  TNTRegistry& registry_;
};

}  // namespace hv
