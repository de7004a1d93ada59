#pragma once
// Group Policy templates (.admx with their .adml texts) as a catalogue: each
// category a category node, each registry value a policy sets an entry.
#include <cstddef>
#include <string>
#include <vector>

#include "core/datatree.h"

namespace hv::policy {

struct TImportOptions {
  std::string language = "en-US";  // the folder of the .adml files beside the templates
  std::string version = "4";       // Version of every record made
};

struct TImportResult {
  bool ok = false;
  std::string error;  // why nothing was imported: "FILE:LINE: reason" or "FILE: reason"
  std::size_t files = 0;
  std::size_t policiesRead = 0;
  std::size_t policiesImported = 0;
  std::size_t entriesWritten = 0;
  std::size_t skippedNoValue = 0;  // policies that set no registry value
  std::size_t skippedFaulty = 0;   // policies with an unknown reference or a fault
  // "FILE:LINE: policy NAME: why", one line for each policy skipped.
  std::vector<std::string> skipped;
  // What was kept but changed or left out: a category placed under its
  // file's node, a supported-on text not found, a value left out.
  std::vector<std::string> warnings;
  std::size_t PoliciesSkipped() const { return skippedNoValue + skippedFaulty; }
};

// A template held in memory: names for messages, and the bytes of the files.
struct TTemplateText {
  std::string admxName, admx;
  std::string admlName, adml;
};

// Imports the templates the inputs name (folders stand for their .admx
// files) into tree, which is cleared first. On failure the tree is left
// empty and the result's error says which file and line is at fault.
TImportResult ImportPolicyTemplates(const std::vector<std::string>& inputs, const TImportOptions& options,
                                    TDataTree& tree);

// The same, from templates already in memory.
TImportResult ImportPolicyTexts(const std::vector<TTemplateText>& texts, const TImportOptions& options,
                                TDataTree& tree);

}  // namespace hv::policy
