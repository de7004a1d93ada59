/*
 * Tests reading .reg files with ReadRegFile, applying them with ApplyRegFile to the hive store
 * from test::StoreTest, and exporting with ExportRegTree and ExportRegKey. The fixture writes the
 * input bytes to a file in the test folder, then parses and applies them. Results are checked
 * through TNTRegistry, or by comparing the raw user.reg and system.reg hive files byte for byte. A
 * failing import must change nothing: no record before the faulty one is applied, no hive file
 * changes and no temporary file is left. Exports are checked for refusals on a size limit, on data
 * their format cannot hold and on missing keys.
 */
#include "registry/regfile_import.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>

#include "registry/ntregistry.h"
#include "registry/regfile_export.h"
#include "registry/regfile_writer.h"
#include "registry/registry_access.h"
#include "store_fixture.h"

namespace hv {
namespace {

class RegFileImport : public test::StoreTest {
 protected:
  // Writes the bytes unchanged in binary mode, so CR LF pairs and UTF-16 bytes reach the reader
  // exactly as given. Returns the full path, which later becomes the file name in error reports.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string file = dir().File(name);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  // Always writes to in.reg, so a later step can apply the same file again through ImportFile. If
  // parsing fails, ApplyRegFile is never reached, so a bad file cannot change the store.
  bool Import(const std::string& bytes, TRegFileError* error) {
    const std::string file = WriteFile("in.reg", bytes);
    TRegFile parsed;
    if (!ReadRegFile(file, &parsed, error)) return false;
    return ApplyRegFile(parsed, file, *store(), error);
  }
  // Reads a hive file whole from the store folder, so a test can compare it before and after an
  // import.
  std::string HiveBytes(const std::string& name) const {
    std::ifstream in(Folder() + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Exports the tree at path under HKEY_CURRENT_USER in version 5 form, with a limit argument of
  // 0. A failed export is reported as a test failure, but the body is still returned so the
  // calling comparison can show what differs.
  std::u16string ExportText(RegistryBackend& registry, std::u16string_view path) {
    TRegExport exported;
    std::string why;
    EXPECT_TRUE(ExportRegTree(registry, kHKEY_CURRENT_USER, path, TRegFileFormat::Version5, 0, &exported, &why)) << why;
    return exported.body;
  }

  // type and data of a value, or type 0xFFFF when missing.
  std::pair<uint32_t, std::string> Value(RegHandle root, const std::string& path, const std::string& name) {
    // The path gets a leading backslash, as OpenKey is given elsewhere in these tests to start
    // from the root key. ReadData runs only when both the key and the value exist, so a missing
    // value keeps type 0xFFFF.
    TNTRegistry reg(store());
    reg.SetRootKey(root);
    uint32_t type = 0xFFFF;
    std::string data;
    if (reg.OpenKey("\\" + path, false) && reg.ValueExists(name)) reg.ReadData(name, type, data);
    return {type, data};
  }
  // Same steps as Import, but on a file that is already on disk.
  bool ImportFile(const std::string& file, TRegFileError* error) {
    TRegFile parsed;
    if (!ReadRegFile(file, &parsed, error)) return false;
    return ApplyRegFile(parsed, file, *store(), error);
  }
  bool KeyExists(RegHandle root, const std::string& path) {
    TNTRegistry reg(store());
    reg.SetRootKey(root);
    return reg.KeyExists("\\" + path);
  }
};

// Old has a subkey Deep, so "[-...Old]" must remove a whole tree. NeverWas and the value absent do
// not exist, and deleting them must not fail the import.
TEST_F(RegFileImport, Regedit4WithDeletionsAndContinuations) {
  {
    TNTRegistry reg(store());
    // No root is set here, so the key goes under the default root, which the checks below read as
    // HKEY_CURRENT_USER.
    ASSERT_TRUE(reg.OpenKey("Software\\Imp\\Old\\Deep", true));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Imp", false));
    reg.WriteString("gone", "x");
    reg.WriteString("kept", "y");
  }
  TRegFileError error;
  // Covers a tree deletion, deletions of a missing key and a missing value, escaped quotes in the
  // default value, and a hex line continued by a trailing backslash. It also has the byte E9 in
  // REGEDIT4 text and a second root key.
  ASSERT_TRUE(Import("REGEDIT4\r\n\r\n"
                     "[-HKEY_CURRENT_USER\\Software\\Imp\\Old]\r\n"
                     "[-HKEY_CURRENT_USER\\Software\\Imp\\NeverWas]\r\n"
                     "[HKEY_CURRENT_USER\\Software\\Imp]\r\n"
                     "\"gone\"=-\r\n"
                     "\"absent\"=-\r\n"
                     "@=\"default \\\"quoted\\\"\"\r\n"
                     "\"num\"=dword:ffffffff\r\n"
                     "\"bin\"=hex:01,02,\\\r\n"
                     "  03,04\r\n"
                     "\"multi\"=hex(7):61,00,62,00,00\r\n"
                     "\r\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\Imp\\New]\r\n"
                     "\"s\"=\"caf\xE9\"\r\n",
                     &error))
      << error.Text();
  EXPECT_FALSE(KeyExists(kHKEY_CURRENT_USER, "Software\\Imp\\Old"));
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Imp", "gone").first, 0xFFFFu);
  // A string is read back with its closing NUL, so "y" is two bytes.
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Imp", "kept"), std::make_pair(kREG_SZ, std::string("y\0", 2)));
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Imp", ""),
            std::make_pair(kREG_SZ, std::string("default \"quoted\"\0", 17)));
  // dword:ffffffff is stored as four bytes, least significant first.
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Imp", "num"), std::make_pair(kREG_DWORD, std::string("\xFF\xFF\xFF\xFF")));
  // The continuation joins "01,02," with "03,04" into one four-byte value.
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Imp", "bin"), std::make_pair(kREG_BINARY, std::string("\1\2\3\4")));
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Imp", "multi"),
            std::make_pair(kREG_MULTI_SZ, std::string("a\0b\0\0", 5)));
  // The REGEDIT4 byte E9 comes back as the same single byte plus NUL through the narrow interface.
  EXPECT_EQ(Value(kHKEY_LOCAL_MACHINE, "Software\\Imp\\New", "s"), std::make_pair(kREG_SZ, std::string("caf\xE9\0", 5)));
}

TEST_F(RegFileImport, Version5Utf16) {
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\r\n\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Five]\r\n"
      u"\"name \u00e9\"=\"\u20ac\"\r\n"
      u"\"path\"=hex(2):25,00,54,00,25,00,00,00\r\n"
      u"\"d\"=dword:0000001a\r\n";
  // Puts the byte order mark first, then writes each UTF-16 code unit low byte first.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  TRegFileError error;
  ASSERT_TRUE(Import(bytes, &error)) << error.Text();
  // The narrow TNTRegistry read converts the name and data to single bytes, so é and € each come
  // back as one byte plus the closing NUL.
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Five", "name \xE9"), std::make_pair(kREG_SZ, std::string("\x80\0", 2)));
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Five", "path"),
            std::make_pair(kREG_EXPAND_SZ, std::string("%T%\0", 4)));
  // dword:0000001a is 26, stored as 1A 00 00 00.
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Five", "d").second, std::string("\x1A\0\0\0", 4));
}

