#pragma once
// The start-up password: TOnLoadPassword decides whether a password is
// switched on and runs the check; TFormPasswordDlg is the check itself, with
// its prompt reached through TDialogs::AskPassword. The password and its
// on/off number live under HKEY_LOCAL_MACHINE, which the program opens but
// never creates; the installer's step (InstallStartupPasswordKey) does.
//
// Stored form: the password coded by EncodeText under the code key, as a
// string value. A coded form may hold a character of code 0, where a string
// value would end: stored cut, the password would never match again, and
// comparing only up to the cut would let other passwords in. Those coded
// forms (and any the ANSI code page could not carry as text) are stored as a
// binary value of exactly the coded bytes instead, and a binary stored value
// is compared byte for byte. Every other password keeps the string format.
#include <cstdint>
#include <string>

#include "platform/dialogs.h"

namespace hv {

class TNTRegistry;

inline constexpr const char* kPasswordKey = "Software\\Qorvin Works\\HvTrimmer";
inline constexpr const char* kPasswordValueName = "LastFile";
inline constexpr const char* kPasswordSwitchName = "BarTen";
inline constexpr int32_t kPasswordOff = 380;
inline constexpr int32_t kPasswordOn = 240;
inline constexpr const char* kPasswordCodeKey = "Pum83Qa&)v";

// What the check shows, ANSI texts: the prompt's label and the three
// failure boxes. English unless the window gives its language pack's.
struct TPasswordTexts {
  std::string Prompt = "Enter password:";
  std::string ConfigurationError = "Program configuration error.\rYou have to reinstall program.";
  std::string IncorrectPassword = "Incorrect password.\rTry another time.";
  std::string NotEntered = "Password not entered.\rClosing session.";
};

// The prompt and the check of one start.
class TFormPasswordDlg {
 public:
  explicit TFormPasswordDlg(TDialogs& dialogs) : dialogs_(dialogs) {}

  enum TAnswer { Match = 1, NoMatch = 2, Cancelled = 3 };

  std::string Caption;
  TPasswordTexts Texts;
  std::string RegistryKey;
  std::string RegParamEnablePass;  // names the coded password value
  std::string RegParamPassword;    // names the on/off number
  int32_t ValueDisablePass = 0;
  std::string CodeKey;

  // True when start-up may go on. Every failure shows its message first.
  bool CheckPassword();
  // Asks for the password and compares its coded form with stored: 1 when
  // it matches, 2 when not, 3 when the user did not press OK.
  int AskPassword(const std::string& stored);

 private:
  TDialogs& dialogs_;
};

class TOnLoadPassword {
 public:
  explicit TOnLoadPassword(TDialogs& dialogs) : dialogs_(dialogs) {}

  std::string Caption;
  TPasswordTexts Texts;
  std::string RegistryKey;
  std::string RegParamEnablePass;
  std::string RegParamPassword;
  int32_t ValueDisablePass = 0;
  std::string CodeKey = kPasswordCodeKey;  // at most ten characters are used

  // Whether a password is switched on: true unless the key and both values
  // exist and the on/off number equals ValueDisablePass.
  bool PasswordEnabled();
  // True when start-up may go on, false when the program must end.
  bool Execute();

 private:
  TDialogs& dialogs_;
};

// Writes the coded password coded under name in the current key of reg: a
// string value, or a binary one when the string form could not carry it
// (see above). Raises ERegistryException when the write fails.
void WriteCodedPassword(TNTRegistry& reg, const std::string& name, const std::string& coded);

// The installer's step: creates the password key under HKEY_LOCAL_MACHINE
// with "BarTen" = 380 and an empty "LastFile" when the key is missing. An
// existing key is left alone. True when it created the key; raises
// ERegistryException when the store refuses.
bool InstallStartupPasswordKey();

}  // namespace hv
