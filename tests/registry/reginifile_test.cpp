/*
 * Tests TRegIniFile, which maps ini-style sections onto subkeys of a base key in a per-test hive
 * store, partly by reading the results back through TNTRegistry. Writes create the section subkey
 * and store integers and booleans as text. Reads return the caller's default when the section or
 * name is missing, and they create nothing. ReadInteger accepts a hex prefix, and a value of
 * another registry type raises ERegistryException. When the base key cannot be opened, reads give
 * defaults and writes throw without touching any other key.
 */
#include "registry/reginifile.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace hv {
namespace {

using RegIniFileTest = test::StoreTest;

TEST_F(RegIniFileTest, SectionsAreSubkeysAndTheEmptySectionIsTheKeyItself) {
  {
    // The block ends the ini object's life before the TNTRegistry reads below look at what it
    // wrote.
    TRegIniFile ini(store(), "Software\\App");
    ini.WriteString("", "top", "t");
    ini.WriteString("Window", "title", "w");
    ini.WriteInteger("Window", "left", -5);
    ini.WriteBool("", "on", true);
    EXPECT_EQ(ini.CurrentPath(), "Software\\App");  // the sections leave the key as it was
  }
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\App", false));
  EXPECT_EQ(reg.ReadString("top"), "t");
  // WriteBool(true) is stored as the text "1", the same text form that integers take.
  EXPECT_EQ(reg.ReadString("on"), "1");
  ASSERT_TRUE(reg.OpenKey("Window", false));
  EXPECT_EQ(reg.ReadString("title"), "w");
  EXPECT_EQ(reg.ReadString("left"), "-5");  // integers are stored as text

  TRegIniFile ini(store(), "Software\\App");
  EXPECT_EQ(ini.ReadString("Window", "title", "d"), "w");
  EXPECT_EQ(ini.ReadString("Window", "missing", "d"), "d");
  EXPECT_EQ(ini.ReadString("NoSection", "title", "d"), "d");
  EXPECT_FALSE(ini.KeyExists("NoSection"));  // reading creates nothing
  EXPECT_EQ(ini.ReadInteger("Window", "left", 0), -5);
  EXPECT_TRUE(ini.ReadBool("", "on", false));
  // A missing name gives back the default unchanged in both directions, so the default alone
  // decides the result.
  EXPECT_TRUE(ini.ReadBool("", "missing", true));
  EXPECT_FALSE(ini.ReadBool("", "missing", false));
}

TEST_F(RegIniFileTest, ReadIntegerTakesTheIntegerTextRuleWithTheHexPrefix) {
  TRegIniFile ini(store(), "Software\\Numbers");
  // Each text is written as a string and read back with 99 as the default, so 99 marks a rejected
  // text. "0x1A" and "$1A" both give 26. Leading blanks pass but trailing ones do not.
  // "0xFFFFFFFF" wraps to -1, while the decimal "2147483648" overflows the int32 range and is
  // rejected.
  const std::pair<const char*, int32_t> cases[] = {
      {"0x1A", 26}, {"0X1a", 26},  {"$1A", 26},        {"  12", 12},  {"-12", -12},
      {"0x", 99},   {"0xG", 99},   {"12 ", 99},        {"", 99},      {"0xFFFFFFFF", -1},
      {"1A", 99},   {"x1A", 99},   {"2147483648", 99}, {"0x-1", 99},
  };
  for (const auto& [text, expected] : cases) {
    ini.WriteString("", "n", text);
    EXPECT_EQ(ini.ReadInteger("", "n", 99), expected) << '"' << text << '"';
  }
  EXPECT_EQ(ini.ReadInteger("", "missing", 7), 7);
  ini.WriteBool("", "b", false);
  EXPECT_FALSE(ini.ReadBool("", "b", true));
}

TEST_F(RegIniFileTest, AValueOfAnotherTypeRaises) {
  TRegIniFile ini(store(), "Software\\Typed");
  ini.WriteInteger("n", 5);  // the TNTRegistry write: a REG_DWORD on the key itself
  try {
    ini.ReadString("", "n", "d");
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    // The whole message is checked, including the quoted value name.
    EXPECT_STREQ(e.what(), "Invalid data type for 'n'");
  }
}

TEST_F(RegIniFileTest, AKeyThatCannotBeOpenedGivesDefaultsAndWritesNothingElsewhere) {
  {
    TNTRegistry reg(store());
    ASSERT_TRUE(reg.OpenKey("Software\\Locked", true));
  }
  // The parent is made read-only after it is created, so creating "Software\Locked\App" below it
  // fails and the ini object is left with no key.
  ASSERT_EQ(store()->SetKeyReadOnly(kHKEY_CURRENT_USER, "Software\\Locked", true), kERROR_SUCCESS);
  TRegIniFile ini(store(), "Software\\Locked\\App");
  // A CurrentKey of 0 shows that no key is open.
  EXPECT_EQ(ini.CurrentKey(), 0u);
  EXPECT_EQ(ini.ReadString("", "v", "d"), "d");
  // A read with a section name also falls back to the default instead of opening anything.
  EXPECT_EQ(ini.ReadInteger("Software", "v", 3), 3);
  EXPECT_THROW(ini.WriteString("", "v", "x"), ERegistryException);
  EXPECT_THROW(ini.WriteInteger("Sec", "v", 1), ERegistryException);

  // The failed writes must not have landed on the root key: neither the value nor the section
  // subkey appears there.
  TNTRegistry root(store());
  ASSERT_TRUE(root.OpenKey("", false));
  EXPECT_FALSE(root.ValueExists("v"));
  EXPECT_FALSE(root.KeyExists("Sec"));
}

}  // namespace
}  // namespace hv
