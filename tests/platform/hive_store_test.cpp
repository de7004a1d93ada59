// The hive store through its Win32-style calls, on a fresh store each time.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "hive_test_support.h"
#include "support/file_modes.h"

namespace hv::test {
namespace {

// Access masks passed raw to OpenKey and CreateKey. The cases table below shows kGenericRead
// grants what kKEY_READ grants, and kWriteAccess permits every operation the tests try.
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kMaximumAllowed = 0x02000000u;
constexpr uint32_t kFullAccess = 0xF003F;
constexpr uint32_t kWriteAccess = 0x2001F;
constexpr uint32_t kReadAccess = 0x20019;

// Sets or clears one environment variable for a scope and puts the earlier state back when the
// scope ends, so a test's code page choice does not leak into later tests.
class ScopedEnv {
 public:
  // A null value unsets the variable rather than setting it to an empty string. name_ keeps the
  // caller's pointer, so the name must outlive the object; every use here passes a string literal.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // had_ separates a variable that was unset from one that was set to an empty string, so the
    // destructor can restore either state exactly.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) ::setenv(name_, old_.c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Borrowed, not copied.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// The folder is three levels below the temporary directory, so opening must create the missing
// parents as well as the three hive files.
TEST(HiveStoreFolder, FirstUseCreatesTheFolderAndEmptyHives) {
  TTempDir dir;
  const std::string folder = dir.File("deep/er/registry");
  std::string error;
  auto store = OpenHiveStore(folder, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->Folder(), folder);
  const struct {
    const char* file;
    const char* place;
  } hives[] = {{"system.reg", "REGISTRY\\\\Machine"},
               {"user.reg", "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000"},
               {"userdef.reg", "REGISTRY\\\\User\\\\.Default"}};
  // rfind with position 0 can only match at the start, so comparing its result to 0 checks that
  // each hive begins with this exact header.
  for (const auto& h : hives) {
    const std::string text = ReadWhole(folder + "/" + h.file);
    EXPECT_EQ(text.rfind(std::string("WINE REGISTRY Version 2\n;; All keys relative to ") + h.place +
                             "\n\n#arch=win64\n",
                         0),
              0u)
        << h.file;
  }
  // The keys behind HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG are there.
  const std::string system = ReadWhole(folder + "/system.reg");
  // The trailing space after the closing bracket makes the search match only this key's own
  // header, not a longer key whose name starts the same way.
  EXPECT_NE(system.find("\n[Software\\\\Classes] "), std::string::npos);
  EXPECT_NE(system.find("\n[System\\\\CurrentControlSet\\\\Hardware Profiles\\\\Current] "), std::string::npos);

  // Opening again reads what is there and writes nothing.
  store.reset();
  const std::string before = ReadWhole(folder + "/user.reg");
  store = OpenHiveStore(folder, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(ReadWhole(folder + "/user.reg"), before);
}

TEST(HiveStoreFolder, NewHivesTakeTheArchitectureOfTheOthers) {
  TTempDir dir;
  // Only system.reg exists, and it says win32. The two hives the store creates must copy that
  // architecture rather than take the default win64 seen in the first test.
  WriteWhole(dir.File("system.reg"), "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
                                     "#arch=win32\n\n[Software] 1\n");
  std::string error;
  ASSERT_TRUE(OpenHiveStore(dir.path().string(), &error)) << error;
  EXPECT_NE(ReadWhole(dir.File("user.reg")).find("\n#arch=win32\n"), std::string::npos);
  EXPECT_NE(ReadWhole(dir.File("userdef.reg")).find("\n#arch=win32\n"), std::string::npos);
}

TEST_F(HiveStoreTest, NamesAreCaseInsensitiveAndKeepTheirCase) {
  const RegHandle key = Create(kHKEY_CURRENT_USER, "Software\\MixedCase");
  ASSERT_EQ(store_->SetValue(key, "ValueName", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  // Differs from the first name only in case, so it overwrites the same value. The check further
  // down shows the value keeps the spelling it was first stored under.
  ASSERT_EQ(store_->SetValue(key, "VALUENAME", kREG_DWORD, Dword(2)), kERROR_SUCCESS);
  store_->CloseKey(key);

  RegHandle again = 0;
  ASSERT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "SOFTWARE\\mixedcase", kKEY_READ, &again), kERROR_SUCCESS);
  EXPECT_EQ(QueryData(again, "valuename"), Dword(2));
  std::string name;
  ASSERT_EQ(store_->EnumValue(again, 0, &name), kERROR_SUCCESS);
  EXPECT_EQ(name, "ValueName");
  // Index 1 is past the end: the two SetValue calls left a single value.
  EXPECT_EQ(store_->EnumValue(again, 1, &name), kERROR_NO_MORE_ITEMS);
  RegHandle software = 0;
  ASSERT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "software", kKEY_READ, &software), kERROR_SUCCESS);
  ASSERT_EQ(store_->EnumKey(software, 0, &name), kERROR_SUCCESS);
  EXPECT_EQ(name, "MixedCase");
  // Non-ASCII letters compare without case too.
  const RegHandle accented = Create(kHKEY_CURRENT_USER, "Software\\\xc4pfel");
  store_->CloseKey(accented);
  RegHandle lower = 0;
  EXPECT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "software\\\xe4PFEL", kKEY_READ, &lower), kERROR_SUCCESS);
}

