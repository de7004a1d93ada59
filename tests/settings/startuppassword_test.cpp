/*
 * Tests the start-up password check, where a switch number and a coded password stored under one
 * registry key decide whether TOnLoadPassword prompts and whether the program goes on. The fixture
 * builds the component as start-up configures it. It writes the switch and the coded password into
 * the test registry and scripts the prompt's answer through TScriptedDialogs. It then counts the
 * prompts and message boxes. The component reads the key only when Execute runs, so each test
 * writes the registry first and starts afterwards. Setup's key creation and the decoding used to
 * find a password are checked too.
 */
#include "settings/startuppassword.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "registry/toolkit_registry.h"
#include "registry_fixture.h"
#include "settings/textcoding.h"
#include "support/scripted_dialogs.h"

namespace hv {
namespace {

using namespace std::string_literals;

// The text is taken by value and EncodeText codes that copy in place, so the caller's plain text
// is left as typed.
std::string Coded(std::string text) {
  EncodeText(kPasswordCodeKey, text);
  return text;
}

// Gives the four bytes of a REG_DWORD, low byte first; 0x01020304 gives the bytes 04 03 02 01.
std::string Dword(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
          static_cast<char>(v >> 24 & 0xFF)};
}

// Put, PutString and Stored are inherited and reach the test registry; dialogs records every
// prompt and message box the component raises.
class StartupPasswordTest : public test::RegistryTest {
 protected:
  // The component as start-up sets it up.
  TOnLoadPassword Component() {
    // The component gets the scripted dialogs, so its prompt and its messages are recorded in
    // dialogs and not shown.
    TOnLoadPassword c(dialogs);
    c.Caption = "Hivetrimmer";
    c.RegistryKey = kPasswordKey;
    // RegParamEnablePass gets the password value's name and RegParamPassword the switch's;
    // ValuesAreNamedCrosswise pins down which of the two is read as the number.
    c.RegParamEnablePass = kPasswordValueName;
    c.RegParamPassword = kPasswordSwitchName;
    // Only a switch equal to this number turns the prompt off; kPasswordOn, 0 and -1 all keep it
    // on, as RightPasswordStarts shows.
    c.ValueDisablePass = kPasswordOff;
    return c;
  }
  void PutSwitch(uint32_t type, const std::string& data) {
    Put(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordSwitchName, type, data);
  }
  // The cast keeps the bit pattern, so -1 is stored as FF FF FF FF.
  void PutSwitch(int32_t number) { PutSwitch(kREG_DWORD, Dword(static_cast<uint32_t>(number))); }
  // Stores a password as the configuration does.
  void PutPassword(const std::string& plain) {
    // OpenKey with true creates the key if it is missing. WriteCodedPassword picks the stored
    // type: REG_SZ normally, REG_BINARY when the coded form holds a zero byte.
    TRegistry reg;
    reg.SetRootKey(kHKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kPasswordKey, true));
    WriteCodedPassword(reg, kPasswordValueName, Coded(plain));
  }
  // Runs start-up's check with one scripted answer to the prompt (none: the
  // prompt is not expected).
  bool Start(std::optional<std::optional<std::string>> answer = std::nullopt) {
    // The outer optional empty means no answer is scripted and no prompt may appear; an empty
    // inner optional scripts a cancelled prompt; a string is what the user types. The prompt count
    // is checked on every call.
    if (answer) dialogs.passwordAnswers.push_back(*answer);
    // A fresh component each run, so nothing read by an earlier Execute carries over.
    TOnLoadPassword c = Component();
    const bool goesOn = c.Execute();
    EXPECT_EQ(dialogs.passwordPrompts, answer ? 1 : 0);
    return goesOn;
  }
  void ExpectOnlyMessage(TMsgKind kind, const std::string& text) {
    // ASSERT stops the helper before messages[0] is read when no box was shown.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, kind);
    EXPECT_EQ(dialogs.messages[0].text, text);
  }

  // Tests reset this with dialogs = {} between runs, so counts and messages belong to one Execute.
  test::TScriptedDialogs dialogs;
};

TEST_F(StartupPasswordTest, SwitchedOffStartsWithoutPrompt) {
  PutSwitch(kPasswordOff);
  PutPassword("");
  EXPECT_FALSE(Component().PasswordEnabled());
  EXPECT_TRUE(Start());
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StartupPasswordTest, SwitchedOffIgnoresTheStoredPassword) {
  PutSwitch(kPasswordOff);
  PutPassword("secret");
  EXPECT_TRUE(Start());
}

TEST_F(StartupPasswordTest, RightPasswordStarts) {
  // Any switch other than kPasswordOff counts as on, negative numbers included.
  for (const int32_t on : {kPasswordOn, 0, -1}) {
    PutSwitch(on);
    PutPassword("secret");
    EXPECT_TRUE(Component().PasswordEnabled()) << on;
    // Cleared after the registry writes, so the prompt count starts at zero for this run.
    dialogs = {};
    EXPECT_TRUE(Start("secret"s)) << on;
    EXPECT_TRUE(dialogs.messages.empty());
  }
}

