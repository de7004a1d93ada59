#include "registry/regedit_open.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/storechoice.h"
#include "registry/registry_access.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace hv {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

#ifndef _WIN32
// Starts argv[0] with env in a new session, not as our child: the editor
// outlives us and leaves no zombie behind. True once exec has succeeded.
bool SpawnDetached(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  // Everything the children use is prepared here: after fork only
  // async-signal-safe calls are allowed.
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  // The grandchild reports a failed exec through this pipe; a successful
  // exec closes it (close-on-exec) and the parent reads nothing.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;

  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      if (null > 2) ::close(null);
    }
    ::execve(argv[0], argv.data(), envp.data());
    const int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  int err = 0;
  ssize_t got;
  while ((got = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got > 0) started = false;
  return started;
}

#endif

}  // namespace

bool IsWinePrefix(const std::string& folder) { return IsWinePrefixFolder(folder); }

std::string FindProgramOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (!path || program.empty()) return {};
  std::string_view rest(path);
  while (true) {
#ifdef _WIN32
    const std::size_t colon = rest.find(';');
#else
    const std::size_t colon = rest.find(':');
#endif
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + std::string(program);
#ifdef _WIN32
    if (IsRegularFile(candidate)) return candidate;
#else
    if (IsRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
#endif
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

TRegeditResult OpenInRegedit(std::string_view path, std::string_view valueName) {
  return OpenInRegedit(path, valueName, RegistryFolder());
}

TRegeditResult OpenInRegedit(std::string_view, std::string_view, const std::string& storeFolder) {
#ifdef _WIN32
  // The system's editor shows the system's registry: only when that is the
  // registry in use (no store folder) does it show what the program works on.
  if (!storeFolder.empty()) return TRegeditResult::NotWinePrefix;
  const INT_PTR code = reinterpret_cast<INT_PTR>(
      ::ShellExecuteA(nullptr, "open", "regedit.exe", nullptr, nullptr, SW_SHOWNORMAL));
  return code > 32 ? TRegeditResult::Started : TRegeditResult::StartFailed;
#else
  if (!IsWinePrefix(storeFolder)) return TRegeditResult::NotWinePrefix;
  const std::string wine = FindProgramOnPath("wine");
  if (wine.empty()) return TRegeditResult::WineNotFound;

  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("WINEPREFIX=")) continue;
    env.emplace_back(entry);
  }
  // Wine wants an absolute prefix.
  std::error_code ec;
  const std::filesystem::path prefix = std::filesystem::absolute(storeFolder, ec);
  env.push_back("WINEPREFIX=" + (ec ? storeFolder : prefix.string()));
  return SpawnDetached({wine, "regedit"}, env) ? TRegeditResult::Started : TRegeditResult::StartFailed;
#endif
}

}  // namespace hv
