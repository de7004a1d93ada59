#pragma once
// The hive store: the registry kept in a folder of Wine-format registry
// files (system.reg, user.reg, userdef.reg).
#include <memory>
#include <string>

#include "platform/regbackend.h"

namespace hv {

// HIVETRIMMER_REGISTRY, else $XDG_DATA_HOME/hivetrimmer/registry
// (~/.local/share/hivetrimmer/registry).
std::string DefaultRegistryFolder();

// Opens the store in folder, creating the folder and empty hives on first
// use. Null with *error set (naming file and line for a damaged file).
std::unique_ptr<RegistryBackend> OpenHiveStore(const std::string& folder, std::string* error);

}  // namespace hv
