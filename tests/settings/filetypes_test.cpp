/*
 * Checks how file types are registered under HKEY_CLASSES_ROOT and taken out again, working on the
 * fresh store each test gets from RegistryTest. The fixture reads the whole classes tree into a
 * sorted snapshot of keys and their stored values. A test can then compare the tree before and
 * after an operation and see any key or value added, changed or lost, including another program's
 * keys put there by PutNeighbours. Default reads a key's unnamed value, cut at its terminating
 * NUL.
 */
#include "settings/filetypes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/hivestore.h"
#include "registry_fixture.h"

namespace hv {
namespace {

// Every key below HKEY_CLASSES_ROOT with its values as stored.
using TClassesSnapshot = std::map<std::string, std::map<std::string, std::pair<uint32_t, std::string>>>;

class FileTypesTest : public test::RegistryTest {
 protected:
  // Walks the tree depth first: a key's values go into out[path] and the key is closed before its
  // subkeys are visited with the same TNTRegistry object. A key that cannot be opened adds
  // nothing. The root's path is empty, so its children are named without a leading backslash.
  static void Snap(TNTRegistry& reg, const std::string& path, TClassesSnapshot& out) {
    if (!reg.OpenKeyReadOnly("\\" + path)) return;
    std::vector<std::string> values, keys;
    reg.GetValueNames(values);
    auto& key = out[path];
    for (const std::string& name : values) {
      uint32_t type = 0;
      std::string data;
      // ReadData fills type and data; data keeps a string's terminating NUL, so snapshots compare
      // stored bytes exactly.
      reg.ReadData(name, type, data);
      key[name] = {type, data};
    }
    reg.GetKeyNames(keys);
    reg.CloseKey();
    for (const std::string& sub : keys) Snap(reg, path.empty() ? sub : path + "\\" + sub, out);
  }
  static TClassesSnapshot Classes() {
    TNTRegistry reg;
    reg.SetRootKey(kHKEY_CLASSES_ROOT);
    TClassesSnapshot out;
    Snap(reg, "", out);
    out.erase("");  // the root itself, which a fresh store may not hold yet
    return out;
  }
  // The default value of an HKEY_CLASSES_ROOT key; "<missing>" when there is none.
  static std::string Default(const std::string& key) {
    const TStoredValue v = Stored(kHKEY_CLASSES_ROOT, key, "");
    if (!v.exists) return "<missing>";
    EXPECT_EQ(v.type, kREG_SZ) << key;
    // Stored strings end with a NUL, so the text is cut at the first one; a value of another type
    // fails the test but still returns its bytes.
    return v.data.substr(0, v.data.find('\0'));
  }
  static bool Exists(const std::string& key) {
    TNTRegistry reg;
    reg.SetRootKey(kHKEY_CLASSES_ROOT);
    return reg.KeyExists(key);
  }
  static void PutDefault(const std::string& key, const std::string& text) {
    PutString(kHKEY_CLASSES_ROOT, key, "", text);
  }
  // Another program's file types, which nothing here may touch.
  static void PutNeighbours() {
    PutDefault(".txt", "txtfile");
    PutDefault("txtfile", "Text Document");
    PutDefault("txtfile\\shell\\open\\command", "notepad.exe \"%1\"");
    PutDefault("CLSID\\{00000000-0000-0000-0000-000000000001}", "Something");
  }
};

TEST_F(FileTypesTest, RegistersTheDataFileTypeWithItsIconAndVerb) {
  // The type name and description are fixed by RegisterDataFileType. The icon is the program path
  // with index 1, and the open command is the path followed by the quoted %1.
  RegisterDataFileType("/opt/hivetrimmer/hivetrimmer");
  EXPECT_EQ(Default(".hvt"), "HvTrimmer");
  EXPECT_EQ(Default("HvTrimmer"), "HvTrimmer data file");
  EXPECT_EQ(Default("HvTrimmer\\DefaultIcon"), "/opt/hivetrimmer/hivetrimmer,1");
  // "Shell" and "Command" of the verb are the same keys as "shell" and "command".
  EXPECT_EQ(Default("HvTrimmer\\shell\\open"), "Open");
  EXPECT_EQ(Default("HvTrimmer\\shell\\open\\command"), "/opt/hivetrimmer/hivetrimmer \"%1\"");
  EXPECT_TRUE(IsDataFileTypeRegistered());

  // Registering a second time must leave the snapshot identical: no key or value is added or
  // duplicated.
  const TClassesSnapshot once = Classes();
  EXPECT_EQ(once.size(), 6u);  // .hvt, HvTrimmer, DefaultIcon, shell, open, command
  RegisterDataFileType("/opt/hivetrimmer/hivetrimmer");
  EXPECT_EQ(Classes(), once);
}

// Only the command gets the path in quotes, because it contains a blank; the DefaultIcon value
// keeps the path bare before its ,1.
TEST_F(FileTypesTest, ProgramPathWithABlankIsQuotedInTheCommands) {
  RegisterDataFileType("C:\\Program Files\\HvTrim\\hivetrimmer.exe");
  EXPECT_EQ(Default("HvTrimmer\\shell\\open\\command"), "\"C:\\Program Files\\HvTrim\\hivetrimmer.exe\" \"%1\"");
  EXPECT_EQ(Default("HvTrimmer\\DefaultIcon"), "C:\\Program Files\\HvTrim\\hivetrimmer.exe,1");
}

TEST_F(FileTypesTest, ExtensionIsWrittenWithExactlyOneDot) {
  // Leading dots, doubled dots, inner and trailing dots all end as the single key .hvt. The type
  // is removed after each spelling and the tree checked empty, so the next spelling starts from
  // nothing.
  for (const char* extension : {"hvt", ".hvt", "..hvt", "h.v.t."}) {
    SCOPED_TRACE(extension);
    // An empty icon argument writes no DefaultIcon key at all.
    RegisterFileType(extension, "HvTrimmer", "HvTrimmer data file", "prog", "");
    EXPECT_EQ(Default(".hvt"), "HvTrimmer");
    EXPECT_FALSE(Exists("..hvt"));
    EXPECT_FALSE(Exists("HvTrimmer\\DefaultIcon"));  // no icon given
    EXPECT_EQ(Default("HvTrimmer\\shell\\open\\command"), "prog \"%1\"");
    UnregisterFileType(".hvt");
    EXPECT_TRUE(Classes().empty());
  }
}

TEST_F(FileTypesTest, MissingTypeNameBecomesAutoFile) {
  // With no type name, the extension without its dot plus _auto_file is used: .hvt gives
  // hvt_auto_file.
  RegisterFileType(".hvt", "", "Data", "prog", "prog,1");
  EXPECT_EQ(Default(".hvt"), "hvt_auto_file");
  EXPECT_EQ(Default("hvt_auto_file"), "Data");
  EXPECT_EQ(Default("hvt_auto_file\\DefaultIcon"), "prog,1");

  // The verb operation forms the same name from an extension.
  AddShellVerb(".hvt", "", "Print", "prog /p \"%1\"");
  EXPECT_EQ(Default("hvt_auto_file\\shell\\Print"), "Print");
  EXPECT_EQ(Default("hvt_auto_file\\shell\\Print\\command"), "prog /p \"%1\"");
}

TEST_F(FileTypesTest, NothingIsWrittenWithoutExtensionOrCommand) {
  // Three calls that each lack something: no command, an extension made only of dots, and an empty
  // extension. None of them may leave any key behind.
  RegisterFileType(".hvt", "HvTrimmer", "HvTrimmer data file", "", "prog,1");
  RegisterFileType("..", "HvTrimmer", "HvTrimmer data file", "prog", "prog,1");
  RegisterFileType("", "HvTrimmer", "HvTrimmer data file", "prog", "prog,1");
  EXPECT_TRUE(Classes().empty());
  EXPECT_FALSE(IsDataFileTypeRegistered());
}

TEST_F(FileTypesTest, RemovingDeletesBothKeysAndNothingElse) {
  PutNeighbours();
  const TClassesSnapshot before = Classes();
  RegisterDataFileType("/opt/hivetrimmer/hivetrimmer");
  PutDefault("HvTrimmer\\shell\\edit\\command", "editor \"%1\"");  // a subkey added later goes too
  // The ShellNew subkey under the extension key must go with it.
  PutDefault(".hvt\\ShellNew", "");
  UnregisterDataFileType();
  EXPECT_FALSE(IsDataFileTypeRegistered());
  // The snapshot taken before registering must come back exactly: both keys and all their subkeys
  // are gone and the neighbours are unchanged.
  EXPECT_EQ(Classes(), before);

  // Nothing there: nothing changes.
  UnregisterDataFileType();
  EXPECT_EQ(Classes(), before);
}

TEST_F(FileTypesTest, RemovingWithAnEmptyTypeNameDeletesOnlyTheExtension) {
  // The extension key names no type, so removal has nothing to follow: HvTrimmer stays although it
  // is the program's own type name.
  PutDefault(".hvt", "");
  PutDefault("HvTrimmer", "HvTrimmer data file");
  UnregisterDataFileType();
  EXPECT_FALSE(Exists(".hvt"));
  EXPECT_TRUE(Exists("HvTrimmer"));
}

// A type key that is not the extension's alone stays: deleting it would
// break other file types or the shell's shared keys.
TEST_F(FileTypesTest, RemovingKeepsTypeKeysOthersStillUse) {
  struct Case {
    const char* typeName;
    const char* keptKey;
  };
  // The cases: a type that .oth also names in other letter case, so names match regardless of
  // case; the shared CLSID key; a type name that is a path inside another type's key; and *.
  for (const Case& c : {Case{"Other.Document", "Other.Document\\shell\\open\\command"},
                        Case{"CLSID", "CLSID\\{00000000-0000-0000-0000-000000000001}"},
                        Case{"txtfile\\shell", "txtfile\\shell\\open\\command"}, Case{"*", "*\\shell"}}) {
    SCOPED_TRACE(c.typeName);
    // Each round writes the neighbours again and only .hvt changes between rounds, so an earlier
    // removal does not affect the next case.
    PutNeighbours();
    PutDefault(".oth", "other.document");  // the same type, in another letter case
    PutDefault("Other.Document\\shell\\open\\command", "other \"%1\"");
    PutDefault("*\\shell", "");
    PutDefault(".hvt", c.typeName);
    const TClassesSnapshot before = Classes();
    UnregisterDataFileType();
    EXPECT_FALSE(Exists(".hvt"));
    EXPECT_TRUE(Exists(c.keptKey));
    // The expected tree is the one from before less the extension key, so the type key must be
    // kept in every case.
    TClassesSnapshot expected = before;
    expected.erase(".hvt");
    EXPECT_EQ(Classes(), expected);
  }
}

TEST_F(FileTypesTest, ForeignAssociationStillCountsAsRegistered) {
  // Only the extension key is looked at: any type it names counts, the letter case of the
  // extension does not matter, and an empty extension is never taken as the root.
  EXPECT_FALSE(IsFileTypeRegistered(".hvt", "HvTrimmer"));
  PutDefault(".hvt", "Other.Document");
  EXPECT_TRUE(IsFileTypeRegistered(".hvt", "HvTrimmer"));
  EXPECT_TRUE(IsFileTypeRegistered(".HVT", "anything"));  // the type name plays no part
  EXPECT_FALSE(IsFileTypeRegistered("", "HvTrimmer"));    // never the root itself
}

TEST_F(FileTypesTest, ReadOnlyClassesLeaveTheAssociationAsItWas) {
  // SetKeyReadOnly exists only on THiveStore, so the registry backend is cast to it; the test
  // stops if another backend is in use.
  auto* store = dynamic_cast<THiveStore*>(&Registry());
  ASSERT_NE(store, nullptr);
  PutNeighbours();
  // With the classes root read-only, registration must fail without writing any part: no partial
  // keys appear.
  ASSERT_EQ(store->SetKeyReadOnly(kHKEY_CLASSES_ROOT, "", true), kERROR_SUCCESS);
  const TClassesSnapshot before = Classes();
  RegisterDataFileType("/opt/hivetrimmer/hivetrimmer");
  EXPECT_FALSE(IsDataFileTypeRegistered());
  EXPECT_EQ(Classes(), before);

  ASSERT_EQ(store->SetKeyReadOnly(kHKEY_CLASSES_ROOT, "", false), kERROR_SUCCESS);
  RegisterDataFileType("/opt/hivetrimmer/hivetrimmer");
  // With the root read-only again, removal must fail too and leave the registration in place.
  ASSERT_EQ(store->SetKeyReadOnly(kHKEY_CLASSES_ROOT, "", true), kERROR_SUCCESS);
  UnregisterDataFileType();
  EXPECT_TRUE(IsDataFileTypeRegistered());
}

}  // namespace
}  // namespace hv
