#pragma once
// The data observed from the Windows API (tests/data/reference, copied from
// the shared reference folder): the folder and its files as lines of raw
// ANSI bytes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hv::test {

// The repository's copy first, then the shared folder beside the clone;
// empty when neither exists.
inline std::filesystem::path ReferenceDir() {
  for (const std::filesystem::path& dir :
       {std::filesystem::path(HV_TEST_DATA_DIR) / "reference", std::filesystem::path(HV_REFERENCE_DIR)}) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return dir;
  }
  return {};
}

// The LF-separated lines of a reference file; false when it cannot be read.
inline bool ReadReferenceLines(const std::string& name, std::vector<std::string>& lines) {
  const std::filesystem::path dir = ReferenceDir();
  if (dir.empty()) return false;
  std::ifstream in(dir / name, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lines.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

}  // namespace hv::test

// Reads a reference file into `lines`, or skips the test when the reference
// data is not there.
#define HV_READ_REFERENCE_OR_SKIP(name, lines)                                          \
  do {                                                                                  \
    if (!::hv::test::ReadReferenceLines(name, lines))                                   \
      GTEST_SKIP() << "reference data " << (name) << " not found (tests/data/reference " \
                   << "or " HV_REFERENCE_DIR ")";                                       \
  } while (0)
