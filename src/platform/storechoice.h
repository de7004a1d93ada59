#pragma once
// Which registry store the programs work on, and the stores the user chose
// before.
//
// Order: HIVETRIMMER_REGISTRY; else WINEPREFIX when it names a Wine prefix
// (the prefix Wine itself would use); else the store last chosen in the
// window, while that folder is still there; else the private store in
// $XDG_DATA_HOME/hivetrimmer/registry.
//
// The choices are kept in $XDG_CONFIG_HOME/hivetrimmer/registry-stores, one
// folder a line (UTF-8), the current choice first.
#include <string>
#include <vector>

namespace hv {

enum class TStoreSource {
  Environment,  // HIVETRIMMER_REGISTRY
  WinePrefix,   // WINEPREFIX
  Chosen,       // chosen in the window earlier
  Private,      // the program's own store
};

struct TStoreResolution {
  std::string folder;
  TStoreSource source = TStoreSource::Private;
};

TStoreResolution ResolveRegistryStore();

// $XDG_DATA_HOME/hivetrimmer/registry.
std::string PrivateRegistryFolder();

// A folder that holds system.reg and a drive_c folder.
bool IsWinePrefixFolder(const std::string& folder);
// A folder with at least one of the store's hive files (system.reg,
// user.reg, userdef.reg): a store of this program or a Wine prefix.
bool IsStoreFolder(const std::string& folder);

// The file the choices are kept in.
std::string StoreListFile();
// The stores chosen before, newest first; missing folders are left out.
std::vector<std::string> RecentStores();
// Puts folder first in the list (the list keeps the eight newest). False
// with the reason when the list cannot be written.
bool RememberStore(const std::string& folder, std::string* error);

}  // namespace hv
