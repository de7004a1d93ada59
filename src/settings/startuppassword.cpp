#include "settings/startuppassword.h"

#include <optional>

#include "platform/codepage.h"
#include "registry/ntregistry.h"
#include "registry/regerror.h"
#include "registry/toolkit_registry.h"
#include "settings/textcoding.h"

namespace hv {
namespace {

// Whether the registry can keep coded as a string value and give the same
// bytes back: no code 0 (the string would end there), and nothing the ANSI
// code page cannot carry through the store's Unicode text.
bool FitsStringValue(const std::string& coded) {
  if (coded.find('\0') != std::string::npos) return false;
  return Utf16ToAnsi(AnsiToUtf16(coded)) == coded;
}

// The stored coded password: a string value as the configuration writes
// it, or the exact bytes of a binary one (see WriteCodedPassword). None
// when the value is of another type or cannot be read.
std::optional<std::string> ReadCodedPassword(TNTRegistry& reg, const std::string& name) {
  try {
    switch (reg.GetDataType(name)) {
      case TValueDataType::String:
      case TValueDataType::ExpandString:
        return reg.ReadString(name);
      case TValueDataType::Binary: {
        uint32_t type = kREG_NONE;
        std::string data;
        reg.ReadData(name, type, data);
        return data;
      }
      default:
        return std::nullopt;
    }
  } catch (const ERegistryException&) {
    return std::nullopt;
  }
}

}  // namespace

int TFormPasswordDlg::AskPassword(const std::string& stored) {
  std::optional<std::string> typed = dialogs_.AskPassword(Caption, Texts.Prompt);
  if (!typed) return Cancelled;
  EncodeText(CodeKey, *typed);
  return *typed == stored ? Match : NoMatch;
}

bool TFormPasswordDlg::CheckPassword() {
  auto configurationError = [this] {
    dialogs_.MessageBox(TMsgKind::Error, Texts.ConfigurationError, TMsgButtons::Ok);
    return false;
  };
  std::optional<std::string> stored;
  {
    TRegistry reg;
    reg.SetRootKey(kHKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(RegistryKey, false) || !reg.ValueExists(RegParamEnablePass) ||
        !reg.ValueExists(RegParamPassword))
      return configurationError();
    // Only a readable number equal to the off-number skips the prompt; an
    // on/off value of another type asks for the password like any "on".
    try {
      if (reg.ReadInteger(RegParamPassword) == ValueDisablePass) return true;
    } catch (const ERegistryException&) {
    }
    stored = ReadCodedPassword(reg, RegParamEnablePass);
    if (!stored) return configurationError();
  }  // the key is closed before the prompt is shown
  switch (AskPassword(*stored)) {
    case Match:
      return true;
    case NoMatch:
      dialogs_.MessageBox(TMsgKind::Error, Texts.IncorrectPassword, TMsgButtons::Ok);
      return false;
    default:
      dialogs_.MessageBox(TMsgKind::Warning, Texts.NotEntered, TMsgButtons::Ok);
      return false;
  }
}

bool TOnLoadPassword::PasswordEnabled() {
  try {
    TRegistry reg;
    reg.SetRootKey(kHKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(RegistryKey) || !reg.ValueExists(RegParamEnablePass) ||
        !reg.ValueExists(RegParamPassword))
      return true;
    return reg.ReadInteger(RegParamPassword) != ValueDisablePass;
  } catch (const ERegistryException&) {
    return true;  // not readable as the on/off number: counts as on
  }
}

bool TOnLoadPassword::Execute() {
  TFormPasswordDlg dlg(dialogs_);
  dlg.Caption = Caption;
  dlg.Texts = Texts;
  dlg.RegistryKey = RegistryKey;
  dlg.RegParamEnablePass = RegParamEnablePass;
  dlg.RegParamPassword = RegParamPassword;
  dlg.ValueDisablePass = ValueDisablePass;
  dlg.CodeKey = CodeKey.substr(0, 10);
  // Start-up goes on only after a completed check, whatever goes wrong.
  try {
    return dlg.CheckPassword();
  } catch (const std::exception&) {
    dialogs_.MessageBox(TMsgKind::Error, Texts.ConfigurationError, TMsgButtons::Ok);
    return false;
  }
}

void WriteCodedPassword(TNTRegistry& reg, const std::string& name, const std::string& coded) {
  if (FitsStringValue(coded))
    reg.WriteString(name, coded);
  else
    reg.WriteBinaryData(name, coded.data(), static_cast<int>(coded.size()));
}

bool InstallStartupPasswordKey() {
  TNTRegistry reg;
  reg.SetRootKey(kHKEY_LOCAL_MACHINE);
  if (reg.OpenKeyReadOnly(kPasswordKey)) return false;
  // Only a key that is truly missing is made; one that merely cannot be
  // opened is someone else's to sort out.
  if (reg.LastError() != kERROR_FILE_NOT_FOUND)
    throw ERegistryException(std::string("Cannot open HKEY_LOCAL_MACHINE\\") + kPasswordKey + ": " +
                             RegErrorText(reg.LastError()));
  if (!reg.OpenKey(kPasswordKey, true))
    throw ERegistryException(std::string("Failed to create key ") + kPasswordKey + ": " +
                             RegErrorText(reg.LastError()));
  reg.WriteInteger(kPasswordSwitchName, kPasswordOff);
  reg.WriteString(kPasswordValueName, "");
  return true;
}

}  // namespace hv
