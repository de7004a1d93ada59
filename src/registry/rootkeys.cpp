/*
 * Maps the predefined root keys between names and handles through one table, by exact full name,
 * by full name ignoring ASCII case, or by an optional short form.
 */
#include "registry/rootkeys.h"

namespace hv {
namespace {

struct RootName {
  std::string_view name;
  std::string_view shortName;
  RegHandle handle;
};

// Lookups scan this table in order. HKEY_DYN_DATA has no short form, which an empty shortName
// marks.
constexpr RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", "HKCR", kHKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", "HKCU", kHKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", "HKLM", kHKEY_LOCAL_MACHINE},
    {"HKEY_USERS", "HKU", kHKEY_USERS},
    {"HKEY_CURRENT_CONFIG", "HKCC", kHKEY_CURRENT_CONFIG},
    {"HKEY_DYN_DATA", "", kHKEY_DYN_DATA},
};

// Root names are plain ASCII, so an ASCII comparison is the whole story.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Texts of different lengths never match, and this check keeps the index below in range for b.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

RegHandle RootKeyFromName(std::string_view name) {
  for (const RootName& r : kRoots)
    if (r.name == name) return r.handle;
  return kInvalidRootKey;
}

std::string RootKeyName(RegHandle root) {
  for (const RootName& r : kRoots)
    if (r.handle == root) return std::string(r.name);
  return {};
}

RegHandle RootKeyFromAnyName(std::string_view name, bool allowShortNames) {
  for (const RootName& r : kRoots) {
    if (EqualsIgnoringAsciiCase(r.name, name)) return r.handle;
    // The empty check keeps an empty name from matching HKEY_DYN_DATA's empty short form when
    // short names are allowed.
    if (allowShortNames && !r.shortName.empty() && EqualsIgnoringAsciiCase(r.shortName, name)) return r.handle;
  }
  return kInvalidRootKey;
}

}  // namespace hv
