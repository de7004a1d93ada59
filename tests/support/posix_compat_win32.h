#pragma once
// The few POSIX calls the portable tests use, for the Windows build of
// those tests (included ahead of every test source there).
#ifdef _WIN32
#include <direct.h>
#include <stdlib.h>

#include <random>
#include <string>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && std::getenv(name)) return 0;
  return _putenv_s(name, value);
}

inline int unsetenv(const char* name) { return _putenv_s(name, ""); }

// Replaces the trailing XXXXXX and creates the folder.
inline char* mkdtemp(char* pattern) {
  std::string p(pattern);
  if (p.size() < 6 || p.compare(p.size() - 6, 6, "XXXXXX") != 0) return nullptr;
  static std::mt19937 gen{std::random_device{}()};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = p.size() - 6; i < p.size(); ++i) pattern[i] = kChars[gen() % (sizeof kChars - 1)];
    if (_mkdir(pattern) == 0) return pattern;
  }
  return nullptr;
}
#endif