TEST_F(HiveStoreTest, CreateMakesEveryMissingKeyAndImpliesTheirParents) {
  RegHandle h = 0;
  bool created = false;
  ASSERT_EQ(store_->CreateKey(kHKEY_CURRENT_USER, "A\\B\\C", kKEY_ALL_ACCESS, &h, &created), kERROR_SUCCESS);
  EXPECT_TRUE(created);
  store_->CloseKey(h);
  // The same path in other case finds the existing key, so created reports false.
  ASSERT_EQ(store_->CreateKey(kHKEY_CURRENT_USER, "a\\b\\c", kKEY_ALL_ACCESS, &h, &created), kERROR_SUCCESS);
  EXPECT_FALSE(created);
  store_->CloseKey(h);
  EXPECT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "A\\B", kKEY_READ, &h), kERROR_SUCCESS);
  // A and A\B only hold subkeys: the file leaves them to be implied, as Wine does.
  const std::string text = ReadWhole(File("user.reg"));
  EXPECT_NE(text.find("\n[A\\\\B\\\\C] "), std::string::npos);
  EXPECT_EQ(text.find("\n[A] "), std::string::npos);
  EXPECT_EQ(text.find("\n[A\\\\B] "), std::string::npos);

  // Keys a file implies exist when the store reads it.
  WriteWhole(File("userdef.reg"), "WINE REGISTRY Version 2\n\n[X\\\\Y\\\\Z] 1\n");
  Reopen();
  RegHandle x = 0;
  ASSERT_EQ(store_->OpenKey(kHKEY_USERS, ".Default\\X", kKEY_READ, &x), kERROR_SUCCESS);
  RegKeyInfo info;
  ASSERT_EQ(store_->QueryInfoKey(x, &info), kERROR_SUCCESS);
  EXPECT_EQ(info.subKeys, 1u);
  EXPECT_EQ(info.values, 0u);
  EXPECT_EQ(store_->OpenKey(x, "y\\z", kKEY_READ, &h), kERROR_SUCCESS);
}

TEST_F(HiveStoreTest, KeysAreDeletedOnlyWithoutSubkeys) {
  store_->CloseKey(Create(kHKEY_CURRENT_USER, "A\\B\\C"));
  RegHandle c = 0;
  ASSERT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "A\\B\\C", kKEY_READ, &c), kERROR_SUCCESS);

  // Refused while A\B\C exists. The error text names subkeys, so a caller can tell this denial
  // from an access-mask denial.
  EXPECT_EQ(store_->DeleteKey(kHKEY_CURRENT_USER, "A"), kERROR_ACCESS_DENIED);
  EXPECT_NE(store_->LastError().find("subkeys"), std::string::npos);
  EXPECT_EQ(store_->DeleteKey(kHKEY_CURRENT_USER, "A\\B"), kERROR_ACCESS_DENIED);
  RegHandle probe = 0;
  EXPECT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "A\\B\\C", kKEY_READ, &probe), kERROR_SUCCESS);

  EXPECT_EQ(store_->DeleteKey(kHKEY_CURRENT_USER, "a\\b\\c"), kERROR_SUCCESS);
  // A handle to the deleted key is stale, not a handle to nothing.
  EXPECT_EQ(store_->QueryValue(c, "", nullptr, nullptr, nullptr), kERROR_KEY_DELETED);
  EXPECT_EQ(store_->SetValue(c, "v", kREG_DWORD, Dword(1)), kERROR_KEY_DELETED);
  std::string name;
  EXPECT_EQ(store_->EnumKey(c, 0, &name), kERROR_KEY_DELETED);
  EXPECT_EQ(store_->CloseKey(c), kERROR_SUCCESS);

  // A second delete finds nothing. The first one used a lower-case path, which again shows that
  // names match without case.
  EXPECT_EQ(store_->DeleteKey(kHKEY_CURRENT_USER, "A\\B\\C"), kERROR_FILE_NOT_FOUND);
  RegHandle b = 0;
  ASSERT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "A\\B", kKEY_ALL_ACCESS, &b), kERROR_SUCCESS);
  // An empty subkey path deletes the key the handle itself names. After that A has no subkeys left
  // and can go.
  EXPECT_EQ(store_->DeleteKey(b, ""), kERROR_SUCCESS);  // the key itself
  EXPECT_EQ(store_->DeleteKey(kHKEY_CURRENT_USER, "A"), kERROR_SUCCESS);
  EXPECT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "A", kKEY_READ, &probe), kERROR_FILE_NOT_FOUND);
  // Catches any key header starting with A, so neither A nor anything below it may remain in the
  // file.
  EXPECT_EQ(ReadWhole(File("user.reg")).find("[A"), std::string::npos);

  // Roots stay.
  EXPECT_EQ(store_->DeleteKey(kHKEY_LOCAL_MACHINE, ""), kERROR_ACCESS_DENIED);
  EXPECT_EQ(store_->DeleteKey(kHKEY_CLASSES_ROOT, ""), kERROR_ACCESS_DENIED);
  EXPECT_EQ(store_->DeleteKey(kHKEY_USERS, ".Default"), kERROR_ACCESS_DENIED);
}

