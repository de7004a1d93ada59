#pragma once
// What the hvtool commands share about data files and the program folder.
#include <string>

#include "core/datatree.h"

namespace hv::tool {

// ".txt" in any letter case, as the file dialogs' filter matches it, names a
// text data file; any other name a binary one.
bool IsTextName(const std::string& name);

// Loads (or combines) name as a text or binary data file; on failure *error
// names the file and the reason.
bool LoadCatalogue(TDataTree& tree, bool combine, const std::string& name, bool text, std::string* error);

// The node reached from the top by the captions of "A\B\C" (UTF-8); null
// when there is none.
TTreeNode* FindByCaptions(const TDataTree& tree, const std::string& captions);

// Message k of the language pack that loads from the data folder, as the
// window shows it (ANSI).
std::string PackMessage(int k);

// The programs' data folder, where the language packs are: beside hvtool in
// the build folder, share/hivetrimmer when installed.
std::string ProgramDirectory();

}  // namespace hv::tool
