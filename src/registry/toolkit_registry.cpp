/*
 * Builds the toolkit registry over the current shared registry or a given backend, using the
 * toolkit access lists.
 */
#include "registry/toolkit_registry.h"

#include "registry/registry_access.h"

namespace hv {

TRegistry::TRegistry() : TRegistry(SharedRegistry()) {}

TRegistry::TRegistry(std::shared_ptr<RegistryBackend> backend)
    : TNTRegistry(std::move(backend), kToolkitOpenAccess, kToolkitCreateAccess) {}

}  // namespace hv
