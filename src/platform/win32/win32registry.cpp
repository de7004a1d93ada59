#include "platform/win32/win32registry.h"

#include <windows.h>

#include <string>

namespace hv {
namespace {

// Our root handles are the 32-bit values; Windows' predefined HKEYs are those
// values sign-extended to pointer width.
HKEY Key(RegHandle h) {
  if (h >= kHKEY_CLASSES_ROOT && h <= kHKEY_DYN_DATA)
    return reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(static_cast<uint32_t>(h))));
  return reinterpret_cast<HKEY>(h);
}

// The A calls want NUL-terminated names; a name holding a NUL ends there, as
// it would for a C caller.
std::string Z(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

class Win32Registry final : public RegistryBackend {
 public:
  long OpenKey(RegHandle parent, std::string_view subKey, uint32_t access, RegHandle* result) override {
    HKEY key = nullptr;
    const long rc = ::RegOpenKeyExA(Key(parent), Z(subKey).c_str(), 0, access, &key);
    if (result) *result = rc == ERROR_SUCCESS ? reinterpret_cast<RegHandle>(key) : 0;
    return rc;
  }

  long CreateKey(RegHandle parent, std::string_view subKey, uint32_t access, RegHandle* result,
                 bool* created) override {
    HKEY key = nullptr;
    DWORD disposition = 0;
    const long rc = ::RegCreateKeyExA(Key(parent), Z(subKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                      nullptr, &key, &disposition);
    if (result) *result = rc == ERROR_SUCCESS ? reinterpret_cast<RegHandle>(key) : 0;
    if (created) *created = rc == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
    return rc;
  }

  long CloseKey(RegHandle key) override { return ::RegCloseKey(Key(key)); }

  long DeleteKey(RegHandle parent, std::string_view subKey) override {
    return ::RegDeleteKeyA(Key(parent), Z(subKey).c_str());
  }

  long DeleteValue(RegHandle key, std::string_view name) override {
    return ::RegDeleteValueA(Key(key), Z(name).c_str());
  }

  long QueryInfoKey(RegHandle key, RegKeyInfo* info) override {
    DWORD subKeys = 0, maxSubKeyLen = 0, values = 0, maxValueNameLen = 0, maxValueLen = 0;
    FILETIME written{};
    const long rc = ::RegQueryInfoKeyA(Key(key), nullptr, nullptr, nullptr, &subKeys, &maxSubKeyLen, nullptr,
                                       &values, &maxValueNameLen, &maxValueLen, nullptr, &written);
    if (rc == ERROR_SUCCESS && info) {
      info->subKeys = subKeys;
      info->maxSubKeyLen = maxSubKeyLen;
      info->values = values;
      info->maxValueNameLen = maxValueNameLen;
      info->maxValueLen = maxValueLen;
      info->lastWriteTime = (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    }
    return rc;
  }

  long EnumKey(RegHandle key, uint32_t index, std::string* name) override {
    // Key names are at most 255 characters; an ANSI name of a double-byte
    // code page takes up to twice as many bytes.
    char buffer[512];
    DWORD length = sizeof buffer;
    const long rc = ::RegEnumKeyExA(Key(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_SUCCESS && name) name->assign(buffer, length);
    return rc;
  }

  long EnumValue(RegHandle key, uint32_t index, std::string* name) override {
    // Value names may be up to 16383 characters.
    std::string buffer(32768, '\0');
    DWORD length = static_cast<DWORD>(buffer.size());
    const long rc = ::RegEnumValueA(Key(key), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_SUCCESS && name) name->assign(buffer.data(), length);
    return rc;
  }

  long QueryValue(RegHandle key, std::string_view name, uint32_t* type, std::string* data,
                  uint32_t* size) override {
    const std::string valueName = Z(name);
    DWORD valueType = 0;
    DWORD length = 0;
    long rc = ::RegQueryValueExA(Key(key), valueName.c_str(), nullptr, &valueType, nullptr, &length);
    if (rc != ERROR_SUCCESS || !data) {
      if (type && rc == ERROR_SUCCESS) *type = valueType;
      if (size && rc == ERROR_SUCCESS) *size = length;
      return rc;
    }
    // The value may grow between the two calls; ask again until it fits.
    for (int attempt = 0; attempt < 8; ++attempt) {
      data->assign(length, '\0');
      DWORD got = length;
      rc = ::RegQueryValueExA(Key(key), valueName.c_str(), nullptr, &valueType,
                              reinterpret_cast<BYTE*>(data->data()), &got);
      if (rc == ERROR_MORE_DATA) {
        length = got > length ? got : length * 2 + 16;
        continue;
      }
      if (rc != ERROR_SUCCESS) break;
      data->resize(got);
      if (type) *type = valueType;
      if (size) *size = got;
      return rc;
    }
    data->clear();
    return rc;
  }

  long SetValue(RegHandle key, std::string_view name, uint32_t type, std::string_view data) override {
    // RegSetValueExA looks at the byte after a string's data (and adds a
    // NUL the string lacks when that byte is zero); a copy makes that byte
    // always zero instead of whatever follows the caller's view.
    const std::string bytes(data);
    return ::RegSetValueExA(Key(key), Z(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.c_str()),
                            static_cast<DWORD>(bytes.size()));
  }

  long FlushKey(RegHandle key) override { return ::RegFlushKey(Key(key)); }
};

}  // namespace

std::unique_ptr<RegistryBackend> OpenWin32Registry() { return std::make_unique<Win32Registry>(); }

}  // namespace hv
