#pragma once
// The word-sort comparison of the Windows lstrcmpA (user locale, code page of
// AnsiCodePageName()), which orders every level of the data tree.
//
// Texts are compared in passes: the letters, digits and symbols first
// (ignoring case and accents; symbols before digits before letters, a blank
// counts), then accents, then case (lower before upper), and last hyphens
// and the apostrophe, which the earlier passes pass over. Ligatures such as
// æ and ß count as two letters; control codes weigh only in the last pass;
// a zero byte ends the text, as it does for lstrcmpA.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

// -1, 0 or 1 as a sorts before, equal to or after b. Distinct texts can be
// equal ("ß" and "ss", "\x01" and "\x02").
int WordSortCompare(std::string_view a, std::string_view b);

// A byte key whose plain byte-wise (unsigned) order is WordSortCompare's
// order; sorting many texts is faster on keys computed once. Keys are only
// comparable while the code page stays the same.
std::string WordSortKey(std::string_view ansi);

// Keys of many texts one at a time, the code page looked up once, when the
// maker is made; for the thread that made it.
class TWordSortKeyMaker {
 public:
  TWordSortKeyMaker();
  // The key of ansi, valid until the next call.
  std::string_view operator()(std::string_view ansi);

 private:
  void* weights_;  // the thread's weights of the code page
  std::string buffer_;
};

// The keys of many texts in one buffer, the code page looked up once: key i
// is bytes[ends[i-1] .. ends[i]) (from 0 for the first). Both are replaced.
void WordSortKeys(const std::vector<std::string_view>& texts, std::string& bytes, std::vector<std::size_t>& ends);

}  // namespace hv