TEST_F(HiveStoreTest, ValuesComeBackAsStoredWithStringsInTheAnsiCodePage) {
  // Unsetting the variable makes the store fall back to its default code page.
  ScopedEnv codePage("HIVETRIMMER_CODEPAGE", nullptr);  // windows-1252
  const struct {
    const char* name;
    uint32_t type;
    std::string data;
  } values[] = {
      {"", kREG_SZ, std::string("default\0", 8)},
      {"sz", kREG_SZ, std::string("caf\xe9 \x80\0", 7)},
      {"sz with nul", kREG_SZ, std::string("ab\0cd\0", 6)},
      {"sz without nul", kREG_SZ, "abc"},
      {"expand", kREG_EXPAND_SZ, std::string("%PATH%;x\0", 9)},
      {"multi", kREG_MULTI_SZ, std::string("a\0b\0\0", 5)},
      {"dword", kREG_DWORD, Dword(0x1a)},
      {"binary", kREG_BINARY, std::string("\x00\x01\xfe\xff", 4)},
      {"qword", kREG_QWORD, std::string("\x88\x77\x66\x55\x44\x33\x22\x11", 8)},
      {"none", kREG_NONE, "raw"},
      {"empty binary", kREG_BINARY, ""},
  };
  const RegHandle key = Create(kHKEY_CURRENT_USER, "Software\\Types");
  for (const auto& v : values) ASSERT_EQ(store_->SetValue(key, v.name, v.type, v.data), kERROR_SUCCESS) << v.name;
  store_->CloseKey(key);

  // Pass 0 reads from memory and pass 1 from the file, so both the in-memory path and the parser
  // must give back the same type, bytes and size.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) Reopen();  // the second time from the file
    RegHandle h = 0;
    ASSERT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "Software\\Types", kKEY_READ, &h), kERROR_SUCCESS);
    for (const auto& v : values) {
      SCOPED_TRACE(v.name);
      // type starts at a value no test uses, so a QueryValue that never writes it would fail the
      // type check.
      uint32_t type = 99, size = 0;
      std::string data;
      ASSERT_EQ(store_->QueryValue(h, v.name, &type, &data, &size), kERROR_SUCCESS);
      EXPECT_EQ(type, v.type);
      EXPECT_EQ(data, v.data);
      EXPECT_EQ(size, v.data.size());
      // Size and type alone, as a data-info call asks.
      EXPECT_EQ(store_->QueryValue(h, v.name, nullptr, nullptr, &size), kERROR_SUCCESS);
      EXPECT_EQ(size, v.data.size());
    }
    EXPECT_EQ(store_->QueryValue(h, "missing", nullptr, nullptr, nullptr), kERROR_FILE_NOT_FOUND);
    store_->CloseKey(h);
  }
  // In the file the strings are UTF-16 with escapes, as Wine keeps them.
  const std::string text = ReadWhole(File("user.reg"));
  // Quoted strings drop their final NUL and escape non-ASCII units in hex. An inner NUL becomes
  // \0, and non-REG_SZ string types carry their type as str(n).
  EXPECT_NE(text.find("\n\"sz\"=\"caf\\xe9 \\x20ac\"\n"), std::string::npos);
  EXPECT_NE(text.find("\n\"sz with nul\"=\"ab\\0cd\"\n"), std::string::npos);
  EXPECT_NE(text.find("\n\"sz without nul\"=hex(1):61,00,62,00,63,00\n"), std::string::npos);
  EXPECT_NE(text.find("\n\"expand\"=str(2):\"%PATH%;x\"\n"), std::string::npos);
  // The stored data "a\0b\0\0" is five bytes. The file keeps the two inner terminators as escapes
  // and leaves the final one implied.
  EXPECT_NE(text.find("\n\"multi\"=str(7):\"a\\0b\\0\"\n"), std::string::npos);
  // The DWORD bytes are little-endian, so Dword(0x1a) appears in the file as the number 0000001a.
  EXPECT_NE(text.find("\n\"dword\"=dword:0000001a\n"), std::string::npos);
}

TEST_F(HiveStoreTest, SizesAreThoseOfTheAnsiCodePage) {
  {
    // Under UTF-8 the value "\xc3\xa9\0" is three bytes, so QueryValue reports 3. maxValueLen
    // counts what is stored, one UTF-16 unit for the letter plus one for the NUL, 2 × 2 = 4.
    ScopedEnv codePage("HIVETRIMMER_CODEPAGE", "UTF-8");
    const RegHandle key = Create(kHKEY_CURRENT_USER, "Software\\\xd0\x96");  // Cyrillic Zhe
    ASSERT_EQ(store_->SetValue(key, "v", kREG_SZ, std::string("\xc3\xa9\0", 3)), kERROR_SUCCESS);
    uint32_t size = 0;
    ASSERT_EQ(store_->QueryValue(key, "v", nullptr, nullptr, &size), kERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    RegKeyInfo info;
    ASSERT_EQ(store_->QueryInfoKey(key, &info), kERROR_SUCCESS);
    EXPECT_EQ(info.maxValueLen, 4u);  // as stored: two UTF-16 units
    store_->CloseKey(key);
    const std::string text = ReadWhole(File("user.reg"));
    // The key name's single UTF-16 unit is escaped in the file as \x416, whatever the code page
    // was when it was created.
    EXPECT_NE(text.find("[Software\\\\\\x416] "), std::string::npos);
    EXPECT_NE(text.find("\"v\"=\"\\xe9\""), std::string::npos);
  }
  // Switching the code page without reopening changes how the stored UTF-16 is shown. The same key
  // is now named by the single byte \xc6, and the letter stored as \xe9 has no byte in this page.
  ScopedEnv codePage("HIVETRIMMER_CODEPAGE", "windows-1251");
  RegHandle key = 0;
  ASSERT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "Software\\\xc6", kKEY_READ, &key), kERROR_SUCCESS);
  uint32_t size = 0;
  std::string data;
  ASSERT_EQ(store_->QueryValue(key, "v", nullptr, &data, &size), kERROR_SUCCESS);
  // The size follows the converted data, "?" plus NUL, two bytes, not the three bytes written
  // under UTF-8.
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(data, std::string("?\0", 2));  // not in windows-1251
}

