#pragma once
// The version check: marks in each entry's Systems that its parameter exists
// on the running system. Which of the four versions that system is, the user
// says by storing its system string under the version's name in the
// program's settings key.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/datatree.h"
#include "platform/osversion.h"
#include "registry/inspection.h"
#include "registry/registry_access.h"

namespace hv {

// The value names of the settings key and the Systems bit each one stands for.
struct TStoredSystem {
  const char* valueName;
  uint8_t bit;
};
inline constexpr std::array<TStoredSystem, 4> kStoredSystems = {
    {{"Win95", sysWin95}, {"Win98", sysWin98}, {"NT4", sysNT4}, {"Win2000", sysWin2000}}};

// The stored system strings in the order of kStoredSystems; empty when missing.
using TStoredSystemStrings = std::array<std::string, kStoredSystems.size()>;

// Major, minor, build and platform id in decimal, joined by single blanks.
std::string SystemString(const TOSVersionInfo& info);

// The instructions shown before the check, with the running system's figures.
std::string SystemParametersText(const TOSVersionInfo& info);

// Reads the four values of settingsKey under HKEY_CURRENT_USER (creating the
// key when missing). A key that cannot be opened, or a value that is missing
// or no string, counts as the empty text. backend null: the program's store.
TStoredSystemStrings ReadStoredSystemStrings(std::string_view settingsKey,
                                             std::shared_ptr<RegistryBackend> backend = nullptr);

// systems (1 for Win95 when it is 0) with the bit of every stored string that
// equals systemString exactly; an empty stored string never matches.
uint8_t MarkedSystems(uint8_t systems, std::string_view systemString, const TStoredSystemStrings& stored);

struct TVersionCheckResult {
  std::size_t checked = 0;  // nodes inspected
  std::size_t marked = 0;   // entries whose parameter exists
};

// Inspects every node in display order and marks each entry whose parameter
// exists, which also takes the live Kind (its own for a value of no kind of
// ours); Modified is set once one is marked. The inspector's view and current
// entry are left describing the last node checked. A registry error raised by
// the inspection ends the check at that entry; those before stay marked.
TVersionCheckResult CheckAndMarkEntries(TDataTree& tree, TEntryInspector& inspector, std::string_view systemString,
                                        const TStoredSystemStrings& stored);

}  // namespace hv
