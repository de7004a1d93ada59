// The language choice in the registry, on a fresh store per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lang/lang.h"
#include "platform/hivestore.h"
#include "registry/ntregistry.h"
#include "registry/registry_access.h"
#include "support/temp_dir.h"

namespace hv::test {
namespace {

// Key under the chosen root that holds the language choice in its DefLang value.
const char* const kLanguagesKey = "Software\\Qorvin Works\\HvTrimmer\\Languages";

class LangRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // UseRegistryFolder sends this process's registry calls to the test's store folder; the two
    // packs give M1 different texts so each test can see which pack loaded.
    ASSERT_TRUE(UseRegistryFolder(store.path().string(), &error)) << error;
    Write("english.lng", "Program=Hivetrimmer\r\nLanguage=English\r\nI0=0\r\nM0=1\r\nM1=Items:\r\n");
    Write("deutsch.lng", "Program=Hivetrimmer\r\nLanguage=Deutsch\r\nI0=0\r\nM0=1\r\nM1=Eintr\xE4ge:\r\n");
  }
  // Resets the backend so the next test does not go on using this test's store folder.
  void TearDown() override { ResetRegistryBackend(); }

  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(programDir.File(name), std::ios::binary) << content;
  }

  // A component as the main window sets it up at start-up.
  TLang NewLang() const {
    TLang lang;
    // ProgramDir is the folder that LoadLanguage scans for packs.
    lang.ProgramDir = programDir.path().string() + "/";
    return lang;
  }

  // Writes a value the way another program (or an older version) might have.
  static void StoreValue(RegHandle root, const std::string& name, uint32_t type, const std::string& data) {
    // TNTRegistry writes with any value type, so tests can plant values of a type TLang does not
    // expect.
    TNTRegistry reg;
    reg.SetRootKey(root);
    // The key does not exist in a fresh store, so this call succeeding means true makes it create
    // the key.
    ASSERT_TRUE(reg.OpenKey(kLanguagesKey, true));
    reg.WriteData(name, type, data);
  }

  TTempDir store;
  TTempDir programDir;
};

TEST_F(LangRegistryTest, ChosenLanguageIsStoredAndUsedAtTheNextStart) {
  {
    TLang lang = NewLang();
    ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
    EXPECT_EQ(lang.MessageText(1), "Items:");
    EXPECT_EQ(lang.ReadStoredLanguage(), std::nullopt);  // nothing stored before the first choice
    // SelectLanguage answers 1 once the choice has been written.
    EXPECT_EQ(lang.SelectLanguage("Deutsch"), 1);
  }
  // Reads back through the registry itself to check where the value landed: DefLang under
  // HKEY_CURRENT_USER.
  TNTRegistry reg;
  reg.SetRootKey(kHKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKeyReadOnly(kLanguagesKey));
  EXPECT_EQ(reg.ReadString("DefLang"), "Deutsch");

  // The next start opens the store afresh from its files.
  std::string error;
  // Opening the store again makes the next TLang read the choice from the store's files, so this
  // checks that it persisted.
  ASSERT_TRUE(UseRegistryFolder(store.path().string(), &error)) << error;
  TLang next = NewLang();
  EXPECT_EQ(next.ReadStoredLanguage(), "Deutsch");
  ASSERT_EQ(next.LoadLanguage(), kLangLoaded);
  EXPECT_EQ(next.MessageText(1), "Eintr\xE4ge:");
  EXPECT_EQ(next.LanguageNames()[next.CurrentLanguageIndex()], "Deutsch");
}

TEST_F(LangRegistryTest, ChoiceThatCannotBeWrittenIsReported) {
  std::string error;
  std::unique_ptr<RegistryBackend> backend = OpenHiveStore(store.path().string(), &error);
  ASSERT_TRUE(backend) << error;
  auto* hive = dynamic_cast<THiveStore*>(backend.get());
  ASSERT_NE(hive, nullptr);
  // A read-only parent key makes the hive store refuse the write of the choice.
  ASSERT_EQ(hive->SetKeyReadOnly(kHKEY_CURRENT_USER, "Software\\Qorvin Works", true), kERROR_SUCCESS);
  SetRegistryBackend(std::move(backend), store.path().string());

  TLang lang = NewLang();
  // 0 means the write failed; LastError carries the reason and nothing is stored.
  EXPECT_EQ(lang.SelectLanguage("Deutsch"), 0);
  EXPECT_FALSE(lang.LastError().empty());
  EXPECT_EQ(lang.ReadStoredLanguage(), std::nullopt);
}

TEST_F(LangRegistryTest, StoredLanguageWhosePackIsGoneFallsBackToEnglish) {
  StoreValue(kHKEY_CURRENT_USER, "DefLang", kREG_SZ, "Deutsch");
  // The stored choice now names a language whose pack is gone.
  std::filesystem::remove(programDir.File("deutsch.lng"));

  TLang lang = NewLang();
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  EXPECT_EQ(lang.MessageText(1), "Items:");
  // -1 because english.lng is loaded as the fallback and not as the match of a stored choice.
  EXPECT_EQ(lang.CurrentLanguageIndex(), -1);
  EXPECT_EQ(lang.LoadedFile(), programDir.File("english.lng"));
}

TEST_F(LangRegistryTest, UnreadableChoiceMeansTheDefaultLanguage) {
  // A DWORD instead of a string: ReadStoredLanguage treats it as no choice, and the English pack
  // loads.
  StoreValue(kHKEY_CURRENT_USER, "DefLang", kREG_DWORD, std::string("\x01\0\0\0", 4));
  TLang lang = NewLang();
  EXPECT_EQ(lang.ReadStoredLanguage(), std::nullopt);
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  EXPECT_EQ(lang.MessageText(1), "Items:");
}

TEST_F(LangRegistryTest, ChoiceIsReadUnderTheConfiguredRoot) {
  StoreValue(kHKEY_LOCAL_MACHINE, "DefLang", kREG_SZ, "Deutsch");
  TLang lang = NewLang();
  // The value sits under HKEY_LOCAL_MACHINE, so the default root finds nothing until RootKey is
  // set to lgHKLM.
  EXPECT_EQ(lang.ReadStoredLanguage(), std::nullopt);
  lang.RootKey = lgHKLM;
  EXPECT_EQ(lang.ReadStoredLanguage(), "Deutsch");
  ASSERT_EQ(lang.LoadLanguage(), kLangLoaded);
  EXPECT_EQ(lang.MessageText(1), "Eintr\xE4ge:");
}

}  // namespace
}  // namespace hv::test
