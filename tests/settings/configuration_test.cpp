/*
 * Tests the configuration dialog's rules without widgets, then the storing of the startup
 * password. The pure functions carry the fields from the options into the dialog and back, and
 * decide which password and association change to commit. PasswordWriteTest runs
 * WriteStartupPassword against a registry whose password key SetUp installs, and reads both stored
 * values back after each write. TFailingWrites makes one value's writes fail to show what a
 * half-finished write leaves behind.
 */
#include "settings/configuration.h"

#include <gtest/gtest.h>

#include "support/forwarding_backend.h"

#include <memory>

#include "platform/hivestore.h"
#include "registry_fixture.h"
#include "settings/startuppassword.h"
#include "settings/textcoding.h"

namespace hv {
namespace {

using namespace std::string_literals;

// Codes text the way the stored password is coded, so the expectations follow whatever the coding
// gives. A later check shows the coding keeps the length.
std::string Coded(std::string text) {
  EncodeText(kPasswordCodeKey, text);
  return text;
}

// Each of these values makes its copied field recognisable. RegisterExt is true here, but
// OpenConfiguration replaces it with the live association.
TSettingsOptions SomeOptions() {
  TSettingsOptions o;
  o.DefaultDAT = "/data/catalogue.hvt";
  o.AlphSorted = true;
  o.ShowSplash = false;
  o.LoadOnStartUp = true;
  o.RegisterExt = true;
  return o;
}

// In all four combinations, RegisterExt in both the fields and the options follows the association
// argument. The password fields hold ten X's only while the password is on, and PasswordTyped
// starts false.
TEST(ConfigurationRules, OpeningFillsTheFieldsAndFollowsTheLiveAssociation) {
  for (const bool passwordOn : {false, true}) {
    for (const bool associated : {false, true}) {
      SCOPED_TRACE(testing::Message() << "password " << passwordOn << ", associated " << associated);
      TSettingsOptions options = SomeOptions();
      const TConfigFields f = OpenConfiguration(options, passwordOn, associated);
      EXPECT_EQ(f.DefaultDAT, "/data/catalogue.hvt");
      EXPECT_TRUE(f.AlphSorted);
      EXPECT_FALSE(f.ShowSplash);
      EXPECT_TRUE(f.LoadOnStartUp);
      EXPECT_EQ(f.RegisterExt, associated);
      EXPECT_EQ(options.RegisterExt, associated);
      EXPECT_EQ(f.PasswordOn, passwordOn);
      EXPECT_EQ(f.Password1, passwordOn ? "XXXXXXXXXX" : "");
      EXPECT_EQ(f.Password2, f.Password1);
      EXPECT_FALSE(f.PasswordTyped);
    }
  }
  // The placeholder is exactly as long as the field allows.
  EXPECT_EQ(std::string(kPasswordPlaceholder).size(), static_cast<std::size_t>(kConfigPasswordMaxLength));
}

// When the password is off, any pair passes. When it is on, an empty first field gives
// kMsgPasswordEmpty whatever the second holds. Otherwise any difference, letter case included,
// gives kMsgPasswordMismatch, so an empty second field is a mismatch.
TEST(ConfigurationRules, PasswordFieldsAreCheckedOnlyWhileSwitchedOn) {
  struct Case {
    bool on;
    const char* ps1;
    const char* ps2;
    int error;
  };
  for (const Case& c : {Case{false, "", "", 0}, Case{false, "abc", "xyz", 0}, Case{true, "", "", kMsgPasswordEmpty},
                        Case{true, "", "abc", kMsgPasswordEmpty}, Case{true, "abc", "abd", kMsgPasswordMismatch},
                        Case{true, "abc", "ABC", kMsgPasswordMismatch}, Case{true, "abc", "", kMsgPasswordMismatch},
                        Case{true, "abc", "abc", 0}}) {
    TConfigFields f;
    f.PasswordOn = c.on;
    f.Password1 = c.ps1;
    f.Password2 = c.ps2;
    EXPECT_EQ(PasswordFieldsError(f), c.error) << c.on << " '" << c.ps1 << "' '" << c.ps2 << "'";
  }
}

// The fields are copied as typed, with no extension added to DefaultDAT. The changed flag alone
// decides the commit: WritePassword follows it, and the association is kept when nothing changed,
// otherwise registered or removed by RegisterExt.
TEST(ConfigurationRules, AcceptedOkTakesEverythingOverAndCommitsOnlyAChange) {
  TConfigFields f;
  f.DefaultDAT = "typed as is.hvt";
  f.AlphSorted = true;
  f.ShowSplash = true;
  f.LoadOnStartUp = false;
  f.PasswordOn = true;
  for (const bool registerExt : {false, true}) {
    f.RegisterExt = registerExt;
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "register " << registerExt << ", changed " << changed);
      TSettingsOptions options;
      bool passwordEnabled = false;
      const TConfigCommit commit = TakeOverConfiguration(f, changed, options, passwordEnabled);
      EXPECT_EQ(options.DefaultDAT, "typed as is.hvt");
      EXPECT_TRUE(options.AlphSorted);
      EXPECT_TRUE(options.ShowSplash);
      EXPECT_FALSE(options.LoadOnStartUp);
      EXPECT_EQ(options.RegisterExt, registerExt);
      EXPECT_TRUE(passwordEnabled);
      EXPECT_EQ(commit.WritePassword, changed);
      const auto expected = !changed     ? TConfigCommit::TAssociation::Keep
                            : registerExt ? TConfigCommit::TAssociation::Register
                                          : TConfigCommit::TAssociation::Remove;
      EXPECT_EQ(commit.Association, expected);
    }
  }
  // passwordEnabled starts true here, which shows it is assigned from PasswordOn rather than only
  // ever set.
  f.PasswordOn = false;
  TSettingsOptions options;
  bool passwordEnabled = true;
  TakeOverConfiguration(f, false, options, passwordEnabled);
  EXPECT_FALSE(passwordEnabled);
}

