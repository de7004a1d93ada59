#pragma once
// The subcommands of hvtool. Each takes its own arguments (after the
// subcommand name) and returns the exit status; errors go to stderr as one line.
#include <string>
#include <vector>

namespace hv::tool {

using Args = std::vector<std::string>;

int Dump(const Args& args);
int Convert(const Args& args);
int Combine(const Args& args);

// "hvtool: <message>" on stderr; returns 1.
int Fail(const std::string& message);

}  // namespace hv::tool