TEST_F(HiveStoreTest, KeyInfoCountsAndMeasures) {
  const RegHandle key = Create(kHKEY_CURRENT_USER, "Info");
  store_->CloseKey(Create(key, "a"));
  store_->CloseKey(Create(key, "bbbb"));
  ASSERT_EQ(store_->SetValue(key, "x", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  ASSERT_EQ(store_->SetValue(key, "longname", kREG_SZ, std::string("abcdef\0", 7)), kERROR_SUCCESS);
  RegKeyInfo info;
  ASSERT_EQ(store_->QueryInfoKey(key, &info), kERROR_SUCCESS);
  EXPECT_EQ(info.subKeys, 2u);
  // The longest subkey name is "bbbb", four characters. maxValueNameLen is eight, the length of
  // "longname", and the DWORD's four bytes are below the string's fourteen.
  EXPECT_EQ(info.maxSubKeyLen, 4u);
  EXPECT_EQ(info.values, 2u);
  EXPECT_EQ(info.maxValueNameLen, 8u);
  EXPECT_EQ(info.maxValueLen, 14u);  // as stored: "abcdef" and NUL in UTF-16
  EXPECT_GT(info.lastWriteTime, 116444736000000000ull);  // after 1970
  const uint64_t before = info.lastWriteTime;
  ASSERT_EQ(store_->SetValue(key, "x", kREG_DWORD, Dword(2)), kERROR_SUCCESS);
  ASSERT_EQ(store_->QueryInfoKey(key, &info), kERROR_SUCCESS);
  // GE, not GT: the clock may not advance between the two writes.
  EXPECT_GE(info.lastWriteTime, before);

  std::string name;
  // Subkeys and values enumerate in name order, or creation order, which is the same here; the
  // test cannot tell the two apart.
  EXPECT_EQ(store_->EnumKey(key, 0, &name), kERROR_SUCCESS);
  EXPECT_EQ(name, "a");
  EXPECT_EQ(store_->EnumKey(key, 1, &name), kERROR_SUCCESS);
  EXPECT_EQ(name, "bbbb");
  EXPECT_EQ(store_->EnumKey(key, 2, &name), kERROR_NO_MORE_ITEMS);
  EXPECT_EQ(store_->EnumValue(key, 0, &name), kERROR_SUCCESS);
  // Index 0 is "longname" even though "x" was set first.
  EXPECT_EQ(name, "longname");
  EXPECT_EQ(store_->EnumValue(key, 2, &name), kERROR_NO_MORE_ITEMS);

  EXPECT_EQ(store_->DeleteValue(key, "LONGNAME"), kERROR_SUCCESS);
  // The case-insensitive delete of "LONGNAME" removed the value, so the exact name is now missing.
  EXPECT_EQ(store_->DeleteValue(key, "longname"), kERROR_FILE_NOT_FOUND);
  ASSERT_EQ(store_->QueryInfoKey(key, &info), kERROR_SUCCESS);
  EXPECT_EQ(info.values, 1u);
}

TEST_F(HiveStoreTest, AHandleMayDoOnlyWhatItsAccessMaskGrants) {
  const RegHandle full = Create(kHKEY_CURRENT_USER, "Masks");
  ASSERT_EQ(store_->SetValue(full, "v", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  store_->CloseKey(Create(full, "sub"));

  enum Op { kQuery, kSet, kDeleteValue, kEnumKey, kEnumValue, kInfo };
  // Runs one operation on a handle and returns its status, so the same six operations can be
  // checked against every mask in one table.
  auto run = [&](RegHandle h, Op op) {
    std::string s;
    RegKeyInfo info;
    switch (op) {
      case kQuery: return store_->QueryValue(h, "v", nullptr, nullptr, nullptr);
      case kSet: return store_->SetValue(h, "v", kREG_DWORD, Dword(2));
      // A name that never exists: with set-value rights the access check passes and the lookup
      // then reports file-not-found, which is how the table tells granted from denied here.
      case kDeleteValue: return store_->DeleteValue(h, "none-such");
      case kEnumKey: return store_->EnumKey(h, 0, &s);
      case kEnumValue: return store_->EnumValue(h, 0, &s);
      case kInfo: return store_->QueryInfoKey(h, &info);
    }
    // Reached only for an Op outside the enum. The long literal gives this return the same type as
    // the store calls, which lambda return-type deduction requires.
    return -1L;
  };
  const long ok = kERROR_SUCCESS, denied = kERROR_ACCESS_DENIED, missing = kERROR_FILE_NOT_FOUND;
  const struct {
    uint32_t mask;
    long expected[6];  // in the order of Op
  } cases[] = {
      {kKEY_READ, {ok, denied, denied, ok, ok, ok}},
      {kGenericRead, {ok, denied, denied, ok, ok, ok}},
      {kKEY_SET_VALUE, {denied, ok, missing, denied, denied, denied}},
      {kKEY_ENUMERATE_SUB_KEYS, {denied, denied, denied, ok, denied, denied}},
      {kKEY_QUERY_VALUE, {ok, denied, denied, denied, ok, ok}},
      {kWriteAccess, {ok, ok, missing, ok, ok, ok}},
      {0, {denied, denied, denied, denied, denied, denied}},
  };
  for (const auto& c : cases) {
    RegHandle h = 0;
    // Every row's open succeeds, even with mask 0, so the expected denials come from the per-call
    // checks.
    ASSERT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "Masks", c.mask, &h), kERROR_SUCCESS);
    // Op values run 0 to 5 with no gaps, so op is both the operation and the index into expected.
    for (int op = kQuery; op <= kInfo; ++op)
      EXPECT_EQ(run(h, static_cast<Op>(op)), c.expected[op]) << "mask " << std::hex << c.mask << " op " << op;
    store_->CloseKey(h);
  }
}

TEST_F(HiveStoreTest, ReadOnlyKeysOpenOnlyAtTheReadLevel) {
  const RegHandle locked = Create(kHKEY_LOCAL_MACHINE, "Software\\Locked");
  ASSERT_EQ(store_->SetValue(locked, "v", kREG_DWORD, Dword(7)), kERROR_SUCCESS);
  store_->CloseKey(Create(locked, "Sub"));
  store_->CloseKey(locked);
  store_->CloseKey(Create(kHKEY_LOCAL_MACHINE, "Software\\Free"));

  ASSERT_EQ(store_->SetKeyReadOnly(kHKEY_LOCAL_MACHINE, "software\\locked", true), kERROR_SUCCESS);
  // The key was marked through a lower-case path, but the list records the spelling stored in the
  // hive, one key per line under its root's full name.
  EXPECT_NE(ReadWhole(File("hivetrimmer-readonly.txt")).find("\nHKEY_LOCAL_MACHINE\\Software\\Locked\n"),
            std::string::npos);

  // The open fallback: full access and write access are refused, read access is granted.
  RegHandle h = 0;
  // Read-only marks act when a handle is opened, not only when it is used, and LastError names the
  // reason.
  EXPECT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Locked", kFullAccess, &h), kERROR_ACCESS_DENIED);
  EXPECT_NE(store_->LastError().find("read-only"), std::string::npos);
  EXPECT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Locked", kWriteAccess, &h), kERROR_ACCESS_DENIED);
  ASSERT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Locked", kReadAccess, &h), kERROR_SUCCESS);
  EXPECT_EQ(QueryData(h, "v"), Dword(7));
  EXPECT_EQ(store_->SetValue(h, "v", kREG_DWORD, Dword(8)), kERROR_ACCESS_DENIED);
  store_->CloseKey(h);

  // Everything below it is read-only too.
  EXPECT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Locked\\Sub", kFullAccess, &h), kERROR_ACCESS_DENIED);
  EXPECT_EQ(store_->DeleteKey(kHKEY_LOCAL_MACHINE, "Software\\Locked\\Sub"), kERROR_ACCESS_DENIED);
  // Creating a missing key under a mark is refused even with read access, because it would write
  // the hive.
  EXPECT_EQ(store_->CreateKey(kHKEY_LOCAL_MACHINE, "Software\\Locked\\New", kFullAccess, &h, nullptr),
            kERROR_ACCESS_DENIED);
  EXPECT_EQ(store_->CreateKey(kHKEY_LOCAL_MACHINE, "Software\\Locked\\New", kReadAccess, &h, nullptr),
            kERROR_ACCESS_DENIED);
  // An existing key is only opened, so a read-level CreateKey succeeds.
  ASSERT_EQ(store_->CreateKey(kHKEY_LOCAL_MACHINE, "Software\\Locked\\Sub", kReadAccess, &h, nullptr),
            kERROR_SUCCESS);  // an existing key is only opened
  store_->CloseKey(h);
  // A maximum-allowed open gets what it may have.
  ASSERT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Locked", kMaximumAllowed, &h), kERROR_SUCCESS);
  EXPECT_EQ(store_->QueryValue(h, "v", nullptr, nullptr, nullptr), kERROR_SUCCESS);
  EXPECT_EQ(store_->SetValue(h, "v", kREG_DWORD, Dword(8)), kERROR_ACCESS_DENIED);
  store_->CloseKey(h);
  bool readOnly = false;
  // The answer comes from the marked ancestor alone, so the path below it need not exist.
  ASSERT_EQ(store_->IsKeyReadOnly(kHKEY_LOCAL_MACHINE, "Software\\Locked\\Sub\\Not\\There", &readOnly), kERROR_SUCCESS);
  EXPECT_TRUE(readOnly);

  // Its neighbours are not.
  ASSERT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Free", kFullAccess, &h), kERROR_SUCCESS);
  EXPECT_EQ(store_->SetValue(h, "v", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  store_->CloseKey(h);
  // "LockedToo" starts with the marked name but is a different key. The mark covers path
  // components, not string prefixes.
  ASSERT_EQ(store_->IsKeyReadOnly(kHKEY_LOCAL_MACHINE, "Software\\LockedToo", &readOnly), kERROR_SUCCESS);
  EXPECT_FALSE(readOnly);

  // Another store on the folder obeys the same list.
  std::string error;
  // A separate store on the same folder reads the same list file.
  auto other = OpenHiveStore(dir_.path().string(), &error);
  ASSERT_TRUE(other) << error;
  EXPECT_EQ(other->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Locked", kFullAccess, &h), kERROR_ACCESS_DENIED);

  // A mark set above cannot be lifted below; lifting it above frees all.
  EXPECT_EQ(store_->SetKeyReadOnly(kHKEY_LOCAL_MACHINE, "Software\\Locked\\Sub", false), kERROR_ACCESS_DENIED);
  ASSERT_EQ(store_->SetKeyReadOnly(kHKEY_LOCAL_MACHINE, "Software\\Locked", false), kERROR_SUCCESS);
  // The other store was opened before the mark was lifted and still sees the change, so the list
  // is consulted again rather than kept from open time.
  ASSERT_EQ(other->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Locked", kFullAccess, &h), kERROR_SUCCESS);
  EXPECT_EQ(other->SetValue(h, "v", kREG_DWORD, Dword(9)), kERROR_SUCCESS);
}

TEST_F(HiveStoreTest, AWholeRootCanBeReadOnly) {
  // The empty path marks the root itself. HKEY_CLASSES_ROOT lies inside HKEY_LOCAL_MACHINE, so it
  // is covered too.
  ASSERT_EQ(store_->SetKeyReadOnly(kHKEY_LOCAL_MACHINE, "", true), kERROR_SUCCESS);
  EXPECT_EQ(store_->SetValue(kHKEY_LOCAL_MACHINE, "v", kREG_DWORD, Dword(1)), kERROR_ACCESS_DENIED);
  RegHandle h = 0;
  EXPECT_EQ(store_->CreateKey(kHKEY_CLASSES_ROOT, ".txt", kFullAccess, &h, nullptr), kERROR_ACCESS_DENIED);
  EXPECT_EQ(store_->OpenKey(kHKEY_CLASSES_ROOT, "", kReadAccess, &h), kERROR_SUCCESS);
  // HKEY_CURRENT_USER is unaffected.
  EXPECT_EQ(store_->SetValue(kHKEY_CURRENT_USER, "v", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  // Marks through the aliases are kept as the HKEY_LOCAL_MACHINE keys they are.
  ASSERT_EQ(store_->SetKeyReadOnly(kHKEY_LOCAL_MACHINE, "", false), kERROR_SUCCESS);
  // Marked through the alias, but the list line below uses the HKEY_LOCAL_MACHINE path, so either
  // name finds the mark.
  ASSERT_EQ(store_->SetKeyReadOnly(kHKEY_CLASSES_ROOT, ".txt", true), kERROR_SUCCESS);
  EXPECT_NE(ReadWhole(File("hivetrimmer-readonly.txt")).find("\nHKEY_LOCAL_MACHINE\\Software\\Classes\\.txt\n"),
            std::string::npos);
}

TEST_F(HiveStoreTest, RootKeysMapOntoTheHives) {
  // Keys made through the two aliases land in system.reg under fixed HKEY_LOCAL_MACHINE paths, and
  // the same key opens through that root in any case.
  const RegHandle type = Create(kHKEY_CLASSES_ROOT, "HvType");
  ASSERT_EQ(store_->SetValue(type, "", kREG_SZ, std::string("t\0", 2)), kERROR_SUCCESS);
  store_->CloseKey(Create(kHKEY_CURRENT_CONFIG, "Cfg"));
  const std::string system = ReadWhole(File("system.reg"));
  EXPECT_NE(system.find("\n[Software\\\\Classes\\\\HvType] "), std::string::npos);
  EXPECT_NE(system.find("\n[System\\\\CurrentControlSet\\\\Hardware Profiles\\\\Current\\\\Cfg] "), std::string::npos);
  RegHandle h = 0;
  EXPECT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "software\\classes\\hvtype", kKEY_READ, &h), kERROR_SUCCESS);

  // HKEY_USERS: .Default and the current user, nothing else.
  std::string name;
  // HKEY_USERS enumerates exactly two children, .Default first, and each is backed by a hive:
  // .Default by userdef.reg, the current user's SID by user.reg.
  ASSERT_EQ(store_->EnumKey(kHKEY_USERS, 0, &name), kERROR_SUCCESS);
  EXPECT_EQ(name, ".Default");
  ASSERT_EQ(store_->EnumKey(kHKEY_USERS, 1, &name), kERROR_SUCCESS);
  EXPECT_EQ(name, kCurrentUserSid);
  EXPECT_EQ(store_->EnumKey(kHKEY_USERS, 2, &name), kERROR_NO_MORE_ITEMS);
  store_->CloseKey(Create(kHKEY_USERS, ".default\\Dflt"));
  EXPECT_NE(ReadWhole(File("userdef.reg")).find("\n[Dflt] "), std::string::npos);
  store_->CloseKey(Create(kHKEY_USERS, std::string(kCurrentUserSid) + "\\ViaUsers"));
  EXPECT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "ViaUsers", kKEY_READ, &h), kERROR_SUCCESS);
  EXPECT_NE(ReadWhole(File("user.reg")).find("\n[ViaUsers] "), std::string::npos);
  // A SID with no hive behind it cannot be created, and HKEY_USERS itself takes no values.
  EXPECT_EQ(store_->CreateKey(kHKEY_USERS, "S-1-5-18\\X", kFullAccess, &h, nullptr), kERROR_ACCESS_DENIED);
  EXPECT_EQ(store_->SetValue(kHKEY_USERS, "v", kREG_DWORD, Dword(1)), kERROR_ACCESS_DENIED);
  RegKeyInfo info;
  ASSERT_EQ(store_->QueryInfoKey(kHKEY_USERS, &info), kERROR_SUCCESS);
  EXPECT_EQ(info.subKeys, 2u);

  // HKEY_DYN_DATA lives as long as the store object and reaches no file.
  const RegHandle dyn = Create(kHKEY_DYN_DATA, "Dyn");
  ASSERT_EQ(store_->SetValue(dyn, "v", kREG_DWORD, Dword(5)), kERROR_SUCCESS);
  EXPECT_EQ(QueryData(dyn, "v"), Dword(5));
  for (const char* f : {"system.reg", "user.reg", "userdef.reg"})
    EXPECT_EQ(ReadWhole(File(f)).find("Dyn"), std::string::npos) << f;
  Reopen();
  EXPECT_EQ(store_->OpenKey(kHKEY_DYN_DATA, "Dyn", kKEY_READ, &h), kERROR_FILE_NOT_FOUND);

  // HKEY_PERFORMANCE_DATA is not served at all, so it counts as an invalid handle, not a missing
  // key.
  EXPECT_EQ(store_->OpenKey(kHKEY_PERFORMANCE_DATA, "", kKEY_READ, &h), kERROR_INVALID_HANDLE);
}

TEST_F(HiveStoreTest, ClassesRootWorksWhenItsKeyIsMissingFromTheFile) {
  // A system.reg without Software\Classes still gives an empty HKEY_CLASSES_ROOT that can be
  // opened. Its first write creates the key in the file, as the header check at the end shows.
  WriteWhole(File("system.reg"), "WINE REGISTRY Version 2\n\n[Software\\\\Other] 1\n");
  Reopen();
  RegHandle h = 0;
  ASSERT_EQ(store_->OpenKey(kHKEY_CLASSES_ROOT, "", kKEY_READ, &h), kERROR_SUCCESS);
  std::string name;
  EXPECT_EQ(store_->EnumKey(h, 0, &name), kERROR_NO_MORE_ITEMS);
  EXPECT_EQ(store_->QueryValue(kHKEY_CLASSES_ROOT, "", nullptr, nullptr, nullptr), kERROR_FILE_NOT_FOUND);
  EXPECT_EQ(store_->OpenKey(kHKEY_CLASSES_ROOT, ".txt", kKEY_READ, &h), kERROR_FILE_NOT_FOUND);
  ASSERT_EQ(store_->SetValue(kHKEY_CLASSES_ROOT, "v", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  store_->CloseKey(Create(kHKEY_CURRENT_CONFIG, "Cfg"));
  const std::string system = ReadWhole(File("system.reg"));
  EXPECT_NE(system.find("\n[Software\\\\Classes] "), std::string::npos);
  EXPECT_NE(system.find("\n[System\\\\CurrentControlSet\\\\Hardware Profiles\\\\Current\\\\Cfg] "), std::string::npos);
}

TEST_F(HiveStoreTest, HandlesAndPathsFollowWin32Rules) {
  const RegHandle h = Create(kHKEY_CURRENT_USER, "Paths\\Inner");
  EXPECT_EQ(store_->CloseKey(h), kERROR_SUCCESS);
  // A closed handle is invalid for every later call, including a second close, while closing a
  // predefined root does nothing and succeeds.
  EXPECT_EQ(store_->CloseKey(h), kERROR_INVALID_HANDLE);
  EXPECT_EQ(store_->QueryValue(h, "", nullptr, nullptr, nullptr), kERROR_INVALID_HANDLE);
  EXPECT_EQ(store_->CloseKey(kHKEY_CURRENT_USER), kERROR_SUCCESS);  // predefined: nothing happens
  RegHandle r = 0;
  EXPECT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "Paths", kKEY_READ, &r), kERROR_SUCCESS);
  // A leading separator is an error, while doubled and trailing separators are accepted.
  EXPECT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "\\Paths", kKEY_READ, &r), kERROR_BAD_PATHNAME);
  EXPECT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "Paths\\\\Inner\\", kKEY_READ, &r), kERROR_SUCCESS);
  EXPECT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "Paths", kKEY_READ, nullptr), kERROR_INVALID_PARAMETER);
  // Relative to an open key, and a new handle to the key itself.
  RegHandle paths = 0, inner = 0, same = 0;
  ASSERT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, "Paths", kKEY_ALL_ACCESS, &paths), kERROR_SUCCESS);
  EXPECT_EQ(store_->OpenKey(paths, "inner", kKEY_READ, &inner), kERROR_SUCCESS);
  // An empty subkey path gives a new handle, distinct from paths, on the same key. A value set
  // through one is read through the other.
  ASSERT_EQ(store_->OpenKey(paths, "", kKEY_ALL_ACCESS, &same), kERROR_SUCCESS);
  EXPECT_NE(same, paths);
  ASSERT_EQ(store_->SetValue(same, "v", kREG_DWORD, Dword(3)), kERROR_SUCCESS);
  EXPECT_EQ(QueryData(paths, "v"), Dword(3));
  EXPECT_EQ(store_->FlushKey(paths), kERROR_SUCCESS);
  // Names end at a NUL, as C strings do.
  EXPECT_EQ(store_->OpenKey(kHKEY_CURRENT_USER, std::string("Paths\0junk", 10), kKEY_READ, &r), kERROR_SUCCESS);
  // Windows' limits on names.
  EXPECT_EQ(store_->CreateKey(kHKEY_CURRENT_USER, std::string(256, 'k'), kKEY_ALL_ACCESS, &r, nullptr),
            kERROR_INVALID_PARAMETER);
  EXPECT_EQ(store_->CreateKey(kHKEY_CURRENT_USER, std::string(255, 'k'), kKEY_ALL_ACCESS, &r, nullptr),
            kERROR_SUCCESS);
  EXPECT_EQ(store_->SetValue(paths, std::string(16384, 'v'), kREG_DWORD, Dword(1)), kERROR_INVALID_PARAMETER);
}

