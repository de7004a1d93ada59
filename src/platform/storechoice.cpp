/*
 * Decides which registry store folder the programs use and keeps the list of stores chosen before.
 * ResolveRegistryStore tries HIVETRIMMER_REGISTRY, then WINEPREFIX when it holds a Wine prefix,
 * then the newest remembered store that still exists, and otherwise the private folder. ReadList
 * parses the list file, RecentStores drops folders that are gone, and RememberStore normalises a
 * folder, moves it to the front and writes the list back through TSafeFileWriter.
 */
#include "platform/storechoice.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/plainfile.h"
#include "platform/programfolders.h"
#include "platform/safefile.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// Beyond this many, RememberStore drops the oldest entries from the end of the list.
constexpr std::size_t kRecentLimit = 8;

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The folder as remembered: absolute, without a trailing "/", so that one
// store is listed once however it was named.
std::string Normalised(const std::string& folder) {
  std::error_code ec;
  fs::path p = fs::absolute(folder, ec);
  // When the absolute form cannot be made, the folder is normalised as it was given.
  if (ec) p = folder;
  std::string s = p.lexically_normal().string();
#ifdef _WIN32
  // "C:\" keeps its separator: without it, it names the drive's current folder.
  while (s.size() > 3 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
#else
  while (s.size() > 1 && s.back() == '/') s.pop_back();
#endif
  return s;
}

std::vector<std::string> ReadList() {
  std::vector<std::string> folders;
  std::string bytes;
  // A list file that cannot be read gives an empty list, so every caller sees no earlier choices.
  if (!ReadPlainFile(StoreListFile(), kSmallFileLimit, &bytes, nullptr)) return folders;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a newline is still taken.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only absolute folders: a relative one would change with the current folder.
    if (!line.empty() && fs::path(line).is_absolute()) folders.push_back(line);
    start = end + 1;
  }
  return folders;
}

}  // namespace

std::string PrivateRegistryFolder() { return XdgDataHome() + "/hivetrimmer/registry"; }

bool IsWinePrefixFolder(const std::string& folder) {
  return !folder.empty() && IsRegularFile(folder + "/system.reg") && IsDirectory(folder + "/drive_c");
}

bool IsStoreFolder(const std::string& folder) {
  return IsRegularFile(folder + "/system.reg") || IsRegularFile(folder + "/user.reg") ||
         IsRegularFile(folder + "/userdef.reg");
}

TStoreResolution ResolveRegistryStore() {
  if (const char* env = std::getenv("HIVETRIMMER_REGISTRY"); env && *env)
    return {env, TStoreSource::Environment};
  // An empty HIVETRIMMER_REGISTRY counts as unset; a WINEPREFIX that is not a prefix folder is
  // passed over.
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && IsWinePrefixFolder(prefix))
    return {prefix, TStoreSource::WinePrefix};
  // A chosen store whose folder has gone is not made anew, empty, in its place.
  if (const std::vector<std::string> recent = RecentStores(); !recent.empty())
    return {recent.front(), TStoreSource::Chosen};
  return {PrivateRegistryFolder(), TStoreSource::Private};
}

std::string StoreListFile() { return XdgConfigHome() + "/hivetrimmer/registry-stores"; }

std::vector<std::string> RecentStores() {
  std::vector<std::string> folders = ReadList();
  // The file itself is not rewritten, so a folder that comes back is listed again.
  std::erase_if(folders, [](const std::string& f) { return !IsDirectory(f); });
  return folders;
}

bool RememberStore(const std::string& folder, std::string* error) {
  const std::string chosen = Normalised(folder);
  std::vector<std::string> folders = ReadList();
  // Removing the folder before inserting keeps it listed once: remembering B in [A, B, C] gives
  // [B, A, C].
  std::erase(folders, chosen);
  folders.insert(folders.begin(), chosen);
  if (folders.size() > kRecentLimit) folders.resize(kRecentLimit);
  std::string text;
  for (const std::string& f : folders) text += f + "\n";

  const std::string file = StoreListFile();
  // The list's folder is made first; without it, opening the list for writing would fail.
  if (!MakeFolder(fs::path(file).parent_path().string(), error)) return false;
  TSafeFileWriter writer;
  if (!writer.Open(file) || !writer.Write(text) || !writer.Commit()) {
    // The writer's Error() holds the system's reason for whichever step failed.
    if (error) *error = writer.Error();
    return false;
  }
  return true;
}

}  // namespace hv
