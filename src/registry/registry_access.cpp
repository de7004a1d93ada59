/*
 * Holds the single registry backend for the process, which SharedRegistry and Registry hand out.
 * The first call opens it lazily. On Windows the system registry is used unless
 * HIVETRIMMER_REGISTRY is set and non-empty; otherwise a hive store in DefaultRegistryFolder is
 * opened. When the store cannot be opened, an UnavailableRegistry takes its place and the reason
 * is kept for OpenDefaultRegistry and RegistryOpenError. SetRegistryBackend and UseRegistryFolder
 * replace the backend, and ResetRegistryBackend drops it so that the next call opens the default
 * again. All of the shared state is read and written under one mutex.
 */
#include "registry/registry_access.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

#include "platform/hivestore.h"
#ifdef _WIN32
#include "platform/win32/win32registry.h"
#endif

namespace hv {
namespace {

// Stands in for a store that could not be opened: every call fails the way
// a damaged registry does, so callers take their ordinary failure paths.
class UnavailableRegistry final : public RegistryBackend {
 public:
  long OpenKey(RegHandle, std::string_view, uint32_t, RegHandle* result) override {
    // The handle is zeroed so that a caller that ignores the error still holds no handle.
    if (result) *result = 0;
    return kERROR_BADDB;
  }
  long CreateKey(RegHandle, std::string_view, uint32_t, RegHandle* result, bool* created) override {
    if (result) *result = 0;
    if (created) *created = false;
    return kERROR_BADDB;
  }
  // No handle is ever given out, so any handle passed here is one this backend does not know.
  long CloseKey(RegHandle) override { return kERROR_INVALID_HANDLE; }
  long DeleteKey(RegHandle, std::string_view) override { return kERROR_BADDB; }
  long DeleteValue(RegHandle, std::string_view) override { return kERROR_BADDB; }
  long QueryInfoKey(RegHandle, RegKeyInfo*) override { return kERROR_BADDB; }
  long EnumKey(RegHandle, uint32_t, std::string*) override { return kERROR_BADDB; }
  long EnumValue(RegHandle, uint32_t, std::string*) override { return kERROR_BADDB; }
  long QueryValue(RegHandle, std::string_view, uint32_t*, std::string*, uint32_t*) override { return kERROR_BADDB; }
  long SetValue(RegHandle, std::string_view, uint32_t, std::string_view) override { return kERROR_BADDB; }
  long FlushKey(RegHandle) override { return kERROR_BADDB; }
  long OpenKeyW(RegHandle, std::u16string_view, uint32_t, RegHandle* result) override {
    if (result) *result = 0;
    return kERROR_BADDB;
  }
  long CreateKeyW(RegHandle, std::u16string_view, uint32_t, RegHandle* result, bool* created) override {
    if (result) *result = 0;
    if (created) *created = false;
    return kERROR_BADDB;
  }
  long DeleteKeyW(RegHandle, std::u16string_view) override { return kERROR_BADDB; }
  long DeleteValueW(RegHandle, std::u16string_view) override { return kERROR_BADDB; }
  long EnumKeyW(RegHandle, uint32_t, std::u16string*) override { return kERROR_BADDB; }
  long EnumValueW(RegHandle, uint32_t, std::u16string*) override { return kERROR_BADDB; }
  long QueryValueW(RegHandle, std::u16string_view, uint32_t*, std::string*, uint32_t*) override {
    return kERROR_BADDB;
  }
  long SetValueW(RegHandle, std::u16string_view, uint32_t, std::string_view) override { return kERROR_BADDB; }
};

// backend is null only before the first open or after a reset. folder is empty for the system
// registry and for an unavailable store. openError is set only after a failed default open.
struct State {
  std::mutex mutex;
  std::shared_ptr<RegistryBackend> backend;
  std::string folder;
  std::string openError;
};

State& TheState() {
  static State state;
  return state;
}

// Caller holds the mutex.
void OpenDefaultLocked(State& s) {
  // Returns at once once a backend is set, so an UnavailableRegistry from a failed open stays
  // until ResetRegistryBackend, and the open is not tried again.
  if (s.backend) return;
#ifdef _WIN32
  // On Windows the registry is the system's own unless a store folder is
  // named.
  if (const char* env = std::getenv("HIVETRIMMER_REGISTRY"); !env || !*env) {
    s.backend = OpenWin32Registry();
    s.folder.clear();
    s.openError.clear();
    return;
  }
#endif
  const std::string folder = DefaultRegistryFolder();
  std::string error;
  std::unique_ptr<RegistryBackend> store = OpenHiveStore(folder, &error);
  if (store) {
    s.backend = std::move(store);
    s.folder = folder;
    s.openError.clear();
  } else {
    s.backend = std::make_shared<UnavailableRegistry>();
    s.folder.clear();
    // Falls back to a message of its own when OpenHiveStore gives no reason.
    s.openError = error.empty() ? "cannot open the registry store in " + folder : error;
  }
}

}  // namespace

std::shared_ptr<RegistryBackend> SharedRegistry() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  OpenDefaultLocked(s);
  return s.backend;
}

RegistryBackend& Registry() {
  // The state holds a reference until the registry is replaced, which only
  // happens at start-up or between tests.
  return *SharedRegistry();
}

bool OpenDefaultRegistry(std::string* error) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  OpenDefaultLocked(s);
  if (error) *error = s.openError;
  return s.openError.empty();
}

bool UseRegistryFolder(const std::string& folder, std::string* error) {
  std::string why;
  // The store is opened before the mutex is taken, and a failure leaves the current backend in
  // place.
  std::unique_ptr<RegistryBackend> store = OpenHiveStore(folder, &why);
  if (!store) {
    if (error) *error = why.empty() ? "cannot open the registry store in " + folder : why;
    return false;
  }
  SetRegistryBackend(std::move(store), folder);
  return true;
}

bool UseExistingRegistryFolder(const std::string& folder, std::string* error) {
  struct stat st {};
  // A path that does not exist or is not a directory is refused before OpenHiveStore is tried.
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = "no registry store at " + folder;
    return false;
  }
  return UseRegistryFolder(folder, error);
}

void SetRegistryBackend(std::shared_ptr<RegistryBackend> backend, std::string folder) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.backend = std::move(backend);
  s.folder = std::move(folder);
  // Any earlier open error is cleared, because the new backend replaces whatever failed.
  s.openError.clear();
}

void ResetRegistryBackend() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  // The next SharedRegistry or OpenDefaultRegistry call opens the default again.
  s.backend.reset();
  s.folder.clear();
  s.openError.clear();
}

std::string RegistryFolder() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.folder;
}

std::string RegistryOpenError() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.openError;
}

}  // namespace hv
