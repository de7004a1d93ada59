#pragma once
// Words for the Win32 result codes the registry returns, for messages that
// say why a registry change failed.
#include <string>

#include "platform/regbackend.h"

namespace hv {

std::string RegErrorText(long code);

// The store's own account of its last failure when it gives one (naming a
// damaged file, a running Wine ...), else RegErrorText(code).
std::string RegFailureText(const RegistryBackend& registry, long code);

}  // namespace hv
