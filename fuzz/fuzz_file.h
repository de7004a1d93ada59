#pragma once
// The readers take file names: each input goes to a file in one temporary
// folder per process, removed when the process ends normally. The folder is
// in memory where the system offers it (/dev/shm): rewriting a file on a
// disk file system waits for the disk and slows fuzzing a hundredfold.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace hv::fuzz {

class TInputFolder {
 public:
  TInputFolder() {
    std::string pattern = "/dev/shm/hvfuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      pattern = (std::filesystem::temp_directory_path() / "hvfuzz-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) std::abort();
    }
    path_ = pattern;
  }
  ~TInputFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline std::string InputFile(const uint8_t* data, size_t size, const char* name) {
  static const TInputFolder folder;
  const std::string file = folder.Path() + "/" + name;
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
  return file;
}

}  // namespace hv::fuzz
