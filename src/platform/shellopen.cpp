#include "platform/shellopen.h"

#include <cctype>
#include <thread>

#include "platform/dialogs.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;
#endif

namespace hv {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "http://...", "mailto:...": a scheme of two or more characters, so that a
// drive such as "C:" is not taken for one.
bool IsAddress(const std::string& name) {
  const auto colon = name.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::string ShellErrorText(int code) {
  switch (code) {
    case 0: return "The operating system is out of memory or resources";
    case 2: return "The specified file was not found";
    case 3: return "The specified path was not found";
    case 5: return "Windows 95 only: The operating system denied access to the specified file";
    case 8: return "Windows 95 only: There was not enough memory to complete the operation";
    case 11: return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image)";
    case 26: return "A sharing violation occurred";
    case 27: return "The filename association is incomplete or invalid";
    case 28: return "The DDE transaction could not be completed because the request timed out";
    case 29: return "The DDE transaction failed";
    case 30:
      return "The DDE transaction could not be completed because other DDE transactions were being processed";
    case 31: return "There is no application associated with the given filename extension";
    case 32: return "Windows 95 only: The specified dynamic-link library was not found";
    default: break;
  }
  // Every code up to 32 is a failure of the shell, also one without a text
  // of its own; taking it for success would hide the failure.
  if (code <= 32) return "The shell could not open the file (error " + std::to_string(code) + ")";
  return {};
}

std::string ShellFolderOf(const std::string& fileName) {
  for (std::size_t i = fileName.size(); i > 0; --i) {
    if (IsSeparator(fileName[i - 1])) return fileName.substr(0, i);
  }
  return {};
}

TShellRequest MakeShellRequest(const std::string& operation, const std::string& fileName,
                               const std::string& parameters) {
  TShellRequest r;
  r.operation = operation;
  r.file = fileName;
  if (IsAddress(fileName)) {
    // An address has no folder to work in.
    r.parameters = parameters;
  } else if (!fileName.empty() && !IsSeparator(fileName.back())) {
    r.parameters = parameters;
    r.directory = ShellFolderOf(fileName);
  }
  return r;
}

bool OpenDocument(TDialogs& dialogs, const std::string& operation, const std::string& fileName,
                  const std::string& parameters, const TShellLauncher& launcher) {
  const TShellRequest request = MakeShellRequest(operation, fileName, parameters);
  const int code = launcher ? launcher(request) : DefaultShellLaunch(request);
  if (code > 32) return true;
  dialogs.ShowError(ShellErrorText(code));
  return false;
}

#ifndef _WIN32

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string WithSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

bool EqualsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return i == a.size() && b[i] == '\0';
}

// Result code of a local name before anything is started: the name as it
// is resolved for the opener, or a failure code.
int ResolveLocal(const std::string& name, std::string& resolved) {
  if (name.empty()) return kShellFileNotFound;
  // Names built the Windows way ("HELP\HvTrim.HTM") are found with "/" when
  // the name as given does not exist.
  resolved = name;
  if (!Exists(resolved) && name.find('\\') != std::string::npos) {
    const std::string alt = WithSlashes(name);
    if (Exists(alt)) resolved = alt;
  }
  if (IsSeparator(name.back())) {
    if (!IsDirectory(resolved)) {
      resolved = WithSlashes(name);
      if (!IsDirectory(resolved)) return kShellPathNotFound;
    }
    return kShellSuccess;
  }
  if (Exists(resolved)) return kShellSuccess;
  std::string folder = ShellFolderOf(name);
  if (folder.empty()) return kShellFileNotFound;  // relative to the current folder, which exists
  return IsDirectory(folder) || IsDirectory(WithSlashes(folder)) ? kShellFileNotFound : kShellPathNotFound;
}

int CodeForSpawnError(int error) { return error == ENOMEM || error == EAGAIN ? kShellOutOfResources : kShellNoAssociation; }

// xdg-open's exit status: 0 done, 2 a file does not exist, 3 no tool for
// the job, 4 the action failed, 1 a usage error.
int CodeForExit(int status) {
  if (WIFEXITED(status)) {
    switch (WEXITSTATUS(status)) {
      case 0: return kShellSuccess;
      case 2: return kShellFileNotFound;
      default: return kShellNoAssociation;
    }
  }
  return kShellNoAssociation;
}

}  // namespace

int DesktopOpen(const TShellRequest& request, const TDesktopOpenOptions& options) {
  if (!request.operation.empty() && !EqualsNoCase(request.operation, "open") &&
      !EqualsNoCase(request.operation, "explore"))
    return kShellNoAssociation;  // the desktop knows no other verbs

  std::string target = request.file;
  if (!IsAddress(request.file)) {
    const int code = ResolveLocal(request.file, target);
    if (code <= 32) return code;
  }
  // The opener takes one document; parameters are for programs, and a
  // document is never run as one.

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return kShellOutOfResources;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
  const std::string dir = WithSlashes(request.directory);
  if (!request.directory.empty() && IsDirectory(dir)) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
#endif

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  // Its own session, so that it outlives a terminal's interrupt to us.
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setflags(&attr, flags);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigdefault(&attr, &defaults);

  std::vector<char*> argv{const_cast<char*>(options.program.c_str()), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, options.program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return CodeForSpawnError(error);

  const auto deadline = std::chrono::steady_clock::now() + options.settle;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return CodeForExit(status);
    if (done < 0 && errno != EINTR) return kShellSuccess;  // reaped elsewhere: nothing to report
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Still running: it is the application itself. Someone must collect it
  // when it ends, or it stays a zombie for as long as we run.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return kShellSuccess;
}

int DefaultShellLaunch(const TShellRequest& request) { return DesktopOpen(request); }

#else  // _WIN32

int DesktopOpen(const TShellRequest& request, const TDesktopOpenOptions&) { return DefaultShellLaunch(request); }

int DefaultShellLaunch(const TShellRequest& request) {
  const HINSTANCE h = ShellExecuteA(nullptr, request.operation.empty() ? nullptr : request.operation.c_str(),
                                    request.file.c_str(),
                                    request.parameters.empty() ? nullptr : request.parameters.c_str(),
                                    request.directory.empty() ? nullptr : request.directory.c_str(), SW_SHOWDEFAULT);
  const INT_PTR code = reinterpret_cast<INT_PTR>(h);
  return code > 32 ? kShellSuccess : static_cast<int>(code);
}

#endif

}  // namespace hv
