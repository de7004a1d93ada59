#pragma once
// Importing a .reg file into the registry: what the registry editor does
// with a file, and how a user on Linux undoes a change by importing the
// day's backup file.
#include <string>

#include "registry/ntregistry.h"
#include "registry/regfile_reader.h"

namespace hv {

// Applies the operations in file order with reg (its root key and current
// key change). Deleting a key or value that does not exist is no error.
// Stops at the first operation the registry refuses, with *error naming
// its line; what was applied before stays.
bool ApplyRegFile(const TRegFile& file, const std::string& fileName, TNTRegistry& reg, TRegFileError* error);

// Reads fileName and, when the whole file is valid, applies it to the
// current registry.
bool ImportRegFile(const std::string& fileName, TRegFileError* error);

}  // namespace hv
