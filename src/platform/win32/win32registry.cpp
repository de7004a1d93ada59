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
std::wstring W(std::u16string_view s) {
  s = s.substr(0, s.find(u'\0'));
  return std::wstring(s.begin(), s.end());
}
std::u16string U16(const wchar_t* s, std::size_t n) { return std::u16string(s, s + n); }

// RegQueryValueEx in either form: asks for the size, then for the data,
// again while the value grows between the two calls.
template <typename TChar, typename TQuery>
long QueryData(const TChar* name, TQuery query, uint32_t* type, std::string* data, uint32_t* size) {
  DWORD valueType = 0;
  DWORD length = 0;
  long rc = query(name, &valueType, nullptr, &length);
  if (rc != ERROR_SUCCESS || !data) {
    if (type && rc == ERROR_SUCCESS) *type = valueType;
    if (size && rc == ERROR_SUCCESS) *size = length;
    return rc;
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    data->assign(length, '\0');
    DWORD got = length;
    rc = query(name, &valueType, reinterpret_cast<BYTE*>(data->data()), &got);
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
    const HKEY h = Key(key);
    return QueryData(
        valueName.c_str(),
        [h](const char* n, DWORD* t, BYTE* d, DWORD* l) { return ::RegQueryValueExA(h, n, nullptr, t, d, l); },
        type, data, size);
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

  long OpenKeyW(RegHandle parent, std::u16string_view subKey, uint32_t access, RegHandle* result) override {
    HKEY key = nullptr;
    const long rc = ::RegOpenKeyExW(Key(parent), W(subKey).c_str(), 0, access, &key);
    if (result) *result = rc == ERROR_SUCCESS ? reinterpret_cast<RegHandle>(key) : 0;
    return rc;
  }

  long CreateKeyW(RegHandle parent, std::u16string_view subKey, uint32_t access, RegHandle* result,
                  bool* created) override {
    HKEY key = nullptr;
    DWORD disposition = 0;
    const long rc = ::RegCreateKeyExW(Key(parent), W(subKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                      nullptr, &key, &disposition);
    if (result) *result = rc == ERROR_SUCCESS ? reinterpret_cast<RegHandle>(key) : 0;
    if (created) *created = rc == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
    return rc;
  }

  long DeleteKeyW(RegHandle parent, std::u16string_view subKey) override {
    return ::RegDeleteKeyW(Key(parent), W(subKey).c_str());
  }

  long DeleteValueW(RegHandle key, std::u16string_view name) override {
    return ::RegDeleteValueW(Key(key), W(name).c_str());
  }

  long EnumKeyW(RegHandle key, uint32_t index, std::u16string* name) override {
    wchar_t buffer[256];
    DWORD length = sizeof buffer / sizeof buffer[0];
    const long rc = ::RegEnumKeyExW(Key(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_SUCCESS && name) *name = U16(buffer, length);
    return rc;
  }

  long EnumValueW(RegHandle key, uint32_t index, std::u16string* name) override {
    std::wstring buffer(16384, L'\0');
    DWORD length = static_cast<DWORD>(buffer.size());
    const long rc = ::RegEnumValueW(Key(key), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_SUCCESS && name) *name = U16(buffer.data(), length);
    return rc;
  }

  long QueryValueW(RegHandle key, std::u16string_view name, uint32_t* type, std::string* data,
                   uint32_t* size) override {
    const std::wstring valueName = W(name);
    const HKEY h = Key(key);
    return QueryData(
        valueName.c_str(),
        [h](const wchar_t* n, DWORD* t, BYTE* d, DWORD* l) { return ::RegQueryValueExW(h, n, nullptr, t, d, l); },
        type, data, size);
  }

  long SetValueW(RegHandle key, std::u16string_view name, uint32_t type, std::string_view data) override {
    // RegSetValueExW adds a NUL to a string that lacks one when the
    // character after the data is zero. These calls store the data exactly
    // as given, so the copy is followed by a character that is not zero.
    std::string bytes(data);
    bytes.append("\xFF\xFF\xFF", 3);
    return ::RegSetValueExW(Key(key), W(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                            static_cast<DWORD>(data.size()));
  }
};

}  // namespace

std::unique_ptr<RegistryBackend> OpenWin32Registry() { return std::make_unique<Win32Registry>(); }

}  // namespace hv
