#include "platform/wordsort.h"

namespace hv {

// Placeholder ordering until the word-sort weights land: plain byte order.
std::string WordSortKey(std::string_view ansi) { return std::string(ansi); }

int WordSortCompare(std::string_view a, std::string_view b) {
  const std::string ka = WordSortKey(a), kb = WordSortKey(b);
  return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

}  // namespace hv
