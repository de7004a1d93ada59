#pragma once
// Importing a .reg file into the registry: what the registry editor does
// with a file, and how a user on Linux undoes a change by importing the
// day's backup file.
//
// An import is one change: the file is checked whole first, then applied as
// one transaction of the store (one lock, each hive written once). When any
// record cannot be applied (a read-only key, a running Wine, a full disk),
// nothing of the file is applied and the error names the record's line.
#include <string>

#include "platform/regbackend.h"
#include "registry/regfile_reader.h"

namespace hv {

// Applies the operations in file order through the registry's "W" calls.
// Deleting a key or value that does not exist is no error.
bool ApplyRegFile(const TRegFile& file, const std::string& fileName, RegistryBackend& registry,
                  TRegFileError* error);

// Reads fileName and, when the whole file is valid, applies it to the
// current registry. *warnings gets the lines skipped as Wine skips them.
bool ImportRegFile(const std::string& fileName, TRegFileError* error,
                   std::vector<TRegFileWarning>* warnings = nullptr);

}  // namespace hv
