#pragma once
// File type association (unit regftyp): the HKEY_CLASSES_ROOT keys that let
// the shell open a data file with the program. No operation reports a
// failure: a key that cannot be created or opened leaves the association as
// it was, and the next IsFileTypeRegistered shows the real state.
#include <string>

namespace hv {

inline constexpr const char* kDataFileExtension = ".hvt";
inline constexpr const char* kDataFileTypeName = "HvTrimmer";
inline constexpr const char* kDataFileTypeDescription = "HvTrimmer data file";
inline constexpr const char* kDataFileVerb = "open";
inline constexpr const char* kDataFileVerbCaption = "Open";

// Writes the extension key (every "." of extension removed, then one put in
// front), the type key with its description, the "DefaultIcon" key (only
// when icon is not empty) and the "shell\open\command" key holding command,
// a blank and "%1" in double quotes. An empty typeName becomes the extension
// without its dot followed by "_auto_file". Nothing is written when the
// extension has nothing but dots or the command is empty.
void RegisterFileType(const std::string& extension, const std::string& typeName, const std::string& description,
                      const std::string& command, const std::string& icon);

// Writes typeName\Shell\verb (default value: caption) and its "Command"
// subkey (default value: commandLine). An empty verb is the caption; a type
// name given as an extension (".hvt") becomes "hvt_auto_file".
void AddShellVerb(const std::string& typeName, const std::string& verb, const std::string& caption,
                  const std::string& commandLine);

// Deletes the extension key and the type key it names, each with its whole
// subtree. The type key is kept when it is not a file type of its own to
// remove: another extension still names it, or its name reaches beyond one
// key of HKEY_CLASSES_ROOT ("CLSID", "*", "a\b" ...).
void UnregisterFileType(const std::string& extension);

// True when the extension key exists, whatever it holds or names.
bool IsFileTypeRegistered(const std::string& extension, const std::string& typeName);

// The program file as the start of a shell command: quoted when it holds a
// blank, so that the shell cannot take a shorter path for the program.
std::string ShellCommandProgram(const std::string& programFile);

// The program's own association of ".hvt": RegisterFileType with the type
// "HvTrimmer", its description and the data file icon (the program's
// second icon, index 1), then the verb "open".
void RegisterDataFileType(const std::string& programFile);
void UnregisterDataFileType();
bool IsDataFileTypeRegistered();

}  // namespace hv