TEST_F(HiveStoreTest, SymbolicLinksLeadToTheirTargets) {
  // As Wine keeps the 32-bit view of the classes.
  WriteWhole(File("system.reg"),
             "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n"
             "\n[Software\\\\Classes\\\\Wow6432Node\\\\Target] 1\n\"v\"=dword:00000005\n"
             "\n[Software\\\\Dangling] 1\n#link\n\"SymbolicLinkValue\"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,"
             "00,72,00,79,00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,4e,00,6f,00\n"
             "\n[Software\\\\Wow6432Node\\\\Classes] 1\n#link\n\"SymbolicLinkValue\"=hex(6):5c,00,52,00,65,00,67,00,"
             "69,00,73,00,74,00,72,00,79,00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,53,00,6f,00,66,00,"
             "74,00,77,00,61,00,72,00,65,00,5c,00,43,00,6c,00,61,00,73,00,73,00,65,00,73,00,5c,00,57,00,6f,00,77,00,"
             "36,00,34,00,33,00,32,00,4e,00,6f,00,64,00,65,00\n");
  Reopen();
  RegHandle h = 0;
  ASSERT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Classes\\Target", kKEY_READ, &h),
            kERROR_SUCCESS);
  EXPECT_EQ(QueryData(h, "v"), Dword(5));
  store_->CloseKey(Create(kHKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Classes\\Made"));
  EXPECT_NE(ReadWhole(File("system.reg")).find("\n[Software\\\\Classes\\\\Wow6432Node\\\\Made] "), std::string::npos);
  // The link key itself exists in the file, yet opening it reports file-not-found, since the open
  // goes on to the target.
  EXPECT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "Software\\Dangling", kKEY_READ, &h), kERROR_FILE_NOT_FOUND);
}