// Typed text is stored as typed, even when it equals the placeholder or the password is off.
// Untyped, an on password gives nullopt, which keeps the stored one, and an off password gives an
// empty string.
TEST(ConfigurationRules, UntouchedPlaceholderIsNeverStoredAsThePassword) {
  struct Case {
    bool on;
    bool typed;
    const char* ps1;
    std::optional<std::string> stored;
  };
  for (const Case& c : {Case{true, true, "abc", "abc"}, Case{true, false, kPasswordPlaceholder, std::nullopt},
                        Case{false, false, kPasswordPlaceholder, ""}, Case{false, false, "", ""},
                        Case{false, true, "abc", "abc"}, Case{true, true, kPasswordPlaceholder, kPasswordPlaceholder}}) {
    TConfigFields f;
    f.PasswordOn = c.on;
    f.PasswordTyped = c.typed;
    f.Password1 = f.Password2 = c.ps1;
    EXPECT_EQ(PasswordToStore(f), c.stored) << c.on << c.typed << c.ps1;
  }
}

// ".hvt" is added only when the last path part has no dot. Dots in folder names do not count, with
// either separator, and another extension such as ".dat" is kept.
TEST(ConfigurationRules, BrowsedNameGetsTheExtensionOnlyWhenItHasNone) {
  struct Case {
    const char* chosen;
    const char* result;
  };
  for (const Case& c : {Case{"/data/catalogue", "/data/catalogue.hvt"}, Case{"/data/catalogue.hvt", "/data/catalogue.hvt"},
                        Case{"/data/catalogue.dat", "/data/catalogue.dat"},
                        Case{"/home/a.b/catalogue", "/home/a.b/catalogue.hvt"},
                        Case{"C:\\My.Data\\catalogue", "C:\\My.Data\\catalogue.hvt"}, Case{"catalogue", "catalogue.hvt"}})
    EXPECT_EQ(BrowsedDataFileName(c.chosen), c.result);
}

// Fails the writes of one value name, passing everything else on.
class TFailingWrites : public test::TForwardingBackend {
 public:
  TFailingWrites(std::shared_ptr<RegistryBackend> inner, std::string failing)
      : TForwardingBackend(std::move(inner)), failing_(std::move(failing)) {}
  // Writes to the named value fail with kERROR_ACCESS_DENIED on every key; all other writes reach
  // inner_.
  long SetValue(RegHandle k, std::string_view n, uint32_t t, std::string_view d) override {
    return n == failing_ ? kERROR_ACCESS_DENIED : inner_->SetValue(k, n, t, d);
  }

 private:
  std::string failing_;
};

// SetUp installs the startup password key under kHKEY_LOCAL_MACHINE, and the helpers read its two
// values back. Dword builds a value's four bytes in host byte order.
class PasswordWriteTest : public test::RegistryTest {
 protected:
  void SetUp() override {
    test::RegistryTest::SetUp();
    ASSERT_TRUE(InstallStartupPasswordKey());
  }
  static TStoredValue Password() { return Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordValueName); }
  static TStoredValue Switch() { return Stored(kHKEY_LOCAL_MACHINE, kPasswordKey, kPasswordSwitchName); }
  static std::string Dword(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
};

