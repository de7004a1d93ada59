#pragma once
// Figures about the running system for the about box: operating system,
// processor, physical memory and the free space of each mounted file
// system. Texts are UTF-8, as the system gives them.
#include <cstdint>
#include <string>
#include <vector>

namespace hv {

struct TDiskFree {
  std::string mountPoint;  // "/", "/home", ...
  std::uint64_t freeMB = 0;
};

struct TSystemFacts {
  std::string osName;     // "Debian GNU/Linux 12 (bookworm)"
  std::string osVersion;  // "Linux 6.1.0-18-amd64 (build #1 SMP ...)"
  std::string processor;  // "Intel(R) Xeon(R) ... (x86_64, 2 cores)"
  std::uint64_t totalMemoryMB = 0;
  std::uint64_t availableMemoryMB = 0;
  std::vector<TDiskFree> disks;  // real file systems, each device once
};

TSystemFacts GatherSystemFacts();

// The captions of the lines, UTF-8: "Operating system:", ... and "Free on"
// before a disk's mount point.
struct TSystemFactLabels {
  std::string os = "Operating system:";
  std::string version = "Version:";
  std::string processor = "Processor:";
  std::string totalMemory = "Physical memory:";
  std::string availableMemory = "Available memory:";
  std::string freeOn = "Free on";
};

// One line per figure, in the order above; the disks one line each.
std::vector<std::string> FormatSystemFacts(const TSystemFacts& facts, const TSystemFactLabels& labels = {});

}  // namespace hv
