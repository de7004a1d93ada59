/*
 * Marks catalogue entries with the Windows versions on which their registry parameter was found.
 * SystemString formats the running system's figures. ReadStoredSystemStrings loads the strings the
 * user saved under each version's name. CheckAndMarkEntries then walks the tree, inspects each
 * entry's live parameter, and ORs in the bits that MarkedSystems derives by comparing the stored
 * strings with the current system string.
 */
#include "registry/versioncheck.h"

#include <utility>

#include "registry/reginifile.h"

namespace hv {

std::string SystemString(const TOSVersionInfo& info) {
  return std::to_string(info.dwMajorVersion) + " " + std::to_string(info.dwMinorVersion) + " " +
         std::to_string(info.dwBuildNumber) + " " + std::to_string(info.dwPlatformId);
}

std::string SystemParametersText(const TOSVersionInfo& info) {
  // Each item after the first begins on a line of its own.
  const std::string next = "\n\r";
  return "System parameters:\ndwMajorVersion: " + std::to_string(info.dwMajorVersion) + next +
         "dwMinorVersion: " + std::to_string(info.dwMinorVersion) + next +
         "dwBuildNumber: " + std::to_string(info.dwBuildNumber) + next +
         "dwPlatformId: " + std::to_string(info.dwPlatformId) + next +
         "szCSDVersion: " + info.szCSDVersion.substr(0, info.szCSDVersion.find('\0')) + next +
         "If you do know the type of your system, enter first 4 parameters divided by space" + next +
         "into the registry HvTrim entry to one of the next apropriate parameters: Win95, Win98, NT4 or Win2000;" +
         next + "Example: " + SystemString(info) + next + "Then press OK";
}

TStoredSystemStrings ReadStoredSystemStrings(std::string_view settingsKey, std::shared_ptr<RegistryBackend> backend) {
  TStoredSystemStrings stored;
  try {
    // A null backend selects the TRegIniFile constructor that takes only the key.
    TRegIniFile ini = backend ? TRegIniFile(std::move(backend), settingsKey) : TRegIniFile(settingsKey);
    for (std::size_t i = 0; i < kStoredSystems.size(); ++i) {
      try {
        // Each value is read in its own try block, so one bad value does not clear the others.
        stored[i] = ini.ReadString("", kStoredSystems[i].valueName, "");
      } catch (const ERegistryException&) {
        // A value of another type holds no system string.
        stored[i].clear();
      }
    }
  } catch (const ERegistryException&) {
    // An unreadable settings key: nothing is stored.
  }
  return stored;
}

uint8_t MarkedSystems(uint8_t systems, std::string_view systemString, const TStoredSystemStrings& stored) {
  // Zero is taken as Win95, matching how SystemsText shows it; with systems 0 and a match on NT4,
  // the result is sysWin95 | sysNT4.
  uint8_t marked = systems ? systems : static_cast<uint8_t>(sysWin95);
  for (std::size_t i = 0; i < kStoredSystems.size(); ++i)
    if (!stored[i].empty() && stored[i] == systemString) marked |= kStoredSystems[i].bit;
  return marked;
}

TVersionCheckResult CheckAndMarkEntries(TDataTree& tree, TEntryInspector& inspector, std::string_view systemString,
                                        const TStoredSystemStrings& stored) {
  TVersionCheckResult result;
  // The walk is pre-order, so entries are checked in display order.
  for (TTreeNode* node = tree.First(); node; node = tree.NextInPreOrder(node)) {
    TRegItem* item = node->Item();
    if (!item) continue;
    // Counted before the category test, so checked also includes nodes that name no key.
    ++result.checked;
    // A category names no key: it cannot exist.
    if (item->RootKey.empty() || item->Key.empty()) continue;
    // The entry checked takes the live Kind itself, not the selected node.
    if (!inspector.Inspect(item->RootKey, item->Key, item->Parameter, item)) continue;
    item->Systems = MarkedSystems(item->Systems, systemString, stored);
    ++result.marked;
    // Set only after an entry is actually marked; a run with no marks leaves Modified untouched.
    tree.Modified = true;
  }
  return result;
}

}  // namespace hv