TEST_F(HiveStoreTest, DamagedFilesAreReportedAndNeverOverwritten) {
  // Found when the store opens.
  const std::string damaged = "WINE REGISTRY Version 2\n\n[A] 1\nbogus line\n";
  WriteWhole(File("user.reg"), damaged);
  std::string error;
  // A parse failure at open makes the store refuse to open. The error gives file and line, and the
  // file is left byte-for-byte as it was.
  EXPECT_FALSE(OpenHiveStore(dir_.path().string(), &error));
  EXPECT_NE(error.find(File("user.reg") + ":4: unrecognised line"), std::string::npos) << error;
  EXPECT_EQ(ReadWhole(File("user.reg")), damaged);

  // Found later, when another program damaged a file the store had read.
  WriteWhole(File("user.reg"), "WINE REGISTRY Version 2\n");
  Reopen();
  const RegHandle key = Create(kHKEY_CURRENT_USER, "Key");
  const std::string foreign = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Key]\n\"v\"=\"x\"\n";
  // The store had already read user.reg. Changing it behind the store's back is noticed on the
  // next call that uses that hive.
  WriteWhole(File("user.reg"), foreign);
  EXPECT_EQ(store_->QueryValue(key, "v", nullptr, nullptr, nullptr), kERROR_BADDB);
  EXPECT_NE(store_->LastError().find(File("user.reg") + ":1: not a Wine registry file"), std::string::npos)
      << store_->LastError();
  // Reads, writes and creates on the damaged hive all report a bad database, and none of them
  // rewrites the foreign file.
  EXPECT_EQ(store_->SetValue(key, "v", kREG_DWORD, Dword(1)), kERROR_BADDB);
  RegHandle h = 0;
  EXPECT_EQ(store_->CreateKey(kHKEY_CURRENT_USER, "Other", kKEY_ALL_ACCESS, &h, nullptr), kERROR_BADDB);
  EXPECT_EQ(ReadWhole(File("user.reg")), foreign);
  // HKEY_LOCAL_MACHINE lives in another file and goes on working.
  EXPECT_EQ(store_->SetValue(kHKEY_LOCAL_MACHINE, "v", kREG_DWORD, Dword(1)), kERROR_SUCCESS);

  // Repaired, it is used again.
  WriteWhole(File("user.reg"), "WINE REGISTRY Version 2\n\n[Key] 1\n\"v\"=dword:00000002\n");
  // Once the file parses again, the same old handle works without a reopen and sees the repaired
  // contents.
  EXPECT_EQ(QueryData(key, "v"), Dword(2));

  // A damaged read-only list stops the store too.
  WriteWhole(File("hivetrimmer-readonly.txt"), "; list\nHKEY_LOCAL_MACHINE\\Fine\nHKEY_NOWHERE\\Key\n");
  EXPECT_FALSE(OpenHiveStore(dir_.path().string(), &error));
  EXPECT_NE(error.find(File("hivetrimmer-readonly.txt") + ":3:"), std::string::npos) << error;
  // The existing store now fails any write-level open with a bad database, but a read-level open
  // still succeeds.
  EXPECT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "", kFullAccess, &h), kERROR_BADDB);
  EXPECT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "", kReadAccess, &h), kERROR_SUCCESS);
}

