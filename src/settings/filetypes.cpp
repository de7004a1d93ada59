/*
 * Creates and removes file-type keys under HKEY_CLASSES_ROOT: an extension key names a type key,
 * which holds the description, an optional DefaultIcon and a shell command. Removal deletes the
 * extension key, then the type key only if it is not a shared class key and no other extension
 * still names it. Each write opens a TClassesRoot with absolute paths from ClassPath. Exceptions
 * are caught in RegisterFileType, AddShellVerb and UnregisterFileType, so a failure there leaves
 * the association as it was. The data-file functions at the end call these with fixed arguments.
 */
#include "settings/filetypes.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>
#include <vector>

#include "registry/toolkit_registry.h"

namespace hv {
namespace {

// Generated type name: the extension "hvt" becomes "hvt_auto_file".
constexpr const char* kAutoFileSuffix = "_auto_file";
constexpr const char* kOpenArgument = " \"%1\"";

// Keys of HKEY_CLASSES_ROOT that many programs share; no extension's type
// name may take them away with it.
constexpr std::string_view kSharedClassKeys[] = {
    "*",     "AllFilesystemObjects", "AppID",   "Applications", "CLSID",
    "Directory", "Drive",           "Folder",  "Interface",    "MIME",
    "SystemFileAssociations",      "TypeLib", "Unknown",
};

bool SameName(std::string_view a, std::string_view b) {
  // This std::equal overload also requires equal lengths; bytes are lowered through unsigned char,
  // as tolower requires.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Absolute below HKEY_CLASSES_ROOT, whatever key the object has open.
std::string ClassPath(std::string_view relative) { return "\\" + std::string(relative); }

// A registry object on HKEY_CLASSES_ROOT.
struct TClassesRoot : TRegistry {
  // Every instance starts on HKEY_CLASSES_ROOT, so paths from ClassPath resolve there.
  TClassesRoot() { SetRootKey(kHKEY_CLASSES_ROOT); }
};

// Sets the default value of the key, creating it when missing.
void SetDefault(TRegistry& reg, const std::string& key, const std::string& value) {
  // The second argument lets OpenKey create the key; if the open fails, nothing is written.
  if (reg.OpenKey(ClassPath(key), true)) {
    reg.WriteString("", value);
    reg.CloseKey();
  }
}

// The default value of an existing key as text; empty when it has none or
// holds no text.
std::string DefaultText(TRegistry& reg, const std::string& key) {
  std::string text;
  if (reg.OpenKeyReadOnly(ClassPath(key))) {
    const TValueDataType type = reg.GetDataType("");
    // Defaults of any other type give empty text, so no type name is taken from binary data.
    if (type == TValueDataType::String || type == TValueDataType::ExpandString) text = reg.ReadString("");
    reg.CloseKey();
  }
  return text;
}

// Whether typeName is a key of its own that removing the association of
// extension may delete.
bool TypeKeyRemovable(TRegistry& reg, const std::string& typeName, const std::string& extension) {
  // A name with a backslash points into a deeper key, and one starting with a dot is itself an
  // extension key.
  if (typeName.find('\\') != std::string::npos || typeName.front() == '.') return false;
  for (std::string_view shared : kSharedClassKeys)
    if (SameName(typeName, shared)) return false;
  std::vector<std::string> keys;
  // If the root cannot be listed, no other extension is found and the type key counts as
  // removable.
  if (reg.OpenKeyReadOnly("\\")) {
    reg.GetKeyNames(keys);
    reg.CloseKey();
  }
  for (const std::string& key : keys) {
    // The extension being removed is skipped case-insensitively, so ".HVT" is not counted against
    // ".hvt".
    if (key.empty() || key.front() != '.' || SameName(key, extension)) continue;
    if (SameName(DefaultText(reg, key), typeName)) return false;  // still another extension's type
  }
  return true;
}

bool UsableExtension(const std::string& extension) {
  return !extension.empty() && extension.find('\\') == std::string::npos;
}

}  // namespace

void RegisterFileType(const std::string& extension, const std::string& typeName, const std::string& description,
                      const std::string& command, const std::string& icon) {
  std::string bare;
  // Every dot is removed, not just a leading one: both ".hvt" and "h.vt" become "hvt".
  std::copy_if(extension.begin(), extension.end(), std::back_inserter(bare), [](char c) { return c != '.'; });
  if (bare.empty() || command.empty() || bare.find('\\') != std::string::npos) return;
  const std::string ext = "." + bare;
  const std::string type = typeName.empty() ? bare + kAutoFileSuffix : typeName;
  try {
    TClassesRoot reg;
    SetDefault(reg, ext, type);
    SetDefault(reg, type, description);
    if (!icon.empty()) SetDefault(reg, type + "\\DefaultIcon", icon);
    // The quoted %1 is appended, so the program receives the file path as one argument.
    SetDefault(reg, type + "\\shell\\open\\command", command + kOpenArgument);
  } catch (const std::exception&) {
    // Not allowed to write there: the association stays as it was.
  }
}

void AddShellVerb(const std::string& typeName, const std::string& verb, const std::string& caption,
                  const std::string& commandLine) {
  std::string type = typeName;
  // A type given as an extension maps to the same generated name RegisterFileType uses: ".hvt"
  // becomes "hvt_auto_file".
  if (!type.empty() && type.front() == '.') type = type.substr(1) + kAutoFileSuffix;
  // With no verb name, the caption itself names the verb key.
  const std::string verbKey = type + "\\Shell\\" + (verb.empty() ? caption : verb);
  try {
    TClassesRoot reg;
    SetDefault(reg, verbKey, caption);
    SetDefault(reg, verbKey + "\\Command", commandLine);
  } catch (const std::exception&) {
  }
}

void UnregisterFileType(const std::string& extension) {
  // The extension is used as given, dot included, whereas RegisterFileType adds the dot itself.
  if (!UsableExtension(extension)) return;
  try {
    TClassesRoot reg;
    if (!reg.KeyExists(ClassPath(extension))) return;
    // The type name is read before the extension key that holds it is deleted.
    const std::string typeName = DefaultText(reg, extension);
    reg.DeleteKey(ClassPath(extension));
    if (!typeName.empty() && TypeKeyRemovable(reg, typeName, extension)) {
      // The Shell subkey is deleted first, then the type key itself.
      reg.DeleteKey(ClassPath(typeName + "\\Shell"));
      reg.DeleteKey(ClassPath(typeName));
    }
  } catch (const std::exception&) {
  }
}

// typeName is ignored; only the existence of the extension key counts, whatever type it names.
bool IsFileTypeRegistered(const std::string& extension, const std::string& /*typeName*/) {
  if (!UsableExtension(extension)) return false;
  TClassesRoot reg;
  return reg.KeyExists(ClassPath(extension));
}

std::string ShellCommandProgram(const std::string& programFile) {
  // The path is quoted only when it contains a blank.
  return programFile.find(' ') == std::string::npos ? programFile : "\"" + programFile + "\"";
}

void RegisterDataFileType(const std::string& programFile) {
  const std::string program = ShellCommandProgram(programFile);
  // The command uses the possibly quoted program, while the icon uses the raw path with icon index
  // 1.
  RegisterFileType(kDataFileExtension, kDataFileTypeName, kDataFileTypeDescription, program, programFile + ",1");
  AddShellVerb(kDataFileTypeName, kDataFileVerb, kDataFileVerbCaption, program + kOpenArgument);
}

void UnregisterDataFileType() { UnregisterFileType(kDataFileExtension); }

bool IsDataFileTypeRegistered() { return IsFileTypeRegistered(kDataFileExtension, kDataFileTypeName); }

}  // namespace hv
