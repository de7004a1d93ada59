#pragma once
// The registry backend on the real registry API (advapi32), for Windows
// builds. Handles are the HKEYs themselves; predefined roots pass through
// unchanged, so results, sizes and types are exactly what Windows (or Wine)
// answers.
#include <memory>

#include "platform/regbackend.h"

namespace hv {

std::unique_ptr<RegistryBackend> OpenWin32Registry();

}  // namespace hv
