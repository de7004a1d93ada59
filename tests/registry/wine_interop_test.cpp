// Interoperation with Wine on a temporary prefix: a .reg file our import
// accepts gives the same registry when Wine's regedit imports it, and values
// written by hvtool reg add are read by Wine and the other way round.
// Skipped when Wine is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/hivestore.h"
#include "registry/ntregistry.h"
#include "registry/regedit_open.h"
#include "registry/regfile_import.h"
#include "registry/undosteps.h"
#include "platform/codepage.h"
#include "platform/hive/hivetext.h"
#include "registry/regfile_export.h"
#include "registry/regfile_writer.h"
#include "registry/applycommands.h"
#include "support/temp_dir.h"
#include "support/run_program.h"
#include "undo_cases.h"

namespace hv {
namespace {

class WineInterop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (FindProgramOnPath("wine").empty() || FindProgramOnPath("wineserver").empty()) return;
    dir_ = new test::TTempDir;
    // The first command creates the prefix.
    const test::RunResult r = Wine({"reg", "add", "HKCU\\Software\\HvInit", "/f"});
    prefixReady_ = r.status == 0 && std::filesystem::exists(Prefix() + "/user.reg");
    if (!prefixReady_) prefixError_ = r.out + r.err;
  }
  static void TearDownTestSuite() {
    if (dir_) WaitForWineserver();
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "Wine is not installed";
    ASSERT_TRUE(prefixReady_) << "could not create a Wine prefix: " << prefixError_;
  }

  static std::string Prefix() { return dir_->File("prefix"); }
  static std::vector<std::string> WineEnv() {
    return {"WINEPREFIX=" + Prefix(), "WINEDEBUG=-all", "LC_ALL=C.UTF-8"};
  }
  // Runs wine and waits until its server has gone, so the prefix's files
  // are complete and ours to change.
  static test::RunResult Wine(const std::vector<std::string>& args) {
    test::RunResult r = test::RunProgram("wine", args, "", WineEnv());
    WaitForWineserver();
    return r;
  }
  // Copies the prefix's hive files into a store folder of our own.
  static std::string CopyHives(const std::string& name) {
    const std::string folder = dir_->File(name);
    std::filesystem::create_directories(folder);
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"})
      std::filesystem::copy_file(Prefix() + "/" + hive, folder + "/" + hive,
                                 std::filesystem::copy_options::overwrite_existing);
    return folder;
  }
  static void WaitForWineserver() { test::RunProgram("wineserver", {"-w"}, "", WineEnv()); }
  static std::string WinePath(const std::string& file) {
    std::string path = "Z:" + file;
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }

  test::RunResult Hvtool(std::vector<std::string> args) {
    args.insert(args.begin(), {"--registry", Prefix(), "reg"});
    return test::RunProgram(std::string(HV_BIN_DIR) + "/hvtool", args);
  }

  // A key's subtree as version 5 text (UTF-8 here), to compare two registries.
  static std::string Export(RegistryBackend& registry, std::u16string_view path, RegHandle root = kHKEY_CURRENT_USER) {
    TRegExport exported;
    std::string why;
    EXPECT_TRUE(ExportRegTree(registry, root, path, TRegFileFormat::Version5, 0, &exported, &why)) << why;
    return Utf16ToUtf8(exported.body);
  }

  std::shared_ptr<THiveStore> OpenPrefix() {
    std::string error;
    std::shared_ptr<THiveStore> store = OpenHiveStore(Prefix(), &error);
    EXPECT_TRUE(store) << error;
    return store;
  }

  static test::TTempDir* dir_;
  static bool prefixReady_;
  static std::string prefixError_;
};

test::TTempDir* WineInterop::dir_ = nullptr;
bool WineInterop::prefixReady_ = false;
std::string WineInterop::prefixError_;

