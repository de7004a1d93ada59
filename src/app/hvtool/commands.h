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
// Opens the store that --registry DIR names, else the default store; false
// with *error saying why.
bool OpenRegistryOption(std::string* error);

// hvtool [--registry DIR] inspect FILE [--entry A\B\C]: the entry view of
// each node as JSON (inspect_commands.cpp).
int Inspect(const Args& args);

// The window's catalogue commands (catalogue_commands.cpp): the item
// listings, the translation conversion, the version marking, the find
// dialog's walk and the live-state page.
int List(const Args& args);
int Translate(const Args& args);
int Mark(const Args& args);
int Find(const Args& args);
int Report(const Args& args);

// The commands that change the registry, with their undo records, and taking
// changes back from the backup file (change_commands.cpp).
int Apply(const Args& args);
int DeleteValue(const Args& args);
int DeleteKey(const Args& args);
int Undo(const Args& args);
// hvtool admx FOLDER_OR_ADMX... [--lang en-US] OUT: Group Policy templates
// as a data file, with a summary of what was imported (admx_commands.cpp).
int Admx(const Args& args);

// "hvtool: <message>" on stderr; returns 1.
int Fail(const std::string& message);

}  // namespace hv::tool
