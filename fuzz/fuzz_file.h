#pragma once
// The readers take file names: each input goes to one temporary file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace hv::fuzz {

inline std::string InputFile(const uint8_t* data, size_t size, const char* name) {
  static const std::string folder = [] {
    std::string pattern = "/tmp/hvfuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  const std::string file = folder + "/" + name;
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return file;
}

}  // namespace hv::fuzz
