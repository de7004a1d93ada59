#pragma once
// The registry as TNTRegistry sees it: the advapi32 "A" calls it needs,
// with their Win32 result codes. Names and string data are ANSI bytes.
// The "W" calls beside them carry names in UTF-16 and data exactly as
// stored, for the work that must not lose a character: .reg import and
// export, undo records and hvtool reg.
// Implementations: the hive store (a folder of Wine-format files) on every
// platform, advapi32 itself in a Windows build.
#include <cstdint>
#include <string>
#include <string_view>

namespace hv {

using RegHandle = std::uintptr_t;

// Predefined root handles.
inline constexpr RegHandle kHKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr RegHandle kHKEY_CURRENT_USER = 0x80000001u;
inline constexpr RegHandle kHKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr RegHandle kHKEY_USERS = 0x80000003u;
inline constexpr RegHandle kHKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr RegHandle kHKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr RegHandle kHKEY_DYN_DATA = 0x80000006u;
inline constexpr RegHandle kInvalidRootKey = 0xFFFFFFFFu;

// Win32 result codes the callers look at.
inline constexpr long kERROR_SUCCESS = 0;
inline constexpr long kERROR_FILE_NOT_FOUND = 2;
inline constexpr long kERROR_ACCESS_DENIED = 5;
inline constexpr long kERROR_INVALID_HANDLE = 6;
inline constexpr long kERROR_INVALID_PARAMETER = 87;
inline constexpr long kERROR_MORE_DATA = 234;
inline constexpr long kERROR_NO_MORE_ITEMS = 259;
inline constexpr long kERROR_BADDB = 1009;
inline constexpr long kERROR_KEY_DELETED = 1018;
inline constexpr long kERROR_LOCK_VIOLATION = 33;

// Value types.
inline constexpr uint32_t kREG_NONE = 0;
inline constexpr uint32_t kREG_SZ = 1;
inline constexpr uint32_t kREG_EXPAND_SZ = 2;
inline constexpr uint32_t kREG_BINARY = 3;
inline constexpr uint32_t kREG_DWORD = 4;
inline constexpr uint32_t kREG_DWORD_BIG_ENDIAN = 5;
inline constexpr uint32_t kREG_LINK = 6;
inline constexpr uint32_t kREG_MULTI_SZ = 7;
inline constexpr uint32_t kREG_QWORD = 11;

// Access masks.
inline constexpr uint32_t kKEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t kKEY_SET_VALUE = 0x0002;
inline constexpr uint32_t kKEY_CREATE_SUB_KEY = 0x0004;
inline constexpr uint32_t kKEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr uint32_t kKEY_NOTIFY = 0x0010;
inline constexpr uint32_t kKEY_CREATE_LINK = 0x0020;
inline constexpr uint32_t kKEY_READ = 0x20019;
inline constexpr uint32_t kKEY_WRITE = 0x20006;
inline constexpr uint32_t kKEY_ALL_ACCESS = 0xF003F;
inline constexpr uint32_t kKEY_WRITE_ACCESS = kKEY_READ | kKEY_SET_VALUE | kKEY_CREATE_SUB_KEY;  // 0x2001F

struct RegKeyInfo {
  uint32_t subKeys = 0;
  uint32_t maxSubKeyLen = 0;
  uint32_t values = 0;
  uint32_t maxValueNameLen = 0;
  uint32_t maxValueLen = 0;
  uint64_t lastWriteTime = 0;  // FILETIME: 100 ns units since 1601
};

class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;

  // RegOpenKeyExA: an empty subKey opens a new handle to parent itself.
  virtual long OpenKey(RegHandle parent, std::string_view subKey, uint32_t access, RegHandle* result) = 0;
  // RegCreateKeyExA (non-volatile): creates every missing component.
  virtual long CreateKey(RegHandle parent, std::string_view subKey, uint32_t access, RegHandle* result,
                         bool* created) = 0;
  virtual long CloseKey(RegHandle key) = 0;
  // RegDeleteKeyA as on Windows NT: fails for a key that has subkeys.
  virtual long DeleteKey(RegHandle parent, std::string_view subKey) = 0;
  virtual long DeleteValue(RegHandle key, std::string_view name) = 0;
  virtual long QueryInfoKey(RegHandle key, RegKeyInfo* info) = 0;
  // RegEnumKeyExA / RegEnumValueA: kERROR_NO_MORE_ITEMS past the end.
  virtual long EnumKey(RegHandle key, uint32_t index, std::string* name) = 0;
  virtual long EnumValue(RegHandle key, uint32_t index, std::string* name) = 0;
  // RegQueryValueExA: string types come back in the ANSI code page, NUL
  // included as stored. Any out-pointer may be null; size is the byte
  // count of the data as this call would return it.
  virtual long QueryValue(RegHandle key, std::string_view name, uint32_t* type, std::string* data,
                          uint32_t* size) = 0;
  virtual long SetValue(RegHandle key, std::string_view name, uint32_t type, std::string_view data) = 0;
  virtual long FlushKey(RegHandle key) = 0;

  // RegOpenKeyExW, RegCreateKeyExW, RegDeleteKeyW, RegDeleteValueW,
  // RegEnumKeyExW, RegEnumValueW, RegQueryValueExW, RegSetValueExW: names
  // end at a NUL as in the "A" calls; data is as stored (string types in
  // UTF-16LE with their NULs), with no conversion either way.
  virtual long OpenKeyW(RegHandle parent, std::u16string_view subKey, uint32_t access, RegHandle* result) = 0;
  virtual long CreateKeyW(RegHandle parent, std::u16string_view subKey, uint32_t access, RegHandle* result,
                          bool* created) = 0;
  virtual long DeleteKeyW(RegHandle parent, std::u16string_view subKey) = 0;
  virtual long DeleteValueW(RegHandle key, std::u16string_view name) = 0;
  virtual long EnumKeyW(RegHandle key, uint32_t index, std::u16string* name) = 0;
  virtual long EnumValueW(RegHandle key, uint32_t index, std::u16string* name) = 0;
  virtual long QueryValueW(RegHandle key, std::u16string_view name, uint32_t* type, std::string* data,
                           uint32_t* size) = 0;
  virtual long SetValueW(RegHandle key, std::u16string_view name, uint32_t type, std::string_view data) = 0;
};

}  // namespace hv
