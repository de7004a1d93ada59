#pragma once
// The running system's version, as GetVersionExA reports it in an
// OSVERSIONINFOA record. Elsewhere than on Windows the figures come from
// uname: the release's first three numbers as major, minor and build, the
// NT platform id, and the kernel's version text as the service pack text.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

inline constexpr uint32_t kVerPlatformWin32Windows = 1;
inline constexpr uint32_t kVerPlatformWin32NT = 2;

struct TOSVersionInfo {
  uint32_t dwMajorVersion = 0;
  uint32_t dwMinorVersion = 0;
  uint32_t dwBuildNumber = 0;
  uint32_t dwPlatformId = 0;
  std::string szCSDVersion;  // at most 127 characters, as the record holds
};

// None when the system does not answer.
using TOSVersionSource = std::function<std::optional<TOSVersionInfo>()>;

std::optional<TOSVersionInfo> GetVersionExA();

// The record for a uname release text ("6.1.0-18-amd64") and version text;
// missing numbers count as 0, a number too large for 32 bits as its maximum.
TOSVersionInfo VersionFromUname(std::string_view release, std::string_view version);

}  // namespace hv
