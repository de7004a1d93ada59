#pragma once
// A fresh temporary folder per test, removed afterwards.
#include <filesystem>
#include <string>

#include <cstdlib>
#include <stdexcept>

namespace hv::test {

class TTempDir {
 public:
  TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hvtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
#ifdef _WIN32
    // The programs join names to folders with "/", which Windows takes as
    // well as "\\"; the tests' own paths are written the same way, so that
    // a path a program reports compares equal to the one a test expects.
    path_ = std::filesystem::path(pattern).generic_string();
#else
    path_ = pattern;
#endif
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
#ifdef _WIN32
  std::string File(const std::string& name) const { return path_.string() + "/" + name; }
#else
  std::string File(const std::string& name) const { return (path_ / name).string(); }
#endif

 private:
  std::filesystem::path path_;
};

}  // namespace hv::test
