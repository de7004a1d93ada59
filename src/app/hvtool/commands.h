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
int Encode(const Args& args);
int Setup(const Args& args);
// hvtool lang [--dir DIR] [--text M<n>|I<n>]: the language packs found and loaded.
int Lang(const Args& args);

// hvtool [--registry DIR] reg query|add|delete|import|export ... (reg_commands.cpp).
int Reg(const Args& args);
// The registry store folder of the global option --registry DIR.
void SetRegistryFolder(const std::string& folder);

// "hvtool: <message>" on stderr; returns 1.
int Fail(const std::string& message);

}  // namespace hv::tool
