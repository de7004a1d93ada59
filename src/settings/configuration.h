#pragma once
// The configuration dialog's rules without its widgets: what its controls
// show when it opens, when OK is refused, what an accepted OK takes over,
// and the start-up password write that the main window's command performs
// afterwards.
#include <optional>
#include <string>

#include "lang/textnumbers.h"
#include "settings/settingsstore.h"

namespace hv {

class TNTRegistry;

// The password fields take at most ten characters.
inline constexpr int kConfigPasswordMaxLength = 10;
// Ten identical letters: what both password fields show while a password is
// switched on, since the stored one exists only in coded form.
inline constexpr const char* kPasswordPlaceholder = "XXXXXXXXXX";

// What the dialog's controls hold.
struct TConfigFields {
  std::string DefaultDAT;      // EditDefDATFile
  bool LoadOnStartUp = false;  // CBLoadFile
  bool ShowSplash = false;     // CBSplashScr
  bool AlphSorted = false;     // CBSorted
  bool RegisterExt = false;    // CBRegisterExt
  bool PasswordOn = false;     // ChBoxPEn
  std::string Password1;       // EditPs1
  std::string Password2;       // EditPs2
  // The user typed into a password field. Until then the fields hold the
  // placeholder (or nothing), which is never a password to store.
  bool PasswordTyped = false;
};

// Opening: the controls filled from the options and the password switch.
// RegisterExt follows the live association, in the options as well.
TConfigFields OpenConfiguration(TSettingsOptions& options, bool passwordEnabled, bool associated);

// Why OK is refused: the pack message that opens the error box (M48 for an
// empty password, M50 for a confirmation that differs; M49 follows it), or
// 0 when OK is accepted. The fields are checked only while the password is
// switched on.
int PasswordFieldsError(const TConfigFields& fields);

// What an accepted OK leaves to be done.
struct TConfigCommit {
  enum class TAssociation { Keep, Register, Remove };
  bool WritePassword = false;  // the commit mark: the main window writes the password values
  TAssociation Association = TAssociation::Keep;
};

// An accepted OK: takes the fields over into the options and the password
// switch. changed is the dialog's change mark (a password field edited, the
// password or the association check box clicked).
TConfigCommit TakeOverConfiguration(const TConfigFields& fields, bool changed, TSettingsOptions& options,
                                    bool& passwordEnabled);

// The plain password to code and store as "LastFile" after a commit, or none
// to keep the stored one: a password that stays switched on with its fields
// untouched. Switched off with untouched fields, the stored password is
// cleared rather than replaced by the placeholder.
std::optional<std::string> PasswordToStore(const TConfigFields& fields);

enum class TPasswordWrite { Written, WriteFailed, KeyMissing };

// The password write on the main window's registry object: its root becomes
// HKEY_LOCAL_MACHINE, the password key is opened (never created), the coded
// password (unless none) and "BarTen" (240 when on, 380 when off) are
// written, and the key is closed again on every path.
TPasswordWrite WriteStartupPassword(TNTRegistry& reg, bool passwordOn, const std::optional<std::string>& password);

// The name chosen by "Browse": ".hvt" appended when the file name itself has
// no extension (a dot in a folder name does not count).
std::string BrowsedDataFileName(const std::string& chosen);

}  // namespace hv