TEST_F(PasswordWriteTest, StoresTheCodedPasswordAndTheSwitch) {
  TNTRegistry reg;  // as the main window holds it: on the current user
  // The call moves the root to kHKEY_LOCAL_MACHINE and leaves no key open. The password is stored
  // as REG_SZ coded text with a terminating NUL, and the switch as a DWORD: 240 when on, 380 when
  // off.
  EXPECT_EQ(WriteStartupPassword(reg, true, "abc"s), TPasswordWrite::Written);
  EXPECT_EQ(reg.RootKey(), kHKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_EQ(Password().type, kREG_SZ);
  EXPECT_EQ(Password().data, Coded("abc") + '\0');
  EXPECT_EQ(Coded("abc").size(), 3u);
  EXPECT_EQ(Switch().type, kREG_DWORD);
  EXPECT_EQ(Switch().data, Dword(240));

  // The password stays when none is given; the switch follows.
  EXPECT_EQ(WriteStartupPassword(reg, true, std::nullopt), TPasswordWrite::Written);
  EXPECT_EQ(Password().data, Coded("abc") + '\0');

  EXPECT_EQ(WriteStartupPassword(reg, false, ""s), TPasswordWrite::Written);
  // Switched off with an empty password, the value holds only its terminator.
  EXPECT_EQ(Password().data, "\0"s);
  EXPECT_EQ(Switch().data, Dword(380));
}

TEST_F(PasswordWriteTest, CodedFormWithCodeZeroIsStoredWhole) {
  // This character codes to a single zero byte. It is stored as REG_BINARY, so the whole coded
  // form is kept.
  ASSERT_EQ(Coded("\xF6"), "\0"s);
  TNTRegistry reg;
  EXPECT_EQ(WriteStartupPassword(reg, true, "\xF6"s), TPasswordWrite::Written);
  EXPECT_EQ(Password().type, kREG_BINARY);
  EXPECT_EQ(Password().data, "\0"s);
}

// With the key deleted, the call returns KeyMissing, leaves no key open and does not create the
// key.
TEST_F(PasswordWriteTest, MissingKeyIsNeverCreated) {
  {
    TNTRegistry reg;
    reg.SetRootKey(kHKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.DeleteKey(kPasswordKey));
  }
  TNTRegistry reg;
  EXPECT_EQ(WriteStartupPassword(reg, true, "abc"s), TPasswordWrite::KeyMissing);
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_FALSE(reg.KeyExists(kPasswordKey));
}

// With the key read-only, both values keep what SetUp installed: an empty password and the off
// switch.
TEST_F(PasswordWriteTest, ReadOnlyKeyFailsAndKeepsBothValues) {
  auto* store = dynamic_cast<THiveStore*>(&Registry());
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->SetKeyReadOnly(kHKEY_LOCAL_MACHINE, kPasswordKey, true), kERROR_SUCCESS);
  TNTRegistry reg;
  EXPECT_EQ(WriteStartupPassword(reg, true, "abc"s), TPasswordWrite::WriteFailed);
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_EQ(Password().data, "\0"s);
  EXPECT_EQ(Switch().data, Dword(380));
}

// A write that fails halfway never leaves a switched-on password the user
// did not choose.
TEST_F(PasswordWriteTest, HalfwayFailureNeverLeavesAnUnchosenPasswordOn) {
  {
    TNTRegistry reg;
    ASSERT_EQ(WriteStartupPassword(reg, true, "old"s), TPasswordWrite::Written);
  }
  // From here on, writes of the password value fail, while the switch can still be written.
  SetRegistryBackend(std::make_shared<TFailingWrites>(SharedRegistry(), kPasswordValueName));
  {
    // Switching on with a new password: the old one stays in force.
    TNTRegistry reg;
    // Switching on stops when the password write fails, so the old password and the on switch
    // remain.
    EXPECT_EQ(WriteStartupPassword(reg, true, "new"s), TPasswordWrite::WriteFailed);
    EXPECT_EQ(Password().data, Coded("old") + '\0');
    EXPECT_EQ(Switch().data, Dword(240));
  }
  {
    // Switching off: off it is, even though the password was not cleared.
    TNTRegistry reg;
    // The off switch is stored, although the call reports WriteFailed.
    EXPECT_EQ(WriteStartupPassword(reg, false, ""s), TPasswordWrite::WriteFailed);
    EXPECT_EQ(Switch().data, Dword(380));
  }
}

}  // namespace
}  // namespace hv
