/*
 * Reduces a key path to its normal form by splitting it at each "\" and keeping only the non-empty
 * names. The ANSI form makes a round trip through UTF-16 around the same routine.
 */
#include "registry/keypath.h"

#include "platform/codepage.h"

namespace hv {

std::u16string NormalKeyPath(std::u16string_view path) {
  std::u16string out;
  std::size_t start = 0;
  // The loop also runs when start equals the size, so that the last name is taken; "\A\\B\" yields
  // "A\B".
  while (start <= path.size()) {
    std::size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > start) {
      if (!out.empty()) out += u'\\';
      out.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return out;
}

std::string NormalKeyPath(std::string_view ansiPath) { return Utf16ToAnsi(NormalKeyPath(AnsiToUtf16(ansiPath))); }

std::u16string JoinKeyName(std::u16string_view rootName, std::u16string_view path) {
  std::u16string out(rootName);
  if (!path.empty()) out.append(u"\\").append(path);
  return out;
}

}  // namespace hv