TEST_F(WineInterop, Regedit4FileImportsAsWineRegeditImportsIt) {
  const std::string file = dir_->File("interop.reg");
  std::ofstream(file, std::ios::binary)
      << "REGEDIT4\r\n\r\n"
         "; every kind of line our import accepts\r\n"
         "[HKEY_CURRENT_USER\\Software\\HvInterop]\r\n"
         "@=\"default\"\r\n"
         "\"text\"=\"a \\\\ b \\\"quoted\\\" caf\xE9\"\r\n"
         "\"lines\"=\"one\\ntwo\"\r\n"
         "\"spaced\" = \"x\" ; comment\r\n"
         "\"dword\"=dword:0000001a\r\n"
         "\"short dword\"=dword:1A\r\n"
         "\"binary\"=hex:00,01,fe,FF\r\n"
         "\"empty binary\"=hex:\r\n"
         "\"continued\"=hex:01,02,03,\\\r\n"
         "  04,05,\\\r\n"
         "  06\r\n"
         "\"expand\"=hex(2):25,50,41,54,48,25,5c,78,00\r\n"
         "\"multi\"=hex(7):61,00,62,63,00,00\r\n"
         "\"qword\"=hex(b):01,02,03,04,05,06,07,08\r\n"
         "\"none\"=hex(0):\r\n"
         "\"odd type\"=hex(12345):aa\r\n"
         "\"removed\"=\"soon gone\"\r\n"
         "\"removed\"=-\r\n"
         "\r\n"
         "[HKEY_CURRENT_USER\\Software\\HvInterop\\Sub\\Deeper\\]\r\n"
         "\"deep\"=dword:ffffffff\r\n"
         "[HKEY_CURRENT_USER\\Software\\HvInterop\\Doomed\\A]\r\n"
         "\"a\"=\"1\"\r\n"
         "[HKEY_CURRENT_USER\\Software\\HvInterop\\Doomed\\B]\r\n"
         "[-HKEY_CURRENT_USER\\Software\\HvInterop\\Doomed]\r\n"
         "[hkey_current_user\\Software\\HvInterop\\Case]\r\n"
         "@=-\r\n";

  // Ours, into a store of its own.
  std::string error;
  std::shared_ptr<RegistryBackend> ours = OpenHiveStore(dir_->File("ours"), &error);
  ASSERT_TRUE(ours) << error;
  TRegFile parsed;
  TRegFileError fault;
  ASSERT_TRUE(ReadRegFile(file, &parsed, &fault)) << fault.Text();
  ASSERT_TRUE(ApplyRegFile(parsed, file, *ours, &fault)) << fault.Text();

  // Wine's, into the prefix.
  const test::RunResult r = Wine({"regedit", "/S", WinePath(file)});
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  std::shared_ptr<THiveStore> prefix = OpenPrefix();
  ASSERT_TRUE(prefix);
  const std::string ourText = Export(*ours, u"Software\\HvInterop");
  EXPECT_EQ(Export(*prefix, u"Software\\HvInterop"), ourText);
  EXPECT_NE(ourText.find("\"deep\"=dword:ffffffff"), std::string::npos) << ourText;
  EXPECT_EQ(ourText.find("Doomed"), std::string::npos) << ourText;
}

struct TypedValue {
  std::string name;
  std::vector<std::string> addArgs;  // after /v NAME
  uint32_t type;
  std::string data;
  std::string queryLine;  // as reg query shows it
  // Wine's reg query shows this line as we do. It does not for REG_QWORD
  // (it prints "(null)") nor for text beyond ASCII (it writes the console's
  // OEM code page).
  bool wineShowsIt = true;
};

const std::vector<TypedValue>& EveryType() {
  static const std::vector<TypedValue> values = {
      {"sz", {"/d", "caf\xC3\xA9 \"x\""}, kREG_SZ, std::string("caf\xE9 \"x\"\0", 9), "    sz    REG_SZ    caf\xC3\xA9 \"x\"", false},
      {"ascii", {"/d", "a \\ \"b\""}, kREG_SZ, std::string("a \\ \"b\"\0", 8), "    ascii    REG_SZ    a \\ \"b\""},
      {"expand", {"/t", "REG_EXPAND_SZ", "/d", "%PATH%"}, kREG_EXPAND_SZ, std::string("%PATH%\0", 7),
       "    expand    REG_EXPAND_SZ    %PATH%"},
      {"multi", {"/t", "REG_MULTI_SZ", "/d", "a\\0bc"}, kREG_MULTI_SZ, std::string("a\0bc\0\0", 6),
       "    multi    REG_MULTI_SZ    a\\0bc"},
      {"dword", {"/t", "REG_DWORD", "/d", "26"}, kREG_DWORD, std::string("\x1A\0\0\0", 4),
       "    dword    REG_DWORD    0x1a"},
      {"binary", {"/t", "REG_BINARY", "/d", "0a1b2c"}, kREG_BINARY, "\x0A\x1B\x2C", "    binary    REG_BINARY    0A1B2C"},
      {"qword", {"/t", "REG_QWORD", "/d", "0x100000002"}, kREG_QWORD, std::string("\2\0\0\0\1\0\0\0", 8),
       "    qword    REG_QWORD    0x100000002", false},
  };
  return values;
}