TEST_F(HiveStoreTest, HivesWeMayNotWriteAreReadOnly) {
  // Skipped where file modes do not limit this process. There, a chmod could not make the file
  // unwritable.
  if (!FileModesBindUs()) GTEST_SKIP() << "file modes do not bind this process (root, or Windows); the read-only list covers it";
  // A hive file the process may not write makes its root read-only, just as a list mark would,
  // while other hives stay writable.
  ASSERT_EQ(::chmod(File("system.reg").c_str(), 0444), 0);
  RegHandle h = 0;
  EXPECT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "", kFullAccess, &h), kERROR_ACCESS_DENIED);
  EXPECT_EQ(store_->OpenKey(kHKEY_LOCAL_MACHINE, "", kReadAccess, &h), kERROR_SUCCESS);
  EXPECT_EQ(store_->SetValue(kHKEY_LOCAL_MACHINE, "v", kREG_DWORD, Dword(1)), kERROR_ACCESS_DENIED);
  EXPECT_EQ(store_->SetValue(kHKEY_CURRENT_USER, "v", kREG_DWORD, Dword(1)), kERROR_SUCCESS);
  // A folder we may not write keeps every hive as it is.
  ASSERT_EQ(::chmod(dir_.path().string().c_str(), 0555), 0);
  EXPECT_EQ(store_->SetValue(kHKEY_CURRENT_USER, "v", kREG_DWORD, Dword(2)), kERROR_ACCESS_DENIED);
  EXPECT_EQ(QueryData(kHKEY_CURRENT_USER, "v"), Dword(1));
  // Puts write permission back so the temporary folder's contents can be removed when the test
  // ends.
  ASSERT_EQ(::chmod(dir_.path().string().c_str(), 0755), 0);
}

}  // namespace
}  // namespace hv::test