TEST_F(RegFileImport, ABadFileChangesNothing) {
  TRegFileError error;
  EXPECT_FALSE(Import("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Bad]\r\n\"a\"=\"1\"\r\n\"b\"=hex:zz\r\n", &error));
  EXPECT_EQ(error.line, 4);
  EXPECT_FALSE(KeyExists(kHKEY_CURRENT_USER, "Software\\Bad"));
}

TEST_F(RegFileImport, ARefusedRecordLeavesEveryHiveFileAsItWas) {
  {
    TNTRegistry reg(store());
    reg.SetRootKey(kHKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("Software\\Locked", true));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Gone", true));
  }
  // The file still parses, but applying the record for the read-only key must be refused.
  ASSERT_EQ(store()->SetKeyReadOnly(kHKEY_LOCAL_MACHINE, "Software\\Locked", true), kERROR_SUCCESS);
  // Snapshots both hive files, so the checks can prove neither was rewritten.
  const std::string user = HiveBytes("user.reg"), system = HiveBytes("system.reg");
  TRegFileError error;
  EXPECT_FALSE(Import("REGEDIT4\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Before]\r\n"
                      "\"a\"=\"1\"\r\n"
                      "[-HKEY_LOCAL_MACHINE\\Software\\Gone]\r\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\Locked]\r\n"
                      "\"v\"=\"x\"\r\n"
                      "[HKEY_CURRENT_USER\\Software\\After]\r\n",
                      &error));
  EXPECT_EQ(error.line, 6);
  EXPECT_NE(error.message.find("HKEY_LOCAL_MACHINE\\Software\\Locked"), std::string::npos) << error.message;
  // Nothing of the file: not the records before the fault either.
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Before", "a").first, 0xFFFFu);
  // The deletion of Gone comes earlier in the file than the fault, yet it is not applied either.
  EXPECT_TRUE(KeyExists(kHKEY_LOCAL_MACHINE, "Software\\Gone"));
  EXPECT_EQ(HiveBytes("user.reg"), user);
  EXPECT_EQ(HiveBytes("system.reg"), system);

  // The same file without the fault is applied whole, each hive written once.
  ASSERT_EQ(store()->SetKeyReadOnly(kHKEY_LOCAL_MACHINE, "Software\\Locked", false), kERROR_SUCCESS);
  // in.reg still holds the text from the failed Import, so the same records are applied again.
  EXPECT_TRUE(ImportFile(dir().File("in.reg"), &error)) << error.Text();
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Before", "a").first, kREG_SZ);
  EXPECT_FALSE(KeyExists(kHKEY_LOCAL_MACHINE, "Software\\Gone"));
  EXPECT_TRUE(KeyExists(kHKEY_CURRENT_USER, "Software\\After"));
}

