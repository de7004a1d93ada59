#pragma once
// Parsing a command's own arguments: positional words, "--name VALUE"
// options and "--name" switches. An option the command does not know, or
// one without its value, is an error naming it.
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/hvtool/commands.h"

namespace hv::tool {

struct TParsedArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> values;
  std::set<std::string, std::less<>> switches;

  bool Has(std::string_view name) const { return switches.count(name) || values.count(name); }
  std::optional<std::string> Value(std::string_view name) const {
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

std::optional<TParsedArgs> ParseArgs(const Args& args, std::initializer_list<std::string_view> valueOptions,
                                     std::initializer_list<std::string_view> switchOptions, std::string* error);

}  // namespace hv::tool
