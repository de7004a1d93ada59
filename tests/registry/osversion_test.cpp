// The stand-in for GetVersionExA: figures taken from uname's texts.
#include "platform/osversion.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/utsname.h>
#endif

#include <string>
#include <vector>

namespace hv {
namespace {

TEST(VersionFromUname, TheReleasesFirstThreeNumbers) {
  struct Case {
    const char* release;
    uint32_t major, minor, build;
  };
  const std::vector<Case> cases = {
      {"6.1.0-18-amd64", 6, 1, 0},
      {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133},
      {"6.8-rc1", 6, 8, 0},
      {"4.19.0", 4, 19, 0},
      {"6", 6, 0, 0},
      {"", 0, 0, 0},
      {"x.y.z", 0, 0, 0},
      {"99999999999.2.3", 4294967295u, 2, 3},
      {"6..1", 6, 0, 0},
  };
  for (const Case& c : cases) {
    const TOSVersionInfo info = VersionFromUname(c.release, "");
    EXPECT_EQ(info.dwMajorVersion, c.major) << c.release;
    EXPECT_EQ(info.dwMinorVersion, c.minor) << c.release;
    EXPECT_EQ(info.dwBuildNumber, c.build) << c.release;
    EXPECT_EQ(info.dwPlatformId, kVerPlatformWin32NT) << c.release;
  }
}

TEST(VersionFromUname, TheVersionTextFitsTheRecord) {
  EXPECT_EQ(VersionFromUname("6.1.0", "#1 SMP Debian").szCSDVersion, "#1 SMP Debian");
  // szCSDVersion keeps at most 127 characters, so 300 are cut to 127, and an embedded NUL ends the
  // text early.
  EXPECT_EQ(VersionFromUname("6.1.0", std::string(300, 'v')).szCSDVersion, std::string(127, 'v'));
  EXPECT_EQ(VersionFromUname("6.1.0", std::string("SP\0x", 4)).szCSDVersion, "SP");
}

#ifndef _WIN32
// On Windows the figures are GetVersionExA's own, with nothing to derive them from.
TEST(GetVersionExA, ReportsTheRunningSystem) {
  struct utsname name {};
  ASSERT_EQ(::uname(&name), 0);
  const std::optional<TOSVersionInfo> info = GetVersionExA();
  ASSERT_TRUE(info);
  // Parsing uname's own texts with VersionFromUname must give exactly the figures GetVersionExA
  // reports.
  const TOSVersionInfo expected = VersionFromUname(name.release, name.version);
  EXPECT_EQ(info->dwMajorVersion, expected.dwMajorVersion);
  EXPECT_EQ(info->dwMinorVersion, expected.dwMinorVersion);
  EXPECT_EQ(info->dwBuildNumber, expected.dwBuildNumber);
  EXPECT_EQ(info->szCSDVersion, expected.szCSDVersion);
  EXPECT_GT(info->dwMajorVersion, 0u);
}
#endif

}  // namespace
}  // namespace hv