#ifndef _WIN32
// The full disk is a file size limit (setrlimit) in a child process; Windows has neither.
TEST_F(RegFileImport, AFullDiskLeavesEveryHiveFileAsItWas) {
  // A file size limit stands in for a full disk: the first new hive file
  // that grows past it fails, before any hive is replaced.
  const std::string user = HiveBytes("user.reg"), system = HiveBytes("system.reg");
  // 400000 bytes of string data exceed the 300000-byte limit set in the child. The small
  // HKEY_LOCAL_MACHINE record comes before the big HKEY_CURRENT_USER one.
  std::string big(400000, 'x');
  std::string text = "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\Small]\r\n\"a\"=\"1\"\r\n"
                     "[HKEY_CURRENT_USER\\Software\\Big]\r\n\"b\"=\"" + big + "\"\r\n";
  const std::string file = WriteFile("big.reg", text);
  TRegFile parsed;
  TRegFileError error;
  // Parsing runs in the parent before fork, so the child inherits the parsed file and only the
  // apply step runs under the limit.
  ASSERT_TRUE(ReadRegFile(file, &parsed, &error)) << error.Text();
  // The file size limit is set only in a forked child, so the test process keeps no limit. The
  // parent judges the outcome by the child's exit code.
  const pid_t child = ::fork();
  if (child == 0) {
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = 300000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TRegFileError inChild;
    std::string why;
    // The child opens its own store on the same folder and does not use the fixture's store
    // object.
    std::unique_ptr<THiveStore> own = OpenHiveStore(Folder(), &why);
    // Exit code 0 means the apply succeeded, 3 means it failed with "nothing of the file" in its
    // message, and 4 means any other failure. Only 3 passes. _exit ends the child without running
    // destructors or test teardown.
    const bool ok = own && ApplyRegFile(parsed, file, *own, &inChild);
    ::_exit(ok ? 0 : inChild.message.find("nothing of the file") != std::string::npos ? 3 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(HiveBytes("user.reg"), user);
  EXPECT_EQ(HiveBytes("system.reg"), system);
  // Any file in the store folder whose name contains "tmp" counts as a leftover from the failed
  // write.
  std::size_t leftovers = 0;
  for (const auto& e : std::filesystem::directory_iterator(Folder()))
    if (e.path().filename().string().find("tmp") != std::string::npos) ++leftovers;
  EXPECT_EQ(leftovers, 0u);
}
#endif

TEST_F(RegFileImport, ExportThenImportRestoresEveryValue) {
  {
    // The values cover awkward cases: embedded NULs, CR LF, a one-byte DWORD, an unknown type
    // number, a name with quotes, a backslash and a newline, and an empty subkey. The import must
    // recreate all of them exactly.
    TNTRegistry reg(store());
    ASSERT_TRUE(reg.OpenKey("Software\\Trip\\Sub\\Deeper", true));
    reg.WriteString("deep", "1");
    ASSERT_TRUE(reg.OpenKey("\\Software\\Trip", false));
    reg.WriteString("", "default");
    reg.WriteString("quote", "a\\\"b");
    reg.WriteData("nul", kREG_SZ, std::string("a\0b\0", 4));
    reg.WriteData("lines", kREG_SZ, std::string("1\r\n2\0", 5));
    reg.WriteData("expand", kREG_EXPAND_SZ, std::string("%P%\0", 4));
    reg.WriteData("multi", kREG_MULTI_SZ, std::string("a\0b\0\0", 5));
    reg.WriteInteger("int", -2);
    reg.WriteData("short dword", kREG_DWORD, "\x01");
    reg.WriteBinaryData("bin", "\x00\xFF", 2);
    reg.WriteData("qword", kREG_QWORD, std::string("\1\2\3\4\5\6\7\x08", 8));
    reg.WriteData("none", kREG_NONE, "");
    reg.WriteData("odd type", 0x12345, "\x01");
    reg.WriteString("name \"with\" \\ and\nline", "v");
    reg.CreateKey("Empty");
  }
  // This version 5 text is the reference that the re-export from the second store must match.
  const std::u16string first = ExportText(*store(), u"Software\\Trip");
  // rfind at position 0 checks that the text starts with the key line.
  EXPECT_EQ(first.rfind(u"[HKEY_CURRENT_USER\\Software\\Trip]\r\n", 0), 0u);
  const std::string file = dir().File("trip.reg");
  std::string why;
  // The file is written in REGEDIT4 form from a path with a doubled and a trailing backslash,
  // which must still name Software\Trip.
  ASSERT_TRUE(ExportRegKey(*store(), kHKEY_CURRENT_USER, u"Software\\\\Trip\\", TRegFileFormat::Regedit4, file,
                           nullptr, &why))
      << why;

  // Into a fresh store, then out again: the same text.
  std::string error;
  // A second store in its own folder, so its values can only come from the imported file.
  std::shared_ptr<RegistryBackend> other = OpenHiveStore(dir().File("other"), &error);
  ASSERT_TRUE(other) << error;
  TRegFile parsed;
  TRegFileError fault;
  ASSERT_TRUE(ReadRegFile(file, &parsed, &fault)) << fault.Text();
  ASSERT_TRUE(ApplyRegFile(parsed, file, *other, &fault)) << fault.Text();
  // Comparing the two version 5 exports checks every value after a round trip through REGEDIT4
  // text.
  EXPECT_EQ(ExportText(*other, u"Software\\Trip"), first);
}

TEST_F(RegFileImport, AnExportLargerThanItsLimitIsRefused) {
  {
    TNTRegistry reg(store());
    ASSERT_TRUE(reg.OpenKey("Software\\Large", true));
    // 5000 characters of data make the export text larger than the 4096 limit tried below but
    // within the 8192 one.
    reg.WriteString("v", std::string(5000, 'x'));
  }
  TRegExport exported;
  std::string why;
  EXPECT_FALSE(ExportRegTree(*store(), kHKEY_CURRENT_USER, u"Software\\Large", TRegFileFormat::Regedit4, 4096,
                             &exported, &why));
  EXPECT_NE(why.find("too large"), std::string::npos) << why;
  EXPECT_TRUE(ExportRegTree(*store(), kHKEY_CURRENT_USER, u"Software\\Large", TRegFileFormat::Regedit4, 8192,
                            &exported, &why))
      << why;
}

TEST_F(RegFileImport, ExportRefusesWhatItsFormCannotCarry) {
  {
    TNTRegistry reg(store());
    ASSERT_TRUE(reg.OpenKey("Software\\Odd", true));
    // "xy" has no closing NUL. No .reg form can hold that, since import adds one.
    reg.WriteData("unterminated", kREG_SZ, "xy");
  }
  std::string why;
  const std::string file = dir().File("odd.reg");
  EXPECT_FALSE(ExportRegKey(*store(), kHKEY_CURRENT_USER, u"Software\\Odd", TRegFileFormat::Version5, file, nullptr,
                            &why));
  EXPECT_NE(why.find("\"unterminated\""), std::string::npos) << why;
  EXPECT_NE(why.find("NUL"), std::string::npos) << why;
  // A refused export leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(file));

  RegHandle key = 0;
  // A key name and value name outside the code page, created through the wide interface. REGEDIT4
  // must refuse them, while version 5 accepts them.
  ASSERT_EQ(store()->CreateKeyW(kHKEY_CURRENT_USER, u"Software\\\u4e2d", kKEY_ALL_ACCESS, &key, nullptr), kERROR_SUCCESS);
  ASSERT_EQ(store()->SetValueW(key, u"\u65e5", kREG_SZ, std::string("a\0\0\0", 4)), kERROR_SUCCESS);
  store()->CloseKey(key);
  EXPECT_FALSE(ExportRegKey(*store(), kHKEY_CURRENT_USER, u"Software\\\u4e2d", TRegFileFormat::Regedit4, file,
                            nullptr, &why));
  EXPECT_NE(why.find("code page"), std::string::npos) << why;
  EXPECT_TRUE(ExportRegKey(*store(), kHKEY_CURRENT_USER, u"Software\\\u4e2d", TRegFileFormat::Version5, file, nullptr,
                           &why))
      << why;
}

TEST_F(RegFileImport, ExportOfAMissingKeyFailsAndWritesNoFile) {
  std::string why;
  const std::string file = dir().File("none.reg");
  EXPECT_FALSE(ExportRegKey(*store(), kHKEY_CURRENT_USER, u"Software\\Nowhere", TRegFileFormat::Version5, file,
                            nullptr, &why));
  EXPECT_NE(why.find("HKEY_CURRENT_USER\\Software\\Nowhere"), std::string::npos) << why;
  EXPECT_FALSE(std::ifstream(file).good());
}

TEST_F(RegFileImport, ImportRegFileWorksOnTheCurrentRegistry) {
  // ImportRegFile takes no store argument, so the store is set as the registry backend first. The
  // backend is reset before the result is read.
  SetRegistryBackend(store(), Folder());
  const std::string file = WriteFile("cur.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Current]\n\"v\"=\"1\"\n");
  TRegFileError error;
  EXPECT_TRUE(ImportRegFile(file, &error)) << error.Text();
  ResetRegistryBackend();
  EXPECT_EQ(Value(kHKEY_CURRENT_USER, "Software\\Current", "v").first, kREG_SZ);
  // A missing file fails the import instead of being treated as empty.
  EXPECT_FALSE(ImportRegFile(dir().File("missing.reg"), &error));
}

}  // namespace
}  // namespace hv
