/*
 * Checks TNTRegistry, the toolkit TRegistry and the root-key name tables against a fresh store
 * from test::StoreTest. Each test builds its own registry object over store(), so the open key,
 * root and path belong to that test alone. RecordingBackend wraps the store to log, in call order,
 * the access mask of each open or create. RaisedMessage turns an ERegistryException into its text
 * so failures compare as strings. MakeReadOnlyKey prepares a key that later opens reach only by
 * falling back to narrower access.
 */
#include "registry/ntregistry.h"

#include <gtest/gtest.h>

#include "support/forwarding_backend.h"

#include <vector>

#include "registry/rootkeys.h"
#include "registry/toolkit_registry.h"
#include "store_fixture.h"

namespace hv {
namespace {

// Passes every call to the store and notes the access masks asked for.
class RecordingBackend : public test::TForwardingBackend {
 public:
  using TForwardingBackend::TForwardingBackend;
  // Masks in the order they were requested; the create list is cleared before the part that
  // compares it, so earlier creates don't count.
  std::vector<uint32_t> opens, creates;

  // Records before forwarding, so a refused attempt is logged too; the inner return code passes
  // back unchanged, which is what lets the registry move on to its next mask.
  long OpenKey(RegHandle parent, std::string_view subKey, uint32_t access, RegHandle* result) override {
    opens.push_back(access);
    return inner_->OpenKey(parent, subKey, access, result);
  }
  long CreateKey(RegHandle parent, std::string_view subKey, uint32_t access, RegHandle* result,
                 bool* created) override {
    creates.push_back(access);
    return inner_->CreateKey(parent, subKey, access, result, created);
  }
};

// The message of the ERegistryException that call raises, or "" when none.
template <class F>
std::string RaisedMessage(F call) {
  // Only ERegistryException is caught, so any other exception escapes and fails the test; a call
  // that returns normally yields an empty string, which no expected message equals.
  try {
    call();
  } catch (const ERegistryException& e) {
    return e.what();
  }
  return {};
}

class NTRegistryTest : public test::StoreTest {
 protected:
  // Creates root\path with one string value, then marks it read-only.
  void MakeReadOnlyKey(RegHandle root, const std::string& path) {
    // Uses its own registry and closes the key before the store marks it read-only, since a write
    // after that point would be refused.
    TNTRegistry reg(store());
    reg.SetRootKey(root);
    // The leading backslash makes the path absolute from the root rather than from any open key.
    ASSERT_TRUE(reg.OpenKey("\\" + path, true));
    reg.WriteString("v", "old");
    reg.CloseKey();
    ASSERT_EQ(store()->SetKeyReadOnly(root, path, true), kERROR_SUCCESS);
  }
};

TEST_F(NTRegistryTest, ConstructedOnCurrentUserWithNoKeyOpen) {
  TNTRegistry reg(store());
  EXPECT_EQ(reg.RootKey(), kHKEY_CURRENT_USER);
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_EQ(reg.CurrentPath(), "");
}

TEST_F(NTRegistryTest, AbsoluteAndRelativePathsAndTheCurrentPath) {
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\A", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\A");
  ASSERT_TRUE(reg.OpenKey("B\\C", true));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), "Software\\A\\B\\C");
  // A leading backslash restarts from the root, so the path becomes Software\A instead of
  // appending to Software\A\B\C.
  ASSERT_TRUE(reg.OpenKey("\\Software\\A", false));  // absolute: from the root
  EXPECT_EQ(reg.CurrentPath(), "Software\\A");
  reg.WriteString("here", "1");

  // A failed open changes nothing.
  const RegHandle before = reg.CurrentKey();
  // The failed open keeps the previous handle, so the value written just above is still visible
  // through it.
  EXPECT_FALSE(reg.OpenKey("Missing", false));
  EXPECT_EQ(reg.CurrentKey(), before);
  EXPECT_EQ(reg.CurrentPath(), "Software\\A");
  EXPECT_TRUE(reg.ValueExists("here"));

  // With no key open a relative path is taken from the root.
  reg.CloseKey();
  EXPECT_EQ(reg.CurrentKey(), 0u);
  // With nothing open, the relative path resolves from the root; afterwards C resolves under
  // Software\A\B, while \C is absolute and no top-level C exists.
  ASSERT_TRUE(reg.OpenKey("Software\\A\\B", false));
  EXPECT_EQ(reg.CurrentPath(), "Software\\A\\B");
  EXPECT_TRUE(reg.KeyExists("C"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\A\\B\\C"));
  EXPECT_FALSE(reg.KeyExists("\\C"));
}

TEST_F(NTRegistryTest, EmptyPathWithCreateOpensTheBaseKey) {
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\E", true));
  reg.WriteString("v", "x");
  // An empty path only appends a separator: the current path gains a trailing backslash yet names
  // the same key, as the value read back and the zero subkey count show.
  ASSERT_TRUE(reg.OpenKey("", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\E\\");
  EXPECT_EQ(reg.ReadString("v"), "x");  // the same key, nothing created below it
  TRegKeyInfo info;
  ASSERT_TRUE(reg.GetKeyInfo(info));
  EXPECT_EQ(info.NumSubKeys, 0u);
}

// Setting the same root keeps the open key, while a different root closes it and clears the path,
// since that path was relative to the old root.
TEST_F(NTRegistryTest, SetRootKeyClosesTheKeyOnlyWhenTheRootChanges) {
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software", true));
  reg.SetRootKey(kHKEY_CURRENT_USER);
  EXPECT_NE(reg.CurrentKey(), 0u);
  reg.SetRootKey(kHKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_EQ(reg.RootKey(), kHKEY_LOCAL_MACHINE);
}

// GetKey opens a subkey without making it current; the caller owns the returned handle and closes
// it through Backend(), and a nonexistent subkey gives 0 rather than raising.
TEST_F(NTRegistryTest, GetKeyLeavesTheCurrentKeyAndTheHandleToTheCaller) {
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\G", true));
  reg.CreateKey("Sub");
  const RegHandle current = reg.CurrentKey();
  const RegHandle sub = reg.GetKey("Sub");
  ASSERT_NE(sub, 0u);
  EXPECT_EQ(reg.CurrentKey(), current);
  EXPECT_EQ(reg.CurrentPath(), "Software\\G");
  EXPECT_EQ(reg.Backend().CloseKey(sub), kERROR_SUCCESS);
  EXPECT_EQ(reg.GetKey("Nope"), 0u);
}

TEST_F(NTRegistryTest, ReadOnlyKeyOpensAtTheThirdLevelAndRefusesWrites) {
  MakeReadOnlyKey(kHKEY_LOCAL_MACHINE, "Software\\Locked");
  auto recording = std::make_shared<RecordingBackend>(store());
  TNTRegistry reg(recording);
  reg.SetRootKey(kHKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("Software\\Locked", false));
  // Three opens are logged for the read-only key: the first two masks are refused and the third is
  // granted, so the registry keeps falling back until one works.
  EXPECT_EQ(recording->opens, (std::vector<uint32_t>{0xF003F, 0x2001F, 0x20019}));
  EXPECT_EQ(reg.ReadString("v"), "old");
  EXPECT_EQ(RaisedMessage([&] { reg.WriteString("v", "new"); }), "Failed to set data for 'v'");
  EXPECT_EQ(RaisedMessage([&] { reg.WriteInteger("n", 1); }), "Failed to set data for 'n'");
  EXPECT_EQ(reg.ReadString("v"), "old");
  EXPECT_FALSE(reg.DeleteValue("v"));

  // Creating (or opening with can-create) tries full, then write access.
  recording->creates.clear();
  // Opening with can-create goes through create, which tries only two masks and then returns
  // false; CreateKey on the same path raises instead.
  EXPECT_FALSE(reg.OpenKey("\\Software\\Locked\\Below", true));
  EXPECT_EQ(recording->creates, (std::vector<uint32_t>{0xF003F, 0x2001F}));
  EXPECT_EQ(RaisedMessage([&] { reg.CreateKey("\\Software\\Locked\\Below"); }),
            "Failed to create key \\Software\\Locked\\Below");
}

TEST_F(NTRegistryTest, ToolkitRegistryOpensWithFullThenReadAccessAndCreatesWithFullOnly) {
  MakeReadOnlyKey(kHKEY_LOCAL_MACHINE, "Software\\Locked");
  auto recording = std::make_shared<RecordingBackend>(store());
  TRegistry reg(recording);
  reg.SetRootKey(kHKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("Software\\Locked", false));
  // TRegistry opens with two masks, skipping the middle one that TNTRegistry tries.
  EXPECT_EQ(recording->opens, (std::vector<uint32_t>{0xF003F, 0x20019}));
  EXPECT_EQ(reg.ReadString("v"), "old");
  EXPECT_EQ(RaisedMessage([&] { reg.WriteString("v", "new"); }), "Failed to set data for 'v'");
  EXPECT_EQ(RaisedMessage([&] { reg.CreateKey("Below"); }), "Failed to create key Below");
  // A single create attempt: after the first mask is refused, TRegistry raises without retrying.
  EXPECT_EQ(recording->creates, (std::vector<uint32_t>{0xF003F}));

  // Where it may write, it works as TNTRegistry does.
  TRegistry user(store());
  ASSERT_TRUE(user.OpenKey("Software\\Toolkit", true));
  user.WriteInteger("n", 7);
  EXPECT_EQ(user.ReadInteger("n"), 7);
}

TEST_F(NTRegistryTest, DeleteKeyRemovesTheWholeSubtree) {
  TNTRegistry reg(store());
  for (const char* a : {"S0", "S1", "S2"})
    for (const char* b : {"T0", "T1"}) ASSERT_TRUE(reg.OpenKey(std::string("\\Software\\Doomed\\") + a + "\\" + b, true));
  reg.WriteString("v", "deepest");
  ASSERT_TRUE(reg.OpenKey("\\Software\\Kept", true));
  reg.CloseKey();

  // Deletion recurses through every level, three children with two children each plus the value at
  // the deepest key, while the sibling Kept survives.
  EXPECT_TRUE(reg.DeleteKey("Software\\Doomed"));
  EXPECT_FALSE(reg.KeyExists("Software\\Doomed"));
  for (const char* a : {"S0", "S1", "S2"}) {
    EXPECT_FALSE(reg.KeyExists(std::string("Software\\Doomed\\") + a));
    for (const char* b : {"T0", "T1"}) EXPECT_FALSE(reg.KeyExists(std::string("Software\\Doomed\\") + a + "\\" + b));
  }
  EXPECT_TRUE(reg.KeyExists("Software\\Kept"));
  EXPECT_FALSE(reg.DeleteKey("Software\\Doomed"));  // gone already
}

TEST_F(NTRegistryTest, DeleteKeyRelativeToTheCurrentKeyRestoresIt) {
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\Parent\\Child\\Grandchild", true));
  ASSERT_TRUE(reg.OpenKey("\\Software\\Parent", false));
  reg.WriteString("p", "1");
  // Deleting a subkey relative to the open key leaves that key open, with its path and values
  // intact.
  EXPECT_TRUE(reg.DeleteKey("Child"));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Parent");
  EXPECT_EQ(reg.ReadString("p"), "1");
  EXPECT_FALSE(reg.KeyExists("Child"));
}

TEST_F(NTRegistryTest, DeleteKeyStopsAtAReadOnlySubkeyAndDeletesTheRest) {
  TNTRegistry reg(store());
  for (const char* sub : {"A", "B", "C"}) ASSERT_TRUE(reg.OpenKey(std::string("\\Software\\Mixed\\") + sub, true));
  reg.CloseKey();
  ASSERT_EQ(store()->SetKeyReadOnly(kHKEY_CURRENT_USER, "Software\\Mixed\\B", true), kERROR_SUCCESS);
  // A read-only child makes DeleteKey return false, yet its siblings A and C are still removed, so
  // the delete is not all-or-nothing.
  EXPECT_FALSE(reg.DeleteKey("Software\\Mixed"));
  EXPECT_TRUE(reg.KeyExists("Software\\Mixed\\B"));
  EXPECT_FALSE(reg.KeyExists("Software\\Mixed\\A"));
  EXPECT_FALSE(reg.KeyExists("Software\\Mixed\\C"));
}

TEST_F(NTRegistryTest, DeleteKeyRefusesAnEmptyPath) {
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\Safe\\Sub", true));
  // Neither an empty path nor a lone backslash deletes anything, even while a key is open.
  EXPECT_FALSE(reg.DeleteKey(""));
  EXPECT_FALSE(reg.DeleteKey("\\"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\Safe\\Sub"));
}

TEST_F(NTRegistryTest, StringsReadUpToTheirFirstNulAndUnexpanded) {
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\Strings", true));
  // Fourteen characters plus a terminating NUL make 15 bytes; reading stops at the NUL and leaves
  // %SystemRoot% unexpanded.
  reg.WriteData("expand", kREG_EXPAND_SZ, std::string("%SystemRoot%\\x\0", 15));
  // Six bytes with a NUL right after ab, so ReadString returns only ab.
  reg.WriteData("nul", kREG_SZ, std::string("ab\0cd\0", 6));
  reg.WriteData("empty", kREG_SZ, "");
  reg.WriteString("plain", "caf\xE9");
  EXPECT_EQ(reg.ReadString("expand"), "%SystemRoot%\\x");
  EXPECT_EQ(reg.GetDataType("expand"), TValueDataType::ExpandString);
  EXPECT_EQ(reg.ReadString("nul"), "ab");
  EXPECT_EQ(reg.ReadString("empty"), "");
  // An absent value reads as an empty string rather than raising, unlike ReadInteger.
  EXPECT_EQ(reg.ReadString("missing"), "");
  EXPECT_EQ(reg.ReadString("plain"), "caf\xE9");
  EXPECT_EQ(reg.GetDataSize("plain"), 5);  // the text and its NUL
  reg.WriteInteger("dword", 5);
  // A DWORD value is not read as text, and the message quotes the value name.
  EXPECT_EQ(RaisedMessage([&] { reg.ReadString("dword"); }), "Invalid data type for 'dword'");
}

TEST_F(NTRegistryTest, IntegersAreFourLittleEndianBytesOfTypeDword) {
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\Ints", true));
  reg.WriteInteger("minus", -1);
  reg.WriteInteger("n", 0x01020304);
  EXPECT_EQ(reg.ReadInteger("minus"), -1);
  uint32_t type = 0;
  std::string data;
  reg.ReadData("n", type, data);
  EXPECT_EQ(type, kREG_DWORD);
  // 0x01020304 is stored as the bytes 04 03 02 01, least significant first.
  EXPECT_EQ(data, "\x04\x03\x02\x01");

  const char four[4] = {1, 2, 3, 4};
  reg.WriteBinaryData("bin4", four, 4);
  // Four bytes of binary data are still not an integer: ReadInteger checks the type, not the size.
  EXPECT_EQ(RaisedMessage([&] { reg.ReadInteger("bin4"); }), "Invalid data type for 'bin4'");
  EXPECT_EQ(RaisedMessage([&] { reg.ReadInteger("missing"); }), "Failed to get data for 'missing'");
  reg.WriteString("text", "12");
  EXPECT_EQ(RaisedMessage([&] { reg.ReadInteger("text"); }), "Invalid data type for 'text'");
}

TEST_F(NTRegistryTest, BinaryDataNeedsTypeBinaryAndRoomForIt) {
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\Bin", true));
  reg.WriteBinaryData("b", "\x0A\x1B\x2C", 3);
  char buffer[4] = {};
  // The 3 stored bytes fit the 4-byte buffer, and the return value is the number of bytes read.
  EXPECT_EQ(reg.ReadBinaryData("b", buffer, 4), 3);
  EXPECT_EQ(std::string(buffer, 3), "\x0A\x1B\x2C");
  // A 2-byte buffer is too small for 3 bytes, and this raises the same invalid-data-type message
  // as a wrong type.
  EXPECT_EQ(RaisedMessage([&] { reg.ReadBinaryData("b", buffer, 2); }), "Invalid data type for 'b'");
  // An absent value returns 0 without raising.
  EXPECT_EQ(reg.ReadBinaryData("missing", buffer, 4), 0);
  reg.WriteInteger("i", 1);
  EXPECT_EQ(RaisedMessage([&] { reg.ReadBinaryData("i", buffer, 4); }), "Invalid data type for 'i'");
  // A null pointer with length 0 stores an empty Binary value of size 0, which differs from the -1
  // an absent value reports.
  reg.WriteBinaryData("zero", nullptr, 0);
  EXPECT_EQ(reg.GetDataSize("zero"), 0);
  EXPECT_EQ(reg.GetDataType("zero"), TValueDataType::Binary);
}

TEST_F(NTRegistryTest, DataInfoOfOtherTypesAndOfAMissingValue) {
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\Info", true));
  reg.WriteData("multi", kREG_MULTI_SZ, std::string("a\0bc\0\0", 6));
  reg.WriteData("qword", kREG_QWORD, std::string(8, '\1'));
  // Types outside the mapped four report Unknown but still have a size and exist; an absent value
  // is Unknown as well, so ValueExists or a size of -1 tells the two apart.
  EXPECT_EQ(reg.GetDataType("multi"), TValueDataType::Unknown);
  EXPECT_EQ(reg.GetDataSize("multi"), 6);
  EXPECT_TRUE(reg.ValueExists("multi"));
  EXPECT_EQ(reg.GetDataType("qword"), TValueDataType::Unknown);
  EXPECT_EQ(reg.GetDataType("missing"), TValueDataType::Unknown);
  EXPECT_EQ(reg.GetDataSize("missing"), -1);
  EXPECT_FALSE(reg.ValueExists("missing"));
  TRegDataInfo info;
  EXPECT_FALSE(reg.GetDataInfo("missing", info));

  // The mapping both ways.
  const std::pair<uint32_t, TValueDataType> table[] = {
      {kREG_SZ, TValueDataType::String},     {kREG_EXPAND_SZ, TValueDataType::ExpandString},
      {kREG_DWORD, TValueDataType::Integer}, {kREG_BINARY, TValueDataType::Binary},
      {kREG_NONE, TValueDataType::Unknown},
  };
  // Each of the five pairs maps both ways, while big-endian DWORD maps one way only, to Unknown.
  for (const auto& [win32, type] : table) {
    EXPECT_EQ(DataTypeFromWin32(win32), type);
    EXPECT_EQ(Win32FromDataType(type), win32);
  }
  EXPECT_EQ(DataTypeFromWin32(kREG_DWORD_BIG_ENDIAN), TValueDataType::Unknown);
}

TEST_F(NTRegistryTest, ValueNamesKeyNamesAndKeyInfo) {
  TNTRegistry reg(store());
  ASSERT_TRUE(reg.OpenKey("Software\\Names", true));
  // The empty name counts as a value, so with longest value there are five in all.
  for (const char* name : {"zeta", "Alpha", "mid", ""}) reg.WriteString(name, "x");
  reg.WriteString("longest value", "0123456789");
  reg.CreateKey("Sub1");
  reg.CreateKey("Sub22");

  // The stale entry shows that GetValueNames replaces the vector's contents rather than appending.
  std::vector<std::string> names = {"stale"};
  reg.GetValueNames(names);
  std::vector<std::string> expected;
  // The expected order comes straight from the backend's enumeration, so GetValueNames must keep
  // the store's order and not sort.
  for (uint32_t i = 0;; ++i) {
    std::string name;
    if (reg.Backend().EnumValue(reg.CurrentKey(), i, &name) != kERROR_SUCCESS) break;
    expected.push_back(name);
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(names.size(), 5u);

  std::vector<std::string> keys;
  reg.GetKeyNames(keys);
  EXPECT_EQ(keys.size(), 2u);

  TRegKeyInfo info;
  ASSERT_TRUE(reg.GetKeyInfo(info));
  EXPECT_EQ(info.NumValues, 5u);
  EXPECT_EQ(info.NumSubKeys, 2u);
  // Lower bounds only: Sub22 has five characters, longest value thirteen, and 0123456789 with its
  // NUL makes eleven bytes; the store may report more.
  EXPECT_GE(info.MaxSubKeyLen, 5u);
  EXPECT_GE(info.MaxValueLen, 13u);
  EXPECT_GE(info.MaxDataLen, 11u);

  // With no key open, GetKeyInfo fails and GetValueNames yields an empty list.
  reg.CloseKey();
  EXPECT_FALSE(reg.GetKeyInfo(info));
  reg.GetValueNames(names);
  EXPECT_TRUE(names.empty());
}

// With no key open, writes and ReadInteger raise, while ValueExists and DeleteValue just return
// false.
TEST_F(NTRegistryTest, WithoutAnOpenKeyReadsAndWritesRaise) {
  TNTRegistry reg(store());
  EXPECT_EQ(RaisedMessage([&] { reg.WriteString("v", "x"); }), "Failed to set data for 'v'");
  EXPECT_EQ(RaisedMessage([&] { reg.ReadInteger("v"); }), "Failed to get data for 'v'");
  EXPECT_FALSE(reg.ValueExists("v"));
  EXPECT_FALSE(reg.DeleteValue("v"));
}

TEST_F(NTRegistryTest, AnUnknownRootNameLeavesNoUsableRoot) {
  TNTRegistry reg(store());
  // RootKeyFromName is case-sensitive, so the lower-case name gives kInvalidRootKey; SetRootKey
  // accepts it, and every later open, existence check, delete and create fails.
  reg.SetRootKey(RootKeyFromName("hkey_current_user"));
  EXPECT_EQ(reg.RootKey(), kInvalidRootKey);
  EXPECT_FALSE(reg.OpenKey("Software", false));
  EXPECT_FALSE(reg.OpenKey("Software\\New", true));
  EXPECT_FALSE(reg.OpenKey("", false));
  EXPECT_FALSE(reg.KeyExists("Software"));
  EXPECT_FALSE(reg.DeleteKey("Software"));
  EXPECT_EQ(RaisedMessage([&] { reg.CreateKey("Software\\New"); }), "Failed to create key Software\\New");
}

TEST(RootKeys, SixNamesExactlyAndNothingElse) {
  const std::pair<const char*, RegHandle> table[] = {
      {"HKEY_CLASSES_ROOT", 0x80000000u},  {"HKEY_CURRENT_USER", 0x80000001u},
      {"HKEY_LOCAL_MACHINE", 0x80000002u}, {"HKEY_USERS", 0x80000003u},
      {"HKEY_CURRENT_CONFIG", 0x80000005u}, {"HKEY_DYN_DATA", 0x80000006u},
  };
  for (const auto& [name, handle] : table) {
    EXPECT_EQ(RootKeyFromName(name), handle) << name;
    EXPECT_EQ(RootKeyName(handle), name);
  }
  // Case changes, abbreviations, padding and a trailing separator all give 0xFFFFFFFF; RootKeyName
  // maps any handle not in the table, 0x80000004 included, to an empty string.
  for (const char* other : {"hkey_current_user", "HKCU", "", "HKEY_PERFORMANCE_DATA", " HKEY_USERS", "HKEY_USERS\\"})
    EXPECT_EQ(RootKeyFromName(other), 0xFFFFFFFFu) << other;
  EXPECT_EQ(RootKeyName(0x80000004u), "");
  EXPECT_EQ(RootKeyName(0xFFFFFFFFu), "");

  // RootKeyFromAnyName ignores case for full names, and its second argument enables short forms
  // such as HKLM, which are invalid without it.
  EXPECT_EQ(RootKeyFromAnyName("hkey_local_machine", false), kHKEY_LOCAL_MACHINE);
  EXPECT_EQ(RootKeyFromAnyName("HKLM", false), kInvalidRootKey);
  EXPECT_EQ(RootKeyFromAnyName("hklm", true), kHKEY_LOCAL_MACHINE);
  EXPECT_EQ(RootKeyFromAnyName("HKU", true), kHKEY_USERS);
  EXPECT_EQ(RootKeyFromAnyName("HKCC", true), kHKEY_CURRENT_CONFIG);
  EXPECT_EQ(RootKeyFromAnyName("HKCR", true), kHKEY_CLASSES_ROOT);
}

}  // namespace
}  // namespace hv
