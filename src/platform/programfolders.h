#pragma once
// Where the programs find their read-only data and where they write.
//
// Run from the build folder, the language packs, the default catalogue,
// ComKeys.str and the help page lie beside the programs, and what the program
// writes at run time (the day's backup file, added keys, the page of all
// keys) goes there too. Installed, the programs are in bin/ and the data in
// share/hivetrimmer/ of the same prefix, which the user may not write: what
// the program writes then goes to the user's own data folder.
#include <string>

namespace hv {

// The folder of the running program file, with a trailing "/"; empty when
// it cannot be told.
std::string ExecutableFolder();

struct TDataFolder {
  std::string folder;      // with a trailing "/"
  bool installed = false;  // the shared data folder of an installed program
};

// The data folder of a program in exeFolder: exeFolder itself when the
// language packs lie there (the build folder), else share/hivetrimmer of the
// prefix the program is installed in when that folder exists, else exeFolder.
TDataFolder DataFolderFor(const std::string& exeFolder);
// The same for the running program: the one look-up both programs use.
TDataFolder ProgramDataFolder();

// $XDG_DATA_HOME, else ~/.local/share (a relative XDG_DATA_HOME is ignored,
// as the XDG rules say); no trailing "/".
std::string XdgDataHome();
// $XDG_CONFIG_HOME, else ~/.config, under the same rule.
std::string XdgConfigHome();

// The user's own folder for what the program writes:
// $XDG_DATA_HOME/hivetrimmer/, with a trailing "/". It is made on first use
// (MakeFolder), not here.
std::string UserDataFolder();

// Where a program whose data lies in data writes: the data folder itself
// when it is the build folder and the user may write it, else
// UserDataFolder(). An installed data folder is never written, not even by
// root: it belongs to the package manager.
std::string OutputFolderFor(const TDataFolder& data);

// Makes folder and its missing parents. False with the system's reason.
bool MakeFolder(const std::string& folder, std::string* error);

// Whether this process may create files in folder.
bool FolderWritable(const std::string& folder);

}  // namespace hv
