#pragma once
// Test data as the registry stores a string: UTF-16LE bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace hv::test {

inline std::string W(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}
// A literal with every character it holds, NULs inside and at its end included.
template <std::size_t N>
std::string W(const char16_t (&text)[N]) {
  return W(std::u16string_view(text, N - 1));
}

}  // namespace hv::test
