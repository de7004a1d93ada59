#pragma once
// Whether a file's or folder's mode keeps this process from writing it:
// not for root, who writes anything, and not on Windows, where a folder's
// read-only flag does not stop new files and chmod touches only that flag.
#ifndef _WIN32
#include <unistd.h>
#endif

namespace hv::test {

inline bool FileModesBindUs() {
#ifdef _WIN32
  return false;
#else
  return ::geteuid() != 0;
#endif
}

}  // namespace hv::test
