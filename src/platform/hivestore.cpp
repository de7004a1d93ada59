#include "platform/hivestore.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>

#include "platform/hive/hivestoreimpl.h"

namespace hv {

std::string DefaultRegistryFolder() {
  if (const char* env = std::getenv("HIVETRIMMER_REGISTRY"); env && *env) return env;
#ifdef _WIN32
  // A Windows build works on the real registry; a store, when one is asked
  // for without a folder, sits with the user's local program data.
  const char* local = std::getenv("LOCALAPPDATA");
  return std::string(local && *local ? local : ".") + "\\hivetrimmer\\registry";
#else
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (xdg && *xdg == '/') return std::string(xdg) + "/hivetrimmer/registry";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  return home + "/.local/share/hivetrimmer/registry";
#endif
}

std::unique_ptr<THiveStore> OpenHiveStore(const std::string& folder, std::string* error) {
  std::string why;
  if (folder.empty()) {
    if (error) *error = "no registry folder given";
    return nullptr;
  }
  auto store = std::make_unique<hive::THiveStoreImpl>(folder);
  if (!store->Open(&why)) {
    if (error) *error = why;
    return nullptr;
  }
  return store;
}

}  // namespace hv
