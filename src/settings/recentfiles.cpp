/*
 * Keeps a newest-first list of at most kLimit canonical file names and mirrors it to numbered
 * values under the recent-files subkey of the settings key. Add and Remove canonicalise their
 * argument, so one file reached by two names matches one entry. Load replays the stored values
 * through Add from oldest to newest, and Save writes the list back in order.
 */
#include "settings/recentfiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "registry/reginifile.h"
#include "settings/settingsstore.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// Falls back to the name as given when it cannot be made absolute, and to a purely lexical cleanup
// when resolution fails.
std::string Canonical(const std::string& file) {
  std::error_code ec;
  fs::path p = fs::absolute(file, ec);
  if (ec) return file;
  const fs::path resolved = fs::weakly_canonical(p, ec);
  return (ec ? p.lexically_normal() : resolved).string();
}

// Maps a zero-based index to a value name: 0 gives File1, and 7 gives File8.
std::string ValueName(std::size_t i) { return "File" + std::to_string(i + 1); }

std::string Key() { return std::string(kSettingsKey) + "\\" + kRecentFilesSubkey; }

}  // namespace

void TRecentFiles::Put(const std::string& canonical) {
  files_.erase(std::remove(files_.begin(), files_.end(), canonical), files_.end());
  files_.insert(files_.begin(), canonical);
  if (files_.size() > kLimit) files_.resize(kLimit);
}

void TRecentFiles::Add(const std::string& file) {
  if (!file.empty()) Put(Canonical(file));
}

bool TRecentFiles::Remove(const std::string& file) {
  const auto it = std::find(files_.begin(), files_.end(), Canonical(file));
  if (it == files_.end()) return false;
  files_.erase(it);
  return true;
}

void TRecentFiles::Load() {
  files_.clear();
  try {
    TRegIniFile ini(Key());
    // Oldest first, so that each one read goes in front of the newer ones.
    for (std::size_t i = kLimit; i-- > 0;) {
      std::string file;
      try {
        file = ini.ReadString("", ValueName(i), "");
      } catch (const ERegistryException&) {
        continue;  // not text
      }
      // A file stored twice counts where it is newest.
      Add(file);
    }
  } catch (const ERegistryException&) {
    files_.clear();
  }
}

void TRecentFiles::Save() const {
  try {
    TRegIniFile ini(Key());
    for (std::size_t i = 0; i < kLimit; ++i) {
      try {
        if (i < files_.size()) ini.WriteString("", ValueName(i), files_[i]);
        else ini.DeleteValue(ValueName(i));
      } catch (const ERegistryException&) {
      }
    }
  } catch (const ERegistryException&) {
  }
}

}  // namespace hv
