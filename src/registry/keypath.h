#pragma once
// Key paths in normal form, the way the registry reads them: a doubled "\"
// and a trailing one name nothing (Wine's registry skips empty names), so
// "Software\\A\" is the key Software\A. The normal form joins the names by
// one "\", with no "\" at either end; the empty path is the root key.
#include <string>
#include <string_view>

namespace hv {

std::u16string NormalKeyPath(std::u16string_view path);
// The same for an ANSI path (converted, so that no byte of a double-byte
// character is taken for a "\").
std::string NormalKeyPath(std::string_view ansiPath);

// root name + "\" + path, or the root name alone for the empty path.
std::u16string JoinKeyName(std::u16string_view rootName, std::u16string_view path);

}  // namespace hv
