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
#include "platform/codepage.h"
#include "platform/hive/hivetext.h"
#include "registry/regfile_export.h"
#include "support/temp_dir.h"
#include "support/run_program.h"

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
  EXPECT_NE(ourText.find("\"deep\"=dword:FFFFFFFF"), std::string::npos) << ourText;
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

}  // namespace
}  // namespace hv
