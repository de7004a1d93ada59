/*
 * Moves configuration values between the settings options and the dialog's fields, then writes the
 * start-up password. OpenConfiguration fills the fields, PasswordFieldsError decides whether OK is
 * accepted, and TakeOverConfiguration copies the fields back and reports what is left to do.
 * PasswordToStore and WriteStartupPassword run afterwards on the main window's registry object.
 */
#include "settings/configuration.h"

#include "registry/ntregistry.h"
#include "settings/startuppassword.h"
#include "settings/textcoding.h"

namespace hv {

TConfigFields OpenConfiguration(TSettingsOptions& options, bool passwordEnabled, bool associated) {
  TConfigFields f;
  f.DefaultDAT = options.DefaultDAT;
  f.PasswordOn = passwordEnabled;
  // Both fields get the same placeholder, so an untouched dialog passes the match check.
  if (passwordEnabled) f.Password1 = f.Password2 = kPasswordPlaceholder;
  f.AlphSorted = options.AlphSorted;
  f.ShowSplash = options.ShowSplash;
  f.LoadOnStartUp = options.LoadOnStartUp;
  options.RegisterExt = associated;
  f.RegisterExt = associated;
  return f;
}

int PasswordFieldsError(const TConfigFields& fields) {
  // While the password is switched off, the fields are ignored even if they differ.
  if (!fields.PasswordOn) return 0;
  if (fields.Password1.empty()) return kMsgPasswordEmpty;
  if (fields.Password1 != fields.Password2) return kMsgPasswordMismatch;
  return 0;
}

TConfigCommit TakeOverConfiguration(const TConfigFields& fields, bool changed, TSettingsOptions& options,
                                    bool& passwordEnabled) {
  passwordEnabled = fields.PasswordOn;
  options.DefaultDAT = fields.DefaultDAT;
  options.AlphSorted = fields.AlphSorted;
  options.ShowSplash = fields.ShowSplash;
  options.LoadOnStartUp = fields.LoadOnStartUp;
  options.RegisterExt = fields.RegisterExt;
  TConfigCommit commit;
  // Without a change mark, the association stays Keep, so an unchanged OK neither registers nor
  // removes it.
  commit.WritePassword = changed;
  if (changed)
    commit.Association =
        fields.RegisterExt ? TConfigCommit::TAssociation::Register : TConfigCommit::TAssociation::Remove;
  return commit;
}

std::optional<std::string> PasswordToStore(const TConfigFields& fields) {
  // A typed password wins even when the switch is off.
  if (fields.PasswordTyped) return fields.Password1;
  if (fields.PasswordOn) return std::nullopt;
  // An empty string clears the stored password instead of keeping it.
  return std::string();
}

TPasswordWrite WriteStartupPassword(TNTRegistry& reg, bool passwordOn, const std::optional<std::string>& password) {
  reg.SetRootKey(kHKEY_LOCAL_MACHINE);
  reg.CloseKey();  // the key path is taken from the root
  if (!reg.OpenKey(kPasswordKey, false)) {
    reg.CloseKey();
    return TPasswordWrite::KeyMissing;
  }
  TPasswordWrite result = TPasswordWrite::Written;
  // The switch is turned on only after the password is stored, and off
  // before it is cleared, so a write that fails halfway never leaves a
  // switched-on password other than the one the user chose.
  auto writePassword = [&] {
    // With no password given, only the switch value is written.
    if (!password) return;
    std::string coded = *password;
    EncodeText(kPasswordCodeKey, coded);
    WriteCodedPassword(reg, kPasswordValueName, coded);
  };
  try {
    if (passwordOn) {
      writePassword();
      reg.WriteInteger(kPasswordSwitchName, kPasswordOn);
    } else {
      reg.WriteInteger(kPasswordSwitchName, kPasswordOff);
      writePassword();
    }
  } catch (const ERegistryException&) {
    // A failure in either write gives WriteFailed, and the key is still closed below.
    result = TPasswordWrite::WriteFailed;
  }
  reg.CloseKey();
  return result;
}

std::string BrowsedDataFileName(const std::string& chosen) {
  const std::size_t nameStart = chosen.find_last_of("/\\");
  const std::size_t dot = chosen.find('.', nameStart == std::string::npos ? 0 : nameStart + 1);
  return dot == std::string::npos ? chosen + ".hvt" : chosen;
}

}  // namespace hv
