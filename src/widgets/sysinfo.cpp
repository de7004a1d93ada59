/*
 * Collects figures about the running system and formats them as captioned lines. GatherSystemFacts
 * takes the OS name from QSysInfo and the mounted volumes from QStorageInfo. Off Windows it also
 * uses uname, sysinfo and /proc files read through ProcField. Where one source gives nothing, a
 * field falls back to the next source or keeps its default. FormatSystemFacts then prefixes each
 * figure with its caption.
 */
#include "widgets/sysinfo.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>

#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#ifndef _WIN32
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#endif

namespace hv {

namespace {

constexpr std::uint64_t kMB = 1024 * 1024;

std::string Trimmed(const std::string& s) {
  // Only spaces and tabs are stripped in front, while CR and LF are also stripped at the end.
  // "\tmodel name " becomes "model name", and an all-blank string becomes empty.
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// The value of the first "key : value" line of a /proc file.
std::string ProcField(const char* file, const std::string& key) {
  // A file that cannot be opened reads as no lines, giving an empty result. Only the first
  // matching line counts, so a key repeated per processor yields the first one's value.
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(':');
    if (colon != std::string::npos && Trimmed(line.substr(0, colon)) == key) return Trimmed(line.substr(colon + 1));
  }
  return {};
}

std::string ProcessorName() {
  std::string name = ProcField("/proc/cpuinfo", "model name");
  // The keys are tried in order, and the first non-empty value wins.
  if (name.empty()) name = ProcField("/proc/cpuinfo", "Hardware");
  if (name.empty()) name = ProcField("/proc/cpuinfo", "cpu model");
  const std::string arch = QSysInfo::currentCpuArchitecture().toStdString();
  const unsigned cores = std::thread::hardware_concurrency();
  std::string details = arch;
  // For 2 threads this gives "x86_64, 2 cores". hardware_concurrency returns 0 when the count is
  // unknown, and then the count is left out.
  if (cores > 0) details += ", " + std::to_string(cores) + (cores == 1 ? " core" : " cores");
  return name.empty() ? details : name + " (" + details + ")";
}

// File system types that hold no files of their own on a disk.
bool IsMemoryFileSystem(const QByteArray& type) {
  // The set is built once, on the first call.
  static const std::set<std::string> kinds = {"tmpfs", "devtmpfs", "ramfs", "squashfs", "proc", "sysfs",
                                              "devpts", "cgroup", "cgroup2", "autofs", "nsfs", "fuse.portal"};
  return kinds.count(type.toStdString()) > 0;
}

}  // namespace

TSystemFacts GatherSystemFacts() {
  TSystemFacts facts;
  facts.osName = QSysInfo::prettyProductName().toStdString();
#ifndef _WIN32
  struct utsname un{};
  if (::uname(&un) == 0) {
    facts.osVersion = std::string(un.sysname) + " " + un.release + " (build " + un.version + ")";
  }
  struct sysinfo si{};
  if (::sysinfo(&si) == 0) {
    // Widening to 64 bits before multiplying by mem_unit keeps the product from wrapping. For
    // example, 1048576 units of 4096 bytes divided by kMB gives 4096.
    facts.totalMemoryMB = std::uint64_t(si.totalram) * si.mem_unit / kMB;
    // Free plus buffer memory is only a first estimate. MemAvailable replaces it when
    // /proc/meminfo has it.
    facts.availableMemoryMB = (std::uint64_t(si.freeram) + si.bufferram) * si.mem_unit / kMB;
  }
  // What can be had without swapping, counting caches the kernel gives back.
  const std::string available = ProcField("/proc/meminfo", "MemAvailable");
  // A value such as "812345 kB": strtoull stops at the space, and dividing by 1024 gives 793 MB.
  if (!available.empty()) facts.availableMemoryMB = std::strtoull(available.c_str(), nullptr, 10) / 1024;  // in kB
#endif
  // This is reached on Windows, or when uname fails.
  if (facts.osVersion.empty())
    facts.osVersion = (QSysInfo::kernelType() + " " + QSysInfo::kernelVersion()).toStdString();
  facts.processor = ProcessorName();

  std::set<QByteArray> devices;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    if (IsMemoryFileSystem(volume.fileSystemType())) continue;
    // Files bound into place (a container's /etc/hosts) are no volumes.
    if (!QFileInfo(volume.rootPath()).isDir()) continue;
    // A device mounted at several points is listed once, under the first mount point Qt reports.
    if (!devices.insert(volume.device()).second) continue;
    // Bytes available to this user, truncated to whole MB.
    facts.disks.push_back({volume.rootPath().toStdString(), std::uint64_t(volume.bytesAvailable()) / kMB});
  }
  return facts;
}

std::vector<std::string> FormatSystemFacts(const TSystemFacts& facts, const TSystemFactLabels& labels) {
  std::vector<std::string> lines;
  // Each caption is joined to its value by one space, in the fixed order the header gives.
  lines.push_back(labels.os + " " + facts.osName);
  lines.push_back(labels.version + " " + facts.osVersion);
  lines.push_back(labels.processor + " " + facts.processor);
  lines.push_back(labels.totalMemory + " " + std::to_string(facts.totalMemoryMB) + " MB");
  lines.push_back(labels.availableMemory + " " + std::to_string(facts.availableMemoryMB) + " MB");
  for (const TDiskFree& disk : facts.disks)
    lines.push_back(labels.freeOn + " " + disk.mountPoint + ": " + std::to_string(disk.freeMB) + " MB");
  return lines;
}

}  // namespace hv
