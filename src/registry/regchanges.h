#pragma once
// Many registry calls that make one change: an import, or a deleted
// subtree. On the hive store they run as one transaction (see hivestore.h):
// one lock, each hive written once, nothing of them on disk unless all
// succeed. Another registry takes them one by one.
#include <string_view>

#include "platform/regbackend.h"

namespace hv {

class THiveStore;

class TRegChangeSet {
 public:
  explicit TRegChangeSet(RegistryBackend& registry);
  ~TRegChangeSet();  // abandons what was not committed
  TRegChangeSet(const TRegChangeSet&) = delete;
  TRegChangeSet& operator=(const TRegChangeSet&) = delete;

  long Begin();
  long Commit();
  void Abort();

 private:
  THiveStore* store_;
  bool open_ = false;
};

// Deletes the key below parent with its whole subtree through the "W"
// calls (names beyond the ANSI code page included).
long DeleteKeyTree(RegistryBackend& registry, RegHandle parent, std::u16string_view subKey);

}  // namespace hv
