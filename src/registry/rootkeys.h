#pragma once
// The predefined root keys by name: the catalogue's exact names, and the
// looser spellings that .reg files and the reg command accept.
#include <string>
#include <string_view>

#include "platform/regbackend.h"

namespace hv {

// The six full names ("HKEY_CURRENT_USER" ...), compared exactly: any other
// text, another letter case or the empty text included, gives kInvalidRootKey.
RegHandle RootKeyFromName(std::string_view name);

// The full name of a root handle; empty for a handle outside the table
// (HKEY_PERFORMANCE_DATA included).
std::string RootKeyName(RegHandle root);

// A full name in any letter case and, with allowShortNames, the short
// forms HKLM, HKCU, HKCR, HKU and HKCC. kInvalidRootKey when unknown.
RegHandle RootKeyFromAnyName(std::string_view name, bool allowShortNames);

}  // namespace hv
