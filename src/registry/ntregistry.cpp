/*
 * Wraps a registry backend in a stateful object that holds a root key and one current key, with
 * that key's path. Relative key texts resolve against the open current key, or against the root
 * when none is open. A leading "\" always resolves against the root. Opens and creates try each
 * access mask in order until one succeeds. The open, create, delete and query calls store their
 * result code in lastError_. Value reads and writes act on the current key and raise
 * ERegistryException on failure, while key operations mostly report failure through their return
 * value.
 */
#include "registry/ntregistry.h"

#include <cstring>

#include "platform/codepage.h"
#include "registry/registry_access.h"

namespace hv {
namespace {

// An empty key text counts as relative; only a leading "\" marks a path taken from the root.
bool IsRelative(std::string_view key) { return key.empty() || key[0] != '\\'; }

// Splices name in place of the single %s: "Failed to create key %s" with "A" gives "Failed to
// create key A".
std::string WithName(const char* pattern, std::string_view name) {
  // pattern holds one %s
  const char* at = std::strstr(pattern, "%s");
  std::string out(pattern, at);
  out.append(name);
  out.append(at + 2);
  return out;
}

// On Windows NT the name lengths of RegQueryInfoKey count UTF-16 units; an
// ANSI buffer needs twice that under a double-byte code page.
bool IsDoubleByteCodePage() { return AnsiCodePageIsMultiByte(); }

}  // namespace

// Only the four handled kinds map through; every other Win32 type reads as Unknown.
TValueDataType DataTypeFromWin32(uint32_t win32Type) {
  switch (win32Type) {
    case kREG_SZ: return TValueDataType::String;
    case kREG_EXPAND_SZ: return TValueDataType::ExpandString;
    case kREG_DWORD: return TValueDataType::Integer;
    case kREG_BINARY: return TValueDataType::Binary;
    default: return TValueDataType::Unknown;
  }
}

// Unknown writes back as REG_NONE, so a type other than the four does not survive a
// read-then-write round trip.
uint32_t Win32FromDataType(TValueDataType type) {
  switch (type) {
    case TValueDataType::String: return kREG_SZ;
    case TValueDataType::ExpandString: return kREG_EXPAND_SZ;
    case TValueDataType::Integer: return kREG_DWORD;
    case TValueDataType::Binary: return kREG_BINARY;
    case TValueDataType::Unknown: break;
  }
  return kREG_NONE;
}

TNTRegistry::TNTRegistry() : TNTRegistry(SharedRegistry()) {}

TNTRegistry::TNTRegistry(std::shared_ptr<RegistryBackend> backend)
    : TNTRegistry(std::move(backend), kNTRegOpenAccess, kNTRegCreateAccess) {}

// The spans keep only a view of the caller's arrays, so those arrays must outlive this object.
TNTRegistry::TNTRegistry(std::shared_ptr<RegistryBackend> backend, std::span<const uint32_t> openAccess,
                         std::span<const uint32_t> createAccess)
    : backend_(std::move(backend)), openAccess_(openAccess), createAccess_(createAccess) {}

TNTRegistry::~TNTRegistry() { CloseKey(); }

// Changing the root closes the current key, because its path was relative to the old root. Setting
// the same root again keeps the key open.
void TNTRegistry::SetRootKey(RegHandle root) {
  if (root == rootKey_) return;
  CloseKey();
  rootKey_ = root;
}

// The path is cleared even when no key is open.
void TNTRegistry::CloseKey() {
  if (currentKey_) {
    backend_->CloseKey(currentKey_);
    currentKey_ = 0;
  }
  currentPath_.clear();
}

// The current key serves as the base only for a relative path, and only while a key is open.
RegHandle TNTRegistry::BaseKey(bool relative) const {
  return relative && currentKey_ ? currentKey_ : rootKey_;
}

// Tries the masks in the given order and stops at the first success. With an empty list it reports
// access denied without calling the backend.
long TNTRegistry::TryOpen(RegHandle base, std::string_view path, std::span<const uint32_t> access,
                          RegHandle* key) {
  *key = 0;
  // An unknown root name leaves the invalid root: no open may succeed on it.
  if (base == kInvalidRootKey) return lastError_ = kERROR_INVALID_HANDLE;
  long rc = kERROR_ACCESS_DENIED;
  for (const uint32_t mask : access) {
    rc = backend_->OpenKey(base, path, mask, key);
    if (rc == kERROR_SUCCESS) break;
    *key = 0;
  }
  return lastError_ = rc;
}

// Same loop as TryOpen, over the create masks; whether the key was newly created is discarded.
long TNTRegistry::TryCreate(RegHandle base, std::string_view path, RegHandle* key) {
  *key = 0;
  if (base == kInvalidRootKey) return lastError_ = kERROR_INVALID_HANDLE;
  long rc = kERROR_ACCESS_DENIED;
  for (const uint32_t mask : createAccess_) {
    bool created = false;
    rc = backend_->CreateKey(base, path, mask, key, &created);
    if (rc == kERROR_SUCCESS) break;
    *key = 0;
  }
  return lastError_ = rc;
}

// Creates only when asked to and when the path is non-empty; an empty path is always opened, never
// created.
bool TNTRegistry::OpenWith(std::string_view key, bool canCreate, std::span<const uint32_t> openAccess) {
  const bool relative = IsRelative(key);
  const std::string_view path = relative ? key : key.substr(1);
  RegHandle handle = 0;
  const long rc = canCreate && !path.empty() ? TryCreate(BaseKey(relative), path, &handle)
                                              : TryOpen(BaseKey(relative), path, openAccess, &handle);
  // A failed open leaves the previous current key and its path untouched.
  if (rc != kERROR_SUCCESS) return false;
  // Built before CloseKey clears currentPath_. Opening "B" relative to open "A" records "A\B", and
  // an absolute open records the path without its leading "\".
  std::string newPath = relative && currentKey_ ? currentPath_ + "\\" + std::string(path) : std::string(path);
  CloseKey();
  currentKey_ = handle;
  currentPath_ = std::move(newPath);
  return true;
}

bool TNTRegistry::OpenKey(std::string_view key, bool canCreate) { return OpenWith(key, canCreate, openAccess_); }

bool TNTRegistry::OpenKeyReadOnly(std::string_view key) {
  static constexpr uint32_t kReadOnly[] = {kKEY_READ};
  return OpenWith(key, false, kReadOnly);
}

// Creates the key without making it current: the handle is closed at once. Unlike OpenKey, a
// failure throws instead of returning false.
bool TNTRegistry::CreateKey(std::string_view key) {
  const bool relative = IsRelative(key);
  const std::string_view path = relative ? key : key.substr(1);
  RegHandle handle = 0;
  if (TryCreate(BaseKey(relative), path, &handle) != kERROR_SUCCESS)
    throw ERegistryException(WithName("Failed to create key %s", key));
  backend_->CloseKey(handle);
  return true;
}

// Returns a second handle that the caller must close through the backend, or 0 on failure; the
// current key is left unchanged.
RegHandle TNTRegistry::GetKey(std::string_view key) {
  const bool relative = IsRelative(key);
  RegHandle handle = 0;
  TryOpen(BaseKey(relative), relative ? key : key.substr(1), openAccess_, &handle);
  return handle;
}

bool TNTRegistry::KeyExists(std::string_view key) {
  const RegHandle handle = GetKey(key);
  if (!handle) return false;
  backend_->CloseKey(handle);
  return true;
}

// Swaps only the handle; currentPath_ keeps describing the key that was current before.
RegHandle TNTRegistry::SwapCurrentKey(RegHandle key) {
  const RegHandle previous = currentKey_;
  currentKey_ = key;
  return previous;
}

bool TNTRegistry::DeleteKey(std::string_view key) {
  const bool relative = IsRelative(key);
  const std::string_view path = relative ? key : key.substr(1);
  // An empty path is refused, so the base key itself is never deleted here.
  if (path.empty()) {
    lastError_ = kERROR_INVALID_PARAMETER;
    return false;
  }
  // The key is made current for a while so that the recursive DeleteKey(name) calls resolve each
  // relative subkey name against it.
  if (const RegHandle handle = GetKey(key)) {
    const RegHandle previous = SwapCurrentKey(handle);
    TRegKeyInfo info;
    if (GetKeyInfo(info)) {
      // From the highest index down: deleting a subkey shifts only the
      // indices above it, so every subkey present now is visited once,
      // and one that cannot be deleted does not stop the others.
      for (uint32_t i = info.NumSubKeys; i-- > 0;) {
        std::string name;
        if (backend_->EnumKey(handle, i, &name) == kERROR_SUCCESS && !name.empty()) DeleteKey(name);
      }
    }
    // Restored before the key's own deletion, so BaseKey gives back the caller's original base.
    SwapCurrentKey(previous);
    backend_->CloseKey(handle);
  }
  // An invalid root is refused without a backend call; otherwise the backend's code decides the
  // result.
  lastError_ = BaseKey(relative) == kInvalidRootKey ? kERROR_INVALID_HANDLE
                                                    : backend_->DeleteKey(BaseKey(relative), path);
  return lastError_ == kERROR_SUCCESS;
}

bool TNTRegistry::DeleteValue(std::string_view name) {
  // Value operations need an open current key; without one they fail with invalid handle.
  lastError_ = currentKey_ ? backend_->DeleteValue(currentKey_, name) : kERROR_INVALID_HANDLE;
  return lastError_ == kERROR_SUCCESS;
}

bool TNTRegistry::GetDataInfo(std::string_view name, TRegDataInfo& info) {
  info = TRegDataInfo{};
  uint32_t type = kREG_NONE, size = 0;
  // Asks for type and size only, passing no data buffer.
  lastError_ = currentKey_ ? backend_->QueryValue(currentKey_, name, &type, nullptr, &size) : kERROR_INVALID_HANDLE;
  if (lastError_ != kERROR_SUCCESS) return false;
  info.RegData = DataTypeFromWin32(type);
  info.DataSize = static_cast<int>(size);
  return true;
}

bool TNTRegistry::ValueExists(std::string_view name) {
  TRegDataInfo info;
  return GetDataInfo(name, info);
}

// Returns -1 for a missing value, which tells it apart from an empty one of size 0.
int TNTRegistry::GetDataSize(std::string_view name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.DataSize : -1;
}

TValueDataType TNTRegistry::GetDataType(std::string_view name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.RegData : TValueDataType::Unknown;
}

bool TNTRegistry::GetKeyInfo(TRegKeyInfo& info) {
  info = TRegKeyInfo{};
  RegKeyInfo raw;
  lastError_ = currentKey_ ? backend_->QueryInfoKey(currentKey_, &raw) : kERROR_INVALID_HANDLE;
  if (lastError_ != kERROR_SUCCESS) return false;
  info.NumSubKeys = raw.subKeys;
  info.MaxSubKeyLen = raw.maxSubKeyLen;
  info.NumValues = raw.values;
  info.MaxValueLen = raw.maxValueNameLen;
  info.MaxDataLen = raw.maxValueLen;
  info.FileTime = raw.lastWriteTime;
  // Doubles the name lengths for ANSI buffers, so 10 UTF-16 units become 20 bytes.
  if (IsDoubleByteCodePage()) {
    info.MaxSubKeyLen *= 2;
    info.MaxValueLen *= 2;
  }
  return true;
}

// An index whose enumeration fails is skipped, so the list can hold fewer names than NumValues.
void TNTRegistry::GetValueNames(std::vector<std::string>& names) {
  names.clear();
  TRegKeyInfo info;
  if (!GetKeyInfo(info)) return;
  for (uint32_t i = 0; i < info.NumValues; ++i) {
    std::string name;
    if (backend_->EnumValue(currentKey_, i, &name) == kERROR_SUCCESS) names.push_back(std::move(name));
  }
}

void TNTRegistry::GetKeyNames(std::vector<std::string>& names) {
  names.clear();
  TRegKeyInfo info;
  if (!GetKeyInfo(info)) return;
  for (uint32_t i = 0; i < info.NumSubKeys; ++i) {
    std::string name;
    if (backend_->EnumKey(currentKey_, i, &name) == kERROR_SUCCESS) names.push_back(std::move(name));
  }
}

void TNTRegistry::GetData(std::string_view name, uint32_t& win32Type, std::string& data, std::size_t maxSize) {
  win32Type = kREG_NONE;
  data.clear();
  // The data is fetched whole and only then compared with maxSize.
  lastError_ = currentKey_ ? backend_->QueryValue(currentKey_, name, &win32Type, &data, nullptr)
                           : kERROR_INVALID_HANDLE;
  // A value larger than the caller's buffer fails as RegQueryValueEx does.
  if (lastError_ == kERROR_SUCCESS && data.size() > maxSize) lastError_ = kERROR_MORE_DATA;
  // Any failure, including data that is too large, throws with the value's name in the message.
  if (lastError_ != kERROR_SUCCESS) throw ERegistryException(WithName("Failed to get data for '%s'", name));
}

void TNTRegistry::PutData(std::string_view name, uint32_t win32Type, std::string_view data) {
  lastError_ = currentKey_ ? backend_->SetValue(currentKey_, name, win32Type, data) : kERROR_INVALID_HANDLE;
  if (lastError_ != kERROR_SUCCESS) throw ERegistryException(WithName("Failed to set data for '%s'", name));
}

std::string TNTRegistry::ReadString(std::string_view name) {
  // A missing or empty value reads as the empty text without a throw and without the type check.
  if (GetDataSize(name) <= 0) return {};
  uint32_t type = kREG_NONE;
  std::string data;
  GetData(name, type, data, data.max_size());
  const TValueDataType kind = DataTypeFromWin32(type);
  if (kind != TValueDataType::String && kind != TValueDataType::ExpandString)
    throw ERegistryException(WithName("Invalid data type for '%s'", name));
  // Cuts at the first NUL, dropping the terminator and anything stored after it.
  const std::size_t nul = data.find('\0');
  if (nul != std::string::npos) data.resize(nul);
  return data;
}

void TNTRegistry::WriteString(std::string_view name, std::string_view value) {
  std::string data(value);
  // The terminator is stored with the text, so "ab" is written as 3 bytes.
  data.push_back('\0');
  PutData(name, kREG_SZ, data);
}

int32_t TNTRegistry::ReadInteger(std::string_view name) {
  uint32_t type = kREG_NONE;
  std::string data;
  // A maxSize of 4 makes any value longer than 4 bytes fail with more-data and throw.
  GetData(name, type, data, 4);
  if (DataTypeFromWin32(type) != TValueDataType::Integer)
    throw ERegistryException(WithName("Invalid data type for '%s'", name));
  data.resize(4, '\0');  // a short REG_DWORD reads as if zero-filled
  uint32_t value = 0;
  // Assembled little-endian from byte 3 down: the bytes 01 00 00 80 give 0x80000001, which reads
  // as -2147483647.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
  return static_cast<int32_t>(value);
}

void TNTRegistry::WriteInteger(std::string_view name, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  // Stored little-endian, so -2 becomes the bytes FE FF FF FF.
  const char data[4] = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8 & 0xFF),
                        static_cast<char>(bits >> 16 & 0xFF), static_cast<char>(bits >> 24 & 0xFF)};
  PutData(name, kREG_DWORD, std::string_view(data, 4));
}

