/*
 * Pure string rules with no file system access; both "/" and "\" count as separators.
 */
#include "shell/startup_rules.h"

namespace hv {

bool IsMaintainerSwitch(const std::string& ansiArgument) { return ansiArgument == "!\xC5"; }

TStartupFile ChooseStartupFile(const std::vector<std::string>& args, bool firstIsSwitch,
                               const std::string& currentDataFile, bool loadOnStartUp) {
  // Args {"a.hvt"} without the switch give {"a.hvt", true}; with the switch first or no args, the
  // stored file and setting apply.
  if (!args.empty() && !firstIsSwitch) return {args.front(), true};
  return {currentDataFile, loadOnStartUp};
}

std::string WithHvtExtension(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::size_t dot = fileName.find_last_of('.');
  // A dot counts only after the last separator: "dir.v2/data" becomes "dir.v2/data.hvt", and
  // "x/a.reg" becomes "x/a.hvt".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? fileName.substr(0, dot) : fileName) + ".hvt";
}

std::string FolderOf(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  // A name with no separator gives an empty folder.
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

}  // namespace hv
