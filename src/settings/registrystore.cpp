#include "settings/registrystore.h"

#include <filesystem>
#include <system_error>

#include "platform/storechoice.h"
#include "registry/ntregistry.h"
#include "registry/registry_access.h"
#include "settings/startuppassword.h"

namespace hv {
namespace {

// The installer's step on the current store; false with the store's reason
// when it refuses (a running Wine, a read-only hive).
bool GiveProgramKey(std::string* error) {
  try {
    InstallStartupPasswordKey();
    return true;
  } catch (const ERegistryException& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace

TStoreFolderKind ClassifyStoreFolder(const std::string& folder) {
  if (IsWinePrefixFolder(folder)) return TStoreFolderKind::WinePrefix;
  if (IsStoreFolder(folder)) return TStoreFolderKind::Store;
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec) && std::filesystem::is_empty(folder, ec) && !ec)
    return TStoreFolderKind::Empty;
  return TStoreFolderKind::Other;
}

bool SwitchRegistryStore(const std::string& folder, std::string* error) {
  const std::string previous = RegistryFolder();
  if (!UseExistingRegistryFolder(folder, error)) return false;
  if (!GiveProgramKey(error)) {
    // Without its key the program could not start on this store next time.
    std::string ignored;
    if (previous.empty() || !UseRegistryFolder(previous, &ignored)) ResetRegistryBackend();
    return false;
  }
  // Failing to remember only costs the choice at the next start.
  RememberStore(folder, nullptr);
  return true;
}

bool OpenStartupRegistry(std::string* error) {
  if (!OpenDefaultRegistry(error)) return false;
  if (ResolveRegistryStore().source != TStoreSource::Environment) {
    // A store that refuses the key shows "Program configuration error." at
    // the start-up password check, as before.
    GiveProgramKey(nullptr);
  }
  return true;
}

}  // namespace hv
