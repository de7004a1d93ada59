/*
 * Opens the hive store in a folder. An empty folder name is refused before anything is created;
 * otherwise the store object opens the folder and is returned only when its Open succeeds.
 */
#include "platform/hivestore.h"

#include "platform/hive/hivestoreimpl.h"
#include "platform/storechoice.h"

namespace hv {

std::string DefaultRegistryFolder() { return ResolveRegistryStore().folder; }

std::unique_ptr<THiveStore> OpenHiveStore(const std::string& folder, std::string* error) {
  std::string why;
  if (folder.empty()) {
    if (error) *error = "no registry folder given";
    return nullptr;
  }
  auto store = std::make_unique<hive::THiveStoreImpl>(folder);
  if (!store->Open(&why)) {
    if (error) *error = why;
    return nullptr;
  }
  return store;
}

}  // namespace hv
