#pragma once
// TRegistry: the GUI toolkit's registry wrapper as the start-up password,
// the toolbar store and the file association use it. The same operations
// and exceptions as TNTRegistry, with fewer fallbacks: an existing key is
// opened with full access, else read access; a key is created with full
// access only.
#include <memory>

#include "registry/ntregistry.h"

namespace hv {

inline constexpr uint32_t kToolkitOpenAccess[] = {kKEY_ALL_ACCESS, kKEY_READ};
inline constexpr uint32_t kToolkitCreateAccess[] = {kKEY_ALL_ACCESS};

class TRegistry : public TNTRegistry {
 public:
  TRegistry();
  explicit TRegistry(std::shared_ptr<RegistryBackend> backend);
};

}  // namespace hv
