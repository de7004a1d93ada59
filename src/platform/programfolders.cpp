#include "platform/programfolders.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <system_error>

// The installed data folder as seen from the installed program's folder
// ("../share/hivetrimmer" for the usual layout); set by the build from the
// install directories, so that an installation moved as a whole (DESTDIR,
// dpkg -x) still finds its data.
#ifndef HV_INSTALL_DATA_FROM_BIN
#define HV_INSTALL_DATA_FROM_BIN "../share/hivetrimmer"
#endif

namespace hv {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
bool EndsInSeparator(const std::string& folder) { return folder.back() == '/' || folder.back() == '\\'; }
#else
bool EndsInSeparator(const std::string& folder) { return folder.back() == '/'; }
#endif

std::string WithSlash(std::string folder) {
  if (folder.empty() || !EndsInSeparator(folder)) folder.push_back('/');
  return folder;
}

#ifdef _WIN32
// Windows keeps per-user data in %LOCALAPPDATA% and settings in %APPDATA%;
// an absolute XDG_* variable still wins, so tests can point both elsewhere.
std::string XdgFolder(const char* variable, const char* windowsVariable) {
  if (const char* value = std::getenv(variable); value && *value && fs::path(value).is_absolute()) return value;
  if (const char* value = std::getenv(windowsVariable); value && *value) return value;
  const char* profile = std::getenv("USERPROFILE");
  return std::string(profile && *profile ? profile : ".") + "\\AppData\\Local";
}
#else
std::string HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

std::string XdgFolder(const char* variable, const char* fallbackBelowHome) {
  const char* value = std::getenv(variable);
  if (value && *value == '/') return value;
  return HomeFolder() + fallbackBelowHome;
}
#endif

bool IsDirectory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

}  // namespace

std::string ExecutableFolder() {
#ifdef _WIN32
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
#else
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec || exe.empty() ? std::string() : WithSlash(exe.parent_path().string());
#endif
}

TDataFolder DataFolderFor(const std::string& exeFolder) {
  const fs::path exe(exeFolder);
  // The build puts every pack beside the programs; the English one always.
  if (Exists(exe / "english.lng")) return {WithSlash(exeFolder), false};
  const fs::path installed = (exe / HV_INSTALL_DATA_FROM_BIN).lexically_normal();
  if (IsDirectory(installed)) return {WithSlash(installed.string()), true};
  return {WithSlash(exeFolder), false};
}

TDataFolder ProgramDataFolder() { return DataFolderFor(ExecutableFolder()); }

#ifdef _WIN32
std::string XdgDataHome() { return XdgFolder("XDG_DATA_HOME", "LOCALAPPDATA"); }

std::string XdgConfigHome() { return XdgFolder("XDG_CONFIG_HOME", "APPDATA"); }
#else
std::string XdgDataHome() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string XdgConfigHome() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }
#endif

std::string UserDataFolder() { return XdgDataHome() + "/hivetrimmer/"; }

bool FolderWritable(const std::string& folder) {
#ifdef _WIN32
  // A folder's read-only attribute says nothing about its security; making
  // a file there and removing it again is the only sure answer.
  if (folder.empty()) return false;
  char name[MAX_PATH];
  if (::GetTempFileNameA(folder.c_str(), "hvw", 0, name) == 0) return false;
  ::DeleteFileA(name);
  return true;
#else
  return !folder.empty() && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
#endif
}

std::string OutputFolderFor(const TDataFolder& data) {
  if (!data.installed && FolderWritable(data.folder)) return WithSlash(data.folder);
  return UserDataFolder();
}

bool MakeFolder(const std::string& folder, std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec && IsDirectory(folder)) return true;
  if (error) *error = folder + ": " + (ec ? ec.message() : std::string("not a folder"));
  return false;
}

}  // namespace hv
