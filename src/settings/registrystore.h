#pragma once
// Choosing the registry store the program works on: what a chosen folder
// is, and switching to it. A store the program starts on or switches to
// gets the program's own key when it lacks it (the installer's step, with
// the start-up password off), so that the next start finds it; a store
// named by HIVETRIMMER_REGISTRY is taken as it is.
#include <string>

namespace hv {

enum class TStoreFolderKind {
  WinePrefix,  // system.reg and drive_c/
  Store,       // hive files of a store
  Empty,       // nothing in it yet: may become a new store
  Other,       // anything else: refused
};

TStoreFolderKind ClassifyStoreFolder(const std::string& folder);

// Opens the store in folder, makes it current, gives it the program's key
// when missing and remembers it as the user's choice. On failure the
// current store stays and *error says why.
bool SwitchRegistryStore(const std::string& folder, std::string* error);

// At start-up: opens the store that the environment or the user's earlier
// choice names (the private one otherwise) and gives it the program's key
// when missing, unless HIVETRIMMER_REGISTRY named it. False with *error when
// the store cannot be opened.
bool OpenStartupRegistry(std::string* error);

}  // namespace hv
