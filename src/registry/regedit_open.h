#pragma once
// "Run regedit.exe": shows the registry in the system's registry editor.
// Here that is Wine's regedit, started on the store when the store is a
// Wine prefix. Wine's editor cannot be steered to a key from outside, so
// it opens at its own start position; the key and value are not selected.
// A Windows build starts the system's regedit.exe when the program works on
// the system's registry (and refuses for a store folder, which regedit does
// not show).
#include <string>
#include <string_view>

namespace hv {

inline constexpr const char* kUnableToOpenRegedit = "Unable to open \"regedit.exe\"";

enum class TRegeditResult {
  Started,        // wine regedit runs, detached from this process
  NotWinePrefix,  // the store is not a Wine prefix
  WineNotFound,   // no wine program on PATH
  StartFailed,    // wine could not be started
};

// True for a folder that holds system.reg and a drive_c folder.
bool IsWinePrefix(const std::string& folder);

// The full name of program in a folder of PATH; empty when none.
std::string FindProgramOnPath(std::string_view program);

// On the current registry's store folder. Anything but Started means the
// caller shows kUnableToOpenRegedit.
TRegeditResult OpenInRegedit(std::string_view path, std::string_view valueName);
TRegeditResult OpenInRegedit(std::string_view path, std::string_view valueName, const std::string& storeFolder);

}  // namespace hv
