// The word-sort comparison on Windows is lstrcmpA itself; texts in another
// code page than the system's (HIVETRIMMER_CODEPAGE) go through Unicode and
// CompareStringW with the same locale and flags, which is what lstrcmpA does
// after converting from the system's code page.
#include <windows.h>

#include <string>

#include "platform/codepage.h"
#include "platform/wordsort.h"

namespace hv {
namespace {

// lstrcmpA stops at the first zero byte.
std::string UpToNul(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

bool UsesSystemCodePage() { return AnsiCodePageName() == "windows-" + std::to_string(::GetACP()); }

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

int WordSortCompare(std::string_view a, std::string_view b) {
  const std::string left = UpToNul(a), right = UpToNul(b);
  if (UsesSystemCodePage()) return Sign(::lstrcmpA(left.c_str(), right.c_str()));
  const std::u16string wl = AnsiToUtf16(left), wr = AnsiToUtf16(right);
  const int r = ::CompareStringW(::GetThreadLocale(), 0, reinterpret_cast<const wchar_t*>(wl.c_str()),
                                 static_cast<int>(wl.size()), reinterpret_cast<const wchar_t*>(wr.c_str()),
                                 static_cast<int>(wr.size()));
  return r == 0 ? 0 : r - 2;
}

std::string WordSortKey(std::string_view ansi) {
  const std::u16string wide = AnsiToUtf16(UpToNul(ansi));
  const auto* w = reinterpret_cast<const wchar_t*>(wide.c_str());
  const int n = ::LCMapStringW(::GetThreadLocale(), LCMAP_SORTKEY, w, static_cast<int>(wide.size()), nullptr, 0);
  if (n <= 0) return {};
  std::string key(static_cast<std::size_t>(n), '\0');
  ::LCMapStringW(::GetThreadLocale(), LCMAP_SORTKEY, w, static_cast<int>(wide.size()),
                 reinterpret_cast<wchar_t*>(key.data()), n);
  // The key ends with a zero byte that orders nothing.
  if (!key.empty() && key.back() == '\0') key.pop_back();
  return key;
}

void WordSortKeys(const std::vector<std::string_view>& texts, std::string& bytes, std::vector<std::size_t>& ends) {
  bytes.clear();
  ends.clear();
  ends.reserve(texts.size());
  for (const std::string_view text : texts) {
    bytes += WordSortKey(text);
    ends.push_back(bytes.size());
  }
}

// The system's sort keys need no table of our own.
TWordSortKeyMaker::TWordSortKeyMaker() : weights_(nullptr) {}

std::string_view TWordSortKeyMaker::operator()(std::string_view ansi) {
  buffer_ = WordSortKey(ansi);
  return buffer_;
}

}  // namespace hv
