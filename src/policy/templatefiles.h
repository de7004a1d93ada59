#pragma once
// Where the template files are: the .admx files that folders and file names
// given by the user stand for, and the .adml file of each in a language
// folder beside it ("en-US/name.adml"), as a PolicyDefinitions folder holds them.
#include <string>
#include <vector>

namespace hv::policy {

// Each folder stands for its *.admx files (sorted by name), each file for
// itself; a file given twice counts once. False with *error naming an input
// that does not exist or a folder without templates.
bool FindAdmxFiles(const std::vector<std::string>& inputs, std::vector<std::string>& admxFiles,
                   std::string* error);

// The .adml of admxFile in that language, letter case of the folder and file
// names ignored; empty when there is none.
std::string FindAdmlFile(const std::string& admxFile, const std::string& language);

// The language folders beside the .admx files that hold an .adml for at
// least one of them, sorted, each named once.
std::vector<std::string> TemplateLanguages(const std::vector<std::string>& admxFiles);

}  // namespace hv::policy
