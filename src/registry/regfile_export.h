#pragma once
// Exporting a key with its whole subtree as a .reg file, through the
// registry's "W" calls so that every name and value comes out exactly as
// stored, in either form (see regfile_writer.h).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regbackend.h"
#include "registry/regfile_reader.h"

namespace hv {

struct TRegExport {
  std::u16string body;                // key blocks: the key line, its value lines, an empty line
  std::vector<std::string> warnings;  // UTF-8: what was skipped, and why
};

// The key below root (path in any form) and every key below it, parents
// first. A subkey that cannot be opened because it is gone (a symbolic
// link whose target is missing, or a key deleted meanwhile) is skipped
// with a warning, as reg query /s skips it. False with *error (UTF-8) when
// the key is missing or unreadable, when a name or value cannot be carried
// exactly in the format (naming it), or when the body would pass limit
// characters (0: no limit).
bool ExportRegTree(RegistryBackend& registry, RegHandle root, std::u16string_view path, TRegFileFormat format,
                   std::size_t limit, TRegExport* out, std::string* error);

// The whole file: header, an empty line, the body; replaces fileName safely.
bool ExportRegKey(RegistryBackend& registry, RegHandle root, std::u16string_view path, TRegFileFormat format,
                  const std::string& fileName, std::vector<std::string>* warnings, std::string* error);
// The same file's text, without writing it.
std::u16string RegFileText(TRegFileFormat format, std::u16string_view body);

}  // namespace hv
