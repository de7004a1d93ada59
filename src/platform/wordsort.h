#pragma once
// The word-sort comparison of the Windows lstrcmpA (user locale, code page of
// AnsiCodePageName()), which orders every level of the data tree.
//
// Texts are compared in passes: the letters, digits and symbols first
// (ignoring case and accents), then accents, then case (lower before upper),
// and last hyphen and apostrophe, which the earlier passes pass over.
#include <string>
#include <string_view>

namespace hv {

// <0, 0 or >0 as a sorts before, equal to or after b.
int WordSortCompare(std::string_view a, std::string_view b);

// A byte key whose plain byte-wise order is WordSortCompare's order; sorting
// many texts is faster on keys computed once.
std::string WordSortKey(std::string_view ansi);

}  // namespace hv
