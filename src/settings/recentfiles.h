#pragma once
// The data files opened last, for the "File" menu: newest first, each file
// once however it was named, kept with the other settings under
// "...\HvTrimmer\RecentFiles" as File1 .. File8.
#include <cstddef>
#include <string>
#include <vector>

namespace hv {

inline constexpr const char* kRecentFilesSubkey = "RecentFiles";

class TRecentFiles {
 public:
  static constexpr std::size_t kLimit = 8;

  // Newest first; file names in the file system's encoding.
  const std::vector<std::string>& Files() const { return files_; }

  // Puts file first under its canonical name (links and "." / ".." resolved),
  // taking out an earlier entry of the same file and the oldest one beyond
  // the limit.
  void Add(const std::string& file);
  // Takes file out of the list; false when it was not listed.
  bool Remove(const std::string& file);

  // Reads the list from the settings; values that are missing, empty, not
  // text or repeat a file are passed over.
  void Load();
  // Writes the list to the settings, dropping stored entries beyond it.
  // Registry failures are silent, as for the other settings.
  void Save() const;

 private:
  void Put(const std::string& canonical);

  std::vector<std::string> files_;
};

}  // namespace hv