// A missing value returns 0 without a throw. A non-binary value, or a buffer smaller than the
// data, throws.
int TNTRegistry::ReadBinaryData(std::string_view name, void* buffer, int bufferSize) {
  TRegDataInfo info;
  if (!GetDataInfo(name, info)) return 0;
  if (info.RegData != TValueDataType::Binary || bufferSize < info.DataSize)
    throw ERegistryException(WithName("Invalid data type for '%s'", name));
  uint32_t type = kREG_NONE;
  std::string data;
  GetData(name, type, data, static_cast<std::size_t>(bufferSize));
  // For a zero-length value nothing is written to buffer.
  if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  return static_cast<int>(data.size());
}

void TNTRegistry::WriteBinaryData(std::string_view name, const void* buffer, int size) {
  // A size of zero or less writes an empty REG_BINARY value without reading buffer.
  PutData(name, kREG_BINARY,
          size > 0 ? std::string_view(static_cast<const char*>(buffer), static_cast<std::size_t>(size))
                   : std::string_view());
}

// Reads any type raw and with no size limit, terminators included.
void TNTRegistry::ReadData(std::string_view name, uint32_t& win32Type, std::string& data) {
  GetData(name, win32Type, data, data.max_size());
}

void TNTRegistry::WriteData(std::string_view name, uint32_t win32Type, std::string_view data) {
  PutData(name, win32Type, data);
}

}  // namespace hv