TEST_F(StartupPasswordTest, WrongPasswordEnds) {
  PutSwitch(kPasswordOn);
  PutPassword("secret");
  // A case change, a prefix, an extension and an empty field all fail: only the whole string
  // matches.
  for (const std::string typed : {"Secret", "secre", "secret1", ""}) {
    dialogs = {};
    EXPECT_FALSE(Start(typed)) << typed;
    ExpectOnlyMessage(TMsgKind::Error, "Incorrect password.\rTry another time.");
  }
}

TEST_F(StartupPasswordTest, CancelledPromptEnds) {
  PutSwitch(kPasswordOn);
  PutPassword("secret");
  // A cancelled prompt ends with a warning, not the error given for a wrong password.
  EXPECT_FALSE(Start(std::optional<std::string>()));
  ExpectOnlyMessage(TMsgKind::Warning, "Password not entered.\rClosing session.");
}

// The window gives the texts of its language pack: the prompt and every
// failure box show them.
TEST_F(StartupPasswordTest, ShowsTheTextsItIsGiven) {
  // In these texts \r separates the lines of a message box.
  const TPasswordTexts texts{"Kennwort eingeben:", "Konfiguration\rneu installieren", "Falsch\rnochmal",
                             "Keines\rEnde"};
  auto run = [&](std::optional<std::optional<std::string>> answer) {
    dialogs = {};
    if (answer) dialogs.passwordAnswers.push_back(*answer);
    TOnLoadPassword c = Component();
    c.Texts = texts;
    return c.Execute();
  };
  // The registry is still empty here, so the configuration error comes before any prompt.
  EXPECT_FALSE(run(std::nullopt));  // no key yet
  ExpectOnlyMessage(TMsgKind::Error, texts.ConfigurationError);

  PutSwitch(kPasswordOn);
  PutPassword("secret");
  EXPECT_FALSE(run("wrong"s));
  ExpectOnlyMessage(TMsgKind::Error, texts.IncorrectPassword);
  // The prompt text is the caption and the given prompt joined by '|'.
  EXPECT_EQ(dialogs.passwordPromptText, "Hivetrimmer|Kennwort eingeben:");
  EXPECT_FALSE(run(std::optional<std::string>()));
  ExpectOnlyMessage(TMsgKind::Warning, texts.NotEntered);
  EXPECT_TRUE(run("secret"s));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StartupPasswordTest, EmptyStoredPasswordTakesEmptyField) {
  PutSwitch(kPasswordOn);
  PutPassword("");
  // An empty password is stored as a lone NUL, the REG_SZ terminator.
  EXPECT_EQ(Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordValueName).data, "\0"s);
  EXPECT_TRUE(Start(""s));
  dialogs = {};
  EXPECT_FALSE(Start("x"s));
}

TEST_F(StartupPasswordTest, MissingKeyOrValueIsAConfigurationError) {
  const char* kConfigError = "Program configuration error.\rYou have to reinstall program.";
  // No key at all.
  EXPECT_TRUE(Component().PasswordEnabled());
  EXPECT_FALSE(Start());
  ExpectOnlyMessage(TMsgKind::Error, kConfigError);

  // "LastFile" without "BarTen", and the reverse.
  PutPassword("");
  // With the switch missing, PasswordEnabled still answers true; a broken key never turns the
  // password off.
  EXPECT_TRUE(Component().PasswordEnabled());
  dialogs = {};
  EXPECT_FALSE(Start());
  ExpectOnlyMessage(TMsgKind::Error, kConfigError);

  // Removing the password value and then setting the switch off: a missing password is an error
  // even when the switch says off.
  TNTRegistry reg;
  reg.SetRootKey(kHKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(kPasswordKey, false));
  ASSERT_TRUE(reg.DeleteValue(kPasswordValueName));
  PutSwitch(kPasswordOff);
  EXPECT_TRUE(Component().PasswordEnabled());
  dialogs = {};
  EXPECT_FALSE(Start());
  ExpectOnlyMessage(TMsgKind::Error, kConfigError);
}

TEST_F(StartupPasswordTest, ValuesAreNamedCrosswise) {
  // "BarTen" holds the number, "LastFile" the password: swapping what the
  // names stand for must not switch the password off.
  Put(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordValueName, kREG_DWORD, Dword(kPasswordOff));
  // The number sits under the password's name and a string under the switch's name; the check
  // reads neither as intended and reports an error.
  PutString(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordSwitchName, "");
  EXPECT_TRUE(Component().PasswordEnabled());
  EXPECT_FALSE(Start());
  ExpectOnlyMessage(TMsgKind::Error, "Program configuration error.\rYou have to reinstall program.");
}

TEST_F(StartupPasswordTest, SwitchOfAnotherTypeStillAsks) {
  PutPassword("secret");
  // Only a REG_DWORD switch is compared with kPasswordOff; the binary and QWORD switches hold the
  // same bytes yet leave the prompt on.
  const std::pair<uint32_t, std::string> switches[] = {
      {kREG_SZ, "380\0"s}, {kREG_BINARY, Dword(kPasswordOff)}, {kREG_QWORD, Dword(kPasswordOff) + Dword(0)}};
  for (const auto& [type, data] : switches) {
    PutSwitch(type, data);
    EXPECT_TRUE(Component().PasswordEnabled()) << type;
    dialogs = {};
    EXPECT_TRUE(Start("secret"s)) << type;
    dialogs = {};
    EXPECT_FALSE(Start("wrong"s)) << type;
    dialogs = {};
    EXPECT_FALSE(Start(std::optional<std::string>())) << type;
  }
}

