/*
 * Builds the version record that GetVersionExA reports. On Windows it copies the system's record
 * field by field. Elsewhere it uses uname: NextNumber cuts the release text into up to three
 * dot-separated numbers, and the kernel's version text becomes the service pack text, trimmed to
 * what the record holds.
 */
#include "platform/osversion.h"

#include <cctype>
#include <limits>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/utsname.h>
#endif

namespace hv {
namespace {

// The record's szCSDVersion holds 128 characters with its terminating NUL, which leaves 127
// characters of text.
constexpr std::size_t kCSDVersionLength = 127;

// The run of digits at pos, moving pos past it and one following separator.
uint32_t NextNumber(std::string_view text, std::size_t& pos) {
  uint64_t value = 0;
  bool any = false;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
    // The value is clamped at every digit so the 64-bit sum cannot overflow: "99999999999" gives
    // 4294967295.
    if (value > std::numeric_limits<uint32_t>::max()) value = std::numeric_limits<uint32_t>::max();
    any = true;
    ++pos;
  }
  // Only a "." continues the numbers: "6.1.0-18" has three, "6.1-rc2" two.
  if (any && pos < text.size() && text[pos] == '.') {
    ++pos;
  } else {
    // Any other character ends the numbers for good, because pos goes to the end and later calls
    // return 0; "6.1-rc2" gives 6, 1 and build 0.
    pos = text.size();
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

TOSVersionInfo VersionFromUname(std::string_view release, std::string_view version) {
  TOSVersionInfo info;
  std::size_t pos = 0;
  info.dwMajorVersion = NextNumber(release, pos);
  info.dwMinorVersion = NextNumber(release, pos);
  info.dwBuildNumber = NextNumber(release, pos);
  info.dwPlatformId = kVerPlatformWin32NT;
  // The record's text ends at its first NUL.
  const std::string_view csd = version.substr(0, version.find('\0'));
  info.szCSDVersion = std::string(csd.substr(0, kCSDVersionLength));
  return info;
}

std::optional<TOSVersionInfo> GetVersionExA() {
#ifdef _WIN32
  OSVERSIONINFOA record{};
  record.dwOSVersionInfoSize = sizeof(record);
  if (!::GetVersionExA(&record)) return std::nullopt;
  TOSVersionInfo info;
  info.dwMajorVersion = record.dwMajorVersion;
  info.dwMinorVersion = record.dwMinorVersion;
  info.dwBuildNumber = record.dwBuildNumber;
  info.dwPlatformId = record.dwPlatformId;
  info.szCSDVersion = record.szCSDVersion;
  return info;
#else
  struct utsname name {};
  if (::uname(&name) != 0) return std::nullopt;
  return VersionFromUname(name.release, name.version);
#endif
}

}  // namespace hv
