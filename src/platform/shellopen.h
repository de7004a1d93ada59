#pragma once
// OpenDocument: hands a file, a folder or an address to the desktop to open
// with its associated application, and reports a failure in an error box.
//
// The desktop's answer is a shell result code as Windows gives it: 32 or
// below is a failure (the codes of ShellErrorText), above 32 is success.
// On Linux the desktop is "xdg-open", started detached; a missing file, a
// missing folder and "no application" are mapped onto codes 2, 3 and 31.
#include <chrono>
#include <functional>
#include <string>

namespace hv {

class TDialogs;

// Shell result codes that a launcher reports.
inline constexpr int kShellOutOfResources = 0;
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellPathNotFound = 3;
inline constexpr int kShellNoAssociation = 31;
// Any code above 32 means the document was handed over.
inline constexpr int kShellSuccess = 33;

// What the launcher is asked to open; texts are ANSI bytes.
struct TShellRequest {
  std::string operation;  // "open"
  std::string file;       // the document, a folder, or an address such as "mailto:..."
  std::string parameters;
  std::string directory;  // working folder; empty for none
};

// Starts what a request names and returns the shell result code; it does
// not wait for the application to end.
using TShellLauncher = std::function<int(const TShellRequest&)>;

// The message for a failing result code, or empty when the code means
// success.
std::string ShellErrorText(int code);

// The folder part of a name, up to and including its last "\" or "/";
// empty when the name has none.
std::string ShellFolderOf(const std::string& fileName);

// The request OpenDocument passes on: a name with a name part goes as the
// file with the caller's parameters and its folder as working folder; a bare
// folder (ending in "\" or "/") goes alone, without parameters or working
// folder.
TShellRequest MakeShellRequest(const std::string& operation, const std::string& fileName,
                               const std::string& parameters);

// Opens fileName through launcher (the desktop's when empty). A failing code
// is shown as an error box through dialogs; returns whether it succeeded.
bool OpenDocument(TDialogs& dialogs, const std::string& operation, const std::string& fileName,
                  const std::string& parameters, const TShellLauncher& launcher = {});

// The desktop launcher for Linux and other POSIX systems.
struct TDesktopOpenOptions {
  // The opener program, looked up in PATH when it holds no "/".
  std::string program = "xdg-open";
  // How long to wait for the opener to report failure. xdg-open either
  // hands the document to a desktop service and exits at once, or runs the
  // application itself and stays; one still running after this long is
  // taken as started and left to run.
  std::chrono::milliseconds settle{2000};
};
int DesktopOpen(const TShellRequest& request, const TDesktopOpenOptions& options = {});

// The launcher OpenDocument uses when none is given: ShellExecuteA on
// Windows, DesktopOpen elsewhere.
int DefaultShellLaunch(const TShellRequest& request);

}  // namespace hv