TEST_F(WineInterop, ValuesAddedByHvtoolAreReadByWine) {
  for (const TypedValue& v : EveryType()) {
    std::vector<std::string> args = {"add", "HKCU\\Software\\HvFromTool", "/v", v.name};
    args.insert(args.end(), v.addArgs.begin(), v.addArgs.end());
    args.push_back("/f");
    const test::RunResult r = Hvtool(args);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Wine's reg query shows them; as its display is not complete, every
  // value is also checked byte for byte through an export by Wine's regedit.
  const test::RunResult query = Wine({"reg", "query", "HKCU\\Software\\HvFromTool"});
  ASSERT_EQ(query.status, 0) << query.err;
  std::string shown = query.out;
  std::erase(shown, '\r');
  for (const TypedValue& v : EveryType()) {
    if (!v.wineShowsIt) continue;
    EXPECT_NE(shown.find(v.queryLine + "\n"), std::string::npos) << v.queryLine << " in\n" << shown;
  }

  const std::string exported = dir_->File("fromtool.reg");
  const test::RunResult e = Wine({"regedit", "/E", WinePath(exported), "HKEY_CURRENT_USER\\Software\\HvFromTool"});
  ASSERT_EQ(e.status, 0) << e.err;
  TRegFile parsed;
  TRegFileError fault;
  ASSERT_TRUE(ReadRegFile(exported, &parsed, &fault)) << fault.Text();
  for (const TypedValue& v : EveryType()) {
    bool found = false;
    for (const TRegFileOp& op : parsed.ops) {
      if (op.kind != TRegFileOp::Kind::SetValue || Utf16ToUtf8(op.name) != v.name) continue;
      found = true;
      EXPECT_EQ(op.type, v.type) << v.name;
      const bool text = v.type == kREG_SZ || v.type == kREG_EXPAND_SZ || v.type == kREG_MULTI_SZ;
      EXPECT_EQ(op.data, text ? hive::Utf16ToBytes(AnsiToUtf16(v.data)) : v.data) << v.name;
    }
    EXPECT_TRUE(found) << v.name;
  }
}

TEST_F(WineInterop, ValuesAddedByWineAreReadByHvtool) {
  for (const TypedValue& v : EveryType()) {
    std::vector<std::string> args = {"reg", "add", "HKCU\\Software\\HvFromWine", "/v", v.name};
    args.insert(args.end(), v.addArgs.begin(), v.addArgs.end());
    args.push_back("/f");
    const test::RunResult r = Wine(args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }
  const test::RunResult query = Hvtool({"query", "HKCU\\Software\\HvFromWine"});
  ASSERT_EQ(query.status, 0) << query.err;
  for (const TypedValue& v : EveryType())
    EXPECT_NE(query.out.find(v.queryLine + "\n"), std::string::npos) << v.queryLine << " in\n" << query.out;
}

// One .reg file per case, each on a key of its own: imported by Wine's
// regedit into the prefix and by our import into a copy of it, the key
// must come out the same. Where we refuse a file that Wine would partly
// apply, the table says so and our copy must be unchanged.
struct SideBySideCase {
  const char* name;
  bool version5;
  std::u16string body;  // after the header and the case's key line
  bool weRefuse;
};

const std::vector<SideBySideCase>& SideBySideCases() {
  static const std::vector<SideBySideCase> cases = {
      {"joined", false,
       u"\"a\"=\"1\"\r\n\r\nREGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\HvSide\\joined]\r\n\"b\"=dword:00000002\r\n"
       u"\"a\"=-\r\n",
       false},
      {"version5", true,
       u"\"\u65e5\"=\"\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440\"\r\n\"e\"=hex(2):25,00,1f,04,25,00,00,00\r\n"
       u"\"m\"=hex(7):61,00,00,00,2d,4e,00,00,00,00\r\n\"h1\"=hex(1):1f,04\r\n"
       u"[HKEY_CURRENT_USER\\Software\\HvSide\\version5\\\u4e2d\u6587]\r\n\"x\"=\"1\"\r\n"
       u"[HKEY_CURRENT_USER\\Software\\HvSide\\version5\\\u65e5\u672c]\r\n\"y\"=\"2\"\r\n",
       false},
      {"comments", false,
       u"; comment\r\n# hash\r\n\r\nstray text\r\nWindows Registry Editor Version 5.00\r\n\"a\"=\"1\" ; after\r\n",
       false},
      {"continued", false,
       u"\"c\"=hex:01,\\\r\n\r\n  ; between\r\n  02,\\ ; after\r\n  03,\r\n\"d\"=hex(7):61,00,\\\r\n 00\r\n", false},
      {"blanks", false, u"\t\"a\"\t=\t\"1\"\r\n @ = \"d\"\r\n\"w\"=dword: 1a\r\n\"h\"=hex: 01, 02\r\n", false},
      {"paths", false,
       u"[HKEY_CURRENT_USER\\Software\\HvSide\\paths\\\\A\\]\r\n\"a\"=\"1\"\r\n"
       u"[HKEY_CURRENT_USER\\Software\\HvSide\\paths\\x]y] tail\r\n\"b\"=\"2\"\r\n",
       false},
      {"hex forms", false, u"\"a\"=hex:1,2\r\n\"b\"=hex:001\r\n\"c\"=hex:0x1f\r\n\"d\"=hex(0):\r\n\"e\"=hex(12345):aa\r\n", false},
      {"string data in hex", false,
       u"\"a\"=hex(1):1f,04,40,04\r\n\"b\"=hex(2):41\r\n\"c\"=hex(1):\r\n\"d\"=hex(7):\r\n\"e\"=hex(1):63,e9,00\r\n", false},
      {"escapes", false, u"\"a\\\"b\"=\"1\"\r\n\"l\\nm\"=\"x\\\\y\\r\"\r\n\"t\"=\"a\\tb\"\r\n\"\u00e9\"=\"caf\u00e9\"\r\n", false},
      {"deletions", false,
       u"[HKEY_CURRENT_USER\\Software\\HvSide\\deletions\\Sub\\Deep]\r\n\"a\"=\"1\"\r\n"
       u"[-HKEY_CURRENT_USER\\Software\\HvSide\\deletions\\Sub]\r\n"
       u"[HKEY_CURRENT_USER\\Software\\HvSide\\deletions]\r\n\"v\"=\"1\"\r\n\"v\"=-\r\n@=\"x\"\r\n@=-\r\n",
       false},
      // Wine drops these lines (or more) without a word; we refuse the file.
      {"escaped NUL", false, u"\"a\"=\"x\\0y\"\r\n", true},
      {"path starting with a backslash", false, u"[HKEY_CURRENT_USER\\\\Software\\HvSide\\slash]\r\n\"a\"=\"1\"\r\n", true},
      {"malformed data", false, u"\"a\"=foo\r\n", true},
  };
  return cases;
}

TEST_F(WineInterop, ImportsMatchWineRegeditSideBySide) {
  const std::string ours = CopyHives("side-ours");
  std::string error;
  std::shared_ptr<THiveStore> store = OpenHiveStore(ours, &error);
  ASSERT_TRUE(store) << error;
  std::string batch;
  std::vector<std::u16string> keys;
  for (const SideBySideCase& c : SideBySideCases()) {
    std::u16string key = u"Software\\HvSide\\";
    for (const char* p = c.name; *p; ++p) key.push_back(static_cast<char16_t>(*p));
    keys.push_back(key);
    std::u16string text = c.version5 ? u"Windows Registry Editor Version 5.00\r\n\r\n" : u"REGEDIT4\r\n\r\n";
    text += u"[HKEY_CURRENT_USER\\" + key + u"]\r\n" + c.body;
    std::string bytes;
    ASSERT_TRUE(EncodeRegText(c.version5 ? TRegFileFormat::Version5 : TRegFileFormat::Regedit4, text, &bytes)) << c.name;
    const std::string file = dir_->File(std::string("side-") + std::to_string(keys.size()) + ".reg");
    std::ofstream(file, std::ios::binary) << bytes;
    batch += "regedit /S " + WinePath(file) + "\r\n";

    TRegFile parsed;
    TRegFileError fault;
    const bool applied = ReadRegFile(file, &parsed, &fault) && ApplyRegFile(parsed, file, *store, &fault);
    EXPECT_EQ(applied, !c.weRefuse) << c.name << ": " << fault.Text();
  }
  // One Wine session for every file.
  const std::string batchFile = dir_->File("side.bat");
  std::ofstream(batchFile, std::ios::binary) << batch;
  const test::RunResult r = Wine({"cmd", "/c", WinePath(batchFile)});
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  std::shared_ptr<THiveStore> prefix = OpenPrefix();
  ASSERT_TRUE(prefix);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const SideBySideCase& c = SideBySideCases()[i];
    SCOPED_TRACE(c.name);
    RegHandle key = 0;
    if (c.weRefuse) {
      EXPECT_NE(store->OpenKeyW(kHKEY_CURRENT_USER, keys[i], kKEY_READ, &key), kERROR_SUCCESS);
      continue;
    }
    EXPECT_EQ(Export(*store, keys[i]), Export(*prefix, keys[i]));
  }
  // Two keys of names beyond any code page stayed two keys.
  EXPECT_NE(Export(*store, keys[1]).find("\\\u65e5\u672c]"), std::string::npos);
}

TEST_F(WineInterop, TheUndoTableIsUndoneByWineRegeditAndByOurImport) {
  {
    std::shared_ptr<THiveStore> prefix = OpenPrefix();
    ASSERT_TRUE(prefix);
    test::PrepareUndoCases(*prefix);
  }
  const std::string before = test::WholeRegistry(Prefix());
  // What Wine changes by itself whenever it starts (a driver date, say) is
  // not ours to compare: learnt from a run that changes nothing.
  ASSERT_EQ(Wine({"cmd", "/c", "exit"}).status, 0);
  const std::set<std::string> winesOwn = test::ChangedValues(before, test::WholeRegistry(Prefix()));
  for (const std::string& value : winesOwn)
    ASSERT_EQ(value.find("480076005500"), std::string::npos) << "Wine itself changed " << value;  // "HvU"
  {
    std::shared_ptr<THiveStore> prefix = OpenPrefix();
    TNTRegistry shared(prefix);
    test::TScriptedDialogs dialogs;
    TApplyCommands commands(shared, dialogs, [](int k) { return "M" + std::to_string(k); }, dir_->path().string() + "/",
                            "backup_undo.reg", {[](const TEntryLocation&) {}, [] {}});
    test::RunUndoCases(commands, dialogs);
  }
  ASSERT_NE(test::WholeRegistry(Prefix()), before);
  const std::string backup = dir_->File("backup_undo.reg");

  const std::string ours = CopyHives("undo-ours");
  {
    std::string error;
    std::shared_ptr<THiveStore> store = OpenHiveStore(ours, &error);
    ASSERT_TRUE(store) << error;
    TRegFile parsed;
    TRegFileError fault;
    ASSERT_TRUE(ReadRegFile(backup, &parsed, &fault)) << fault.Text();
    ASSERT_TRUE(ApplyRegFile(parsed, backup, *store, &fault)) << fault.Text();
  }
  EXPECT_EQ(test::DumpDifference(before, test::WholeRegistry(ours), winesOwn), "");

  // The newest two commands taken back as steps; what the file keeps after
  // that (markers included) is still what Wine's regedit imports.
  {
    std::shared_ptr<THiveStore> prefix = OpenPrefix();
    const TUndoResult undone = UndoSteps(backup, *prefix, 2);
    ASSERT_TRUE(undone.ok) << undone.error;
    EXPECT_EQ(undone.undone, 2u);
  }
  ASSERT_NE(test::ReadWholeFile(backup).find("; hivetrimmer step "), std::string::npos);
  const test::RunResult r = Wine({"regedit", "/S", WinePath(backup)});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(test::DumpDifference(before, test::WholeRegistry(Prefix()), winesOwn), "");
}

}  // namespace
}  // namespace hv
