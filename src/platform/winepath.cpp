#include "platform/winepath.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/storechoice.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

struct TDrive {
  char letter;
  fs::path link;  // dosdevices/x:, compared by the folder it leads to
};

std::vector<TDrive> Drives(const fs::path& dosdevices) {
  std::vector<TDrive> drives;
  std::error_code ec;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    fs::path link = dosdevices / (std::string(1, letter) + ":");
    // A broken link or one to a file is no drive.
    if (fs::is_directory(link, ec)) drives.push_back({letter, std::move(link)});
  }
  return drives;
}

const TDrive* DriveAt(const std::vector<TDrive>& drives, const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return nullptr;
  for (const TDrive& drive : drives) {
    // The same folder however it is reached, as Wine compares device and inode.
    if (fs::equivalent(folder, drive.link, ec)) return &drive;
  }
  return nullptr;
}

std::string Backslashed(const std::string& posix) {
  std::string s = posix;
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

}  // namespace

std::optional<std::string> WindowsPathInPrefix(const std::string& prefix, const std::string& posixPath) {
  if (posixPath.empty()) return std::nullopt;
  std::error_code ec;
  const fs::path dosdevices = fs::path(prefix) / "dosdevices";
  if (prefix.empty() || !fs::is_directory(dosdevices, ec)) return std::nullopt;
  const std::vector<TDrive> drives = Drives(dosdevices);

  fs::path path = fs::absolute(posixPath, ec);
  if (ec) return std::nullopt;
  path = path.lexically_normal();
  if (path.has_relative_path() && path.filename().empty()) path = path.parent_path();  // a trailing "/"

  // From the whole path up to the root: the first folder that is a drive.
  std::vector<std::string> below;  // the parts under that folder, innermost first
  for (fs::path at = path;; at = at.parent_path()) {
    if (const TDrive* drive = DriveAt(drives, at)) {
      std::string windows(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive->letter))));
      windows += ':';
      for (auto part = below.rbegin(); part != below.rend(); ++part) windows += "\\" + *part;
      return below.empty() ? windows + "\\" : windows;
    }
    if (!at.has_relative_path()) break;
    below.push_back(at.filename().string());
  }
  return "\\\\?\\unix" + Backslashed(path.string());
}

std::string PathForStore(const std::string& storeFolder, const std::string& path) {
#ifdef _WIN32
  (void)storeFolder;
  return path;
#else
  if (!IsWinePrefixFolder(storeFolder)) return path;
  return WindowsPathInPrefix(storeFolder, path).value_or(path);
#endif
}

}  // namespace hv
