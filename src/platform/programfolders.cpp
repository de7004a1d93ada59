#include "platform/programfolders.h"

#include <pwd.h>
#include <fcntl.h>
#include <unistd.h>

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

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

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
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec || exe.empty() ? std::string() : WithSlash(exe.parent_path().string());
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

std::string XdgDataHome() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string XdgConfigHome() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }

std::string UserDataFolder() { return XdgDataHome() + "/hivetrimmer/"; }

bool FolderWritable(const std::string& folder) {
  return !folder.empty() && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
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
