/*
 * Groups registry calls into one change and deletes whole subtrees. TRegChangeSet acts only on a
 * THiveStore backend: Begin opens a store transaction, Commit or Abort ends it at most once, and
 * the destructor abandons one left open. DeleteKeyTree collects a key's child names, closes the
 * key, removes each child's subtree by its path from parent, and then deletes the key.
 */
#include "registry/regchanges.h"

#include <string>
#include <vector>

#include "platform/hivestore.h"

namespace hv {

TRegChangeSet::TRegChangeSet(RegistryBackend& registry) : store_(dynamic_cast<THiveStore*>(&registry)) {}

TRegChangeSet::~TRegChangeSet() { Abort(); }

long TRegChangeSet::Begin() {
  if (!store_) return kERROR_SUCCESS;
  const long rc = store_->BeginTransaction();
  open_ = rc == kERROR_SUCCESS;
  return rc;
}

long TRegChangeSet::Commit() {
  if (!open_) return kERROR_SUCCESS;
  open_ = false;
  return store_->CommitTransaction();
}

void TRegChangeSet::Abort() {
  if (!open_) return;
  open_ = false;
  store_->AbortTransaction();
}

long DeleteKeyTree(RegistryBackend& registry, RegHandle parent, std::u16string_view subKey) {
  RegHandle key = 0;
  long rc = registry.OpenKeyW(parent, subKey, kKEY_READ, &key);
  if (rc != kERROR_SUCCESS) return rc;
  std::vector<std::u16string> names;
  for (uint32_t i = 0;; ++i) {
    std::u16string name;
    rc = registry.EnumKeyW(key, i, &name);
    if (rc != kERROR_SUCCESS) break;
    names.push_back(std::move(name));
  }
  registry.CloseKey(key);
  // Enumeration ends with kERROR_NO_MORE_ITEMS; any other code is a real failure and is returned
  // before anything is deleted.
  if (rc != kERROR_NO_MORE_ITEMS) return rc;
  // No handle stays open below: the store's reason for a failure is the
  // last thing it says.
  for (const std::u16string& name : names) {
    rc = DeleteKeyTree(registry, parent, std::u16string(subKey) + u"\\" + name);
    if (rc != kERROR_SUCCESS && rc != kERROR_FILE_NOT_FOUND) return rc;
  }
  return registry.DeleteKeyW(parent, subKey);
}

}  // namespace hv
