/*
 * Splits a command's words into value options, switches and positional words. A known value option
 * takes the next word, an unknown "--" word is refused, and anything else is positional.
 */
#include "app/hvtool/options.h"

#include <algorithm>

namespace hv::tool {

std::optional<TParsedArgs> ParseArgs(const Args& args, std::initializer_list<std::string_view> valueOptions,
                                     std::initializer_list<std::string_view> switchOptions, std::string* error) {
  auto among = [](std::initializer_list<std::string_view> names, std::string_view a) {
    return std::find(names.begin(), names.end(), a) != names.end();
  };
  TParsedArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (among(valueOptions, a)) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return std::nullopt;
      }
      // A repeated value option keeps its last value.
      parsed.values[a] = args[++i];
    } else if (among(switchOptions, a)) {
      parsed.switches.insert(a);
    } else if (a.size() > 2 && a.starts_with("--")) {
      *error = "unknown option " + a;
      return std::nullopt;
    } else {
      parsed.positional.push_back(a);
    }
  }
  return parsed;
}

}  // namespace hv::tool