TEST_F(StartupPasswordTest, StoredPasswordOfAnotherTypeIsAConfigurationError) {
  PutSwitch(kPasswordOn);
  // A password of another type is not compared at all; it counts as a configuration error.
  Put(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordValueName, kREG_MULTI_SZ, "a\0\0"s);
  EXPECT_FALSE(Start());
  ExpectOnlyMessage(TMsgKind::Error, "Program configuration error.\rYou have to reinstall program.");
}

TEST_F(StartupPasswordTest, PasswordsStayInTheStringFormat) {
  PutSwitch(kPasswordOn);
  PutPassword("secret");
  const auto stored = Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordValueName);
  EXPECT_EQ(stored.type, kREG_SZ);
  // A coded form without zero bytes is stored as REG_SZ with one NUL appended.
  EXPECT_EQ(stored.data, Coded("secret") + '\0');
}

// "pw\xCF" codes to 86 B2 00 and "\xF6" to 00: cut at the NUL, the first
// would be matched by "pw" and the second by an empty field.
TEST_F(StartupPasswordTest, CodedFormWithCodeZeroIsKeptWhole) {
  PutSwitch(kPasswordOn);
  const struct {
    std::string password;
    std::vector<std::string> wrong;
  } cases[] = {{"pw\xCF", {"pw", "pw\xCFx", ""}}, {"\xF6", {"", "\xF6\xF6"}}};
  for (const auto& c : cases) {
    // Makes sure each case really codes to a zero byte, so the binary path is the one under test.
    ASSERT_NE(Coded(c.password).find('\0'), std::string::npos);
    PutPassword(c.password);
    const auto stored = Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordValueName);
    // Such a form is stored as REG_BINARY, byte for byte, with no terminator appended.
    EXPECT_EQ(stored.type, kREG_BINARY);
    EXPECT_EQ(stored.data, Coded(c.password));
    dialogs = {};
    EXPECT_TRUE(Start(c.password));
    for (const std::string& typed : c.wrong) {
      dialogs = {};
      EXPECT_FALSE(Start(typed)) << typed;
    }
  }
}

// Every coded byte value survives the store: the password whose coded form
// is all of them (found by decoding) lets the program start.
TEST_F(StartupPasswordTest, EveryCodedByteValueMatches) {
  std::string coded;
  // Byte 0 is left out, so the coded form has no NUL and stays REG_SZ, as checked below.
  for (int b = 1; b < 256; ++b) coded.push_back(static_cast<char>(b));
  std::ofstream(dir_.File("coded"), std::ios::binary) << coded;
  std::string error;
  // Decoding the wanted coded bytes gives the password; the ASSERT on Coded(password) confirms the
  // round trip before the store is tried.
  ASSERT_TRUE(DecodeFile(kPasswordCodeKey, dir_.File("coded"), dir_.File("plain"), &error)) << error;
  std::ifstream in(dir_.File("plain"), std::ios::binary);
  const std::string password{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(Coded(password), coded);

  PutSwitch(kPasswordOn);
  PutPassword(password);
  EXPECT_EQ(Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordValueName).type, kREG_SZ);
  EXPECT_TRUE(Start(password));
}

TEST_F(StartupPasswordTest, SetupCreatesTheKeyOnceSoFirstStartAsksNothing) {
  // Returns true when it created the key.
  EXPECT_TRUE(InstallStartupPasswordKey());
  const auto onOff = Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordSwitchName);
  EXPECT_EQ(onOff.type, kREG_DWORD);
  EXPECT_EQ(onOff.data, Dword(kPasswordOff));
  const auto password = Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordValueName);
  EXPECT_EQ(password.type, kREG_SZ);
  EXPECT_EQ(password.data, "\0"s);
  // A fresh install has the switch off and an empty password, so the first start asks nothing.
  EXPECT_FALSE(Component().PasswordEnabled());
  EXPECT_TRUE(Start());

  // An existing key is never touched.
  PutSwitch(kPasswordOn);
  PutPassword("secret");
  // False when the key already exists; both values keep what the test wrote.
  EXPECT_FALSE(InstallStartupPasswordKey());
  EXPECT_EQ(Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordSwitchName).data, Dword(kPasswordOn));
  EXPECT_EQ(Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordValueName).data, Coded("secret") + '\0');
}

TEST_F(StartupPasswordTest, CheckingNeverCreatesTheKey) {
  EXPECT_FALSE(Start());
  // Neither Execute nor PasswordEnabled creates the key, as the KeyExists check confirms.
  EXPECT_TRUE(Component().PasswordEnabled());
  TNTRegistry reg;
  reg.SetRootKey(kHKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.KeyExists(kPasswordKey));
}

}  // namespace
}  // namespace hv
