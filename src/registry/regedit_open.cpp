#include "registry/regedit_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/storechoice.h"
#include "registry/registry_access.h"

extern char** environ;

namespace hv {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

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

}  // namespace

bool IsWinePrefix(const std::string& folder) { return IsWinePrefixFolder(folder); }

std::string FindProgramOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (!path || program.empty()) return {};
  std::string_view rest(path);
  while (true) {
    const std::size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + std::string(program);
    if (IsRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

TRegeditResult OpenInRegedit(std::string_view path, std::string_view valueName) {
  return OpenInRegedit(path, valueName, RegistryFolder());
}

TRegeditResult OpenInRegedit(std::string_view, std::string_view, const std::string& storeFolder) {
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
}

}  // namespace hv
