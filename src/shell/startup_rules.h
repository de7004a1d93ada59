#pragma once
// Rules of the main window's life that need no window: the backup file
// name, the command line, the start-up file and the shutdown file name.
#include <optional>
#include <string>
#include <vector>

#include "registry/undosteps.h"  // the backup file name

namespace hv {

// "!" followed by the byte 0xC5 of the ANSI code page, compared byte for byte.
bool IsMaintainerSwitch(const std::string& ansiArgument);

struct TStartupFile {
  std::string file;   // what to load
  bool load = false;  // whether to load it at all
};

// The first argument names the file unless it is the maintainer switch;
// a named file is loaded whatever LoadOnStartUp says. Arguments are file
// names as the system gave them.
TStartupFile ChooseStartupFile(const std::vector<std::string>& args, bool firstIsSwitch,
                               const std::string& currentDataFile, bool loadOnStartUp);

// The shutdown prompt's file: the current data file with ".hvt" in place of
// any other extension.
std::string WithHvtExtension(const std::string& fileName);

// The folder part of a file name, with its trailing separator.
std::string FolderOf(const std::string& fileName);

}  // namespace hv
