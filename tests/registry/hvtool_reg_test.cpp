// hvtool reg, run as users run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/hivestore.h"
#include "registry/ntregistry.h"
#include "support/temp_dir.h"
#include "support/run_program.h"

namespace hv {
namespace {

// Runs the built hvtool reg as a separate process against a store folder in a temporary directory.
// Stored reopens that store directly, so each test checks what was really written as well as what
// the tool printed.
class HvtoolReg : public ::testing::Test {
 protected:
  // hvtool works only on a store that is there; an empty folder becomes one.
  void SetUp() override { std::filesystem::create_directory(Folder()); }
  test::RunResult Reg(std::vector<std::string> args, const std::string& input = {}) {
    // Here --registry comes before "reg"; RegistryOptionAfterRegAndADamagedStore puts it after.
    args.insert(args.begin(), {"--registry", Folder(), "reg"});
    // The input is fed to the tool's standard input and answers its Yes/No questions.
    return test::RunProgram(std::string(HV_BIN_DIR) + "/hvtool", args, input);
  }
  // Runs and expects success.
  std::string Ok(std::vector<std::string> args, const std::string& input = {}) {
    const test::RunResult r = Reg(args, input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
  }
  std::string Folder() const { return dir_.File("store"); }

  // type and data as the store holds them; type 0xFFFF when missing.
  std::pair<uint32_t, std::string> Stored(const std::string& path, const std::string& name) {
    std::string error;
    std::shared_ptr<RegistryBackend> store = OpenHiveStore(Folder(), &error);
    EXPECT_TRUE(store) << error;
    TNTRegistry reg(store);
    uint32_t type = 0xFFFF;
    std::string data;
    // The value is read only when both the key and the value exist; otherwise the pair stays at
    // 0xFFFF with empty data.
    if (reg.OpenKey(path, false) && reg.ValueExists(name)) reg.ReadData(name, type, data);
    return {type, data};
  }

  test::TTempDir dir_;
};

// The line a successful add prints.
constexpr const char* kDone = "The operation completed successfully.\n";

TEST_F(HvtoolReg, AddEveryTypeThenQueryInTheRegLayout) {
  // Without /t the type is REG_SZ, and /ve names the default value. Type names match in any case,
  // and /s sets the REG_MULTI_SZ separator. 0x1A is read as hexadecimal, 4294967295 is the largest
  // DWORD, and 0x100000000 = 2^32 needs a QWORD.
  const std::vector<std::vector<std::string>> adds = {
      {"/ve", "/d", "default"},
      {"/v", "sz", "/d", "caf\xC3\xA9 \"q\""},
      {"/v", "expand", "/t", "REG_EXPAND_SZ", "/d", "%PATH%"},
      {"/v", "multi", "/t", "REG_MULTI_SZ", "/d", "a\\0b"},
      {"/v", "multi2", "/t", "reg_multi_sz", "/s", "#", "/d", "x#y"},
      {"/v", "dword", "/t", "REG_DWORD", "/d", "0x1A"},
      {"/v", "dec", "/t", "REG_DWORD", "/d", "4294967295"},
      {"/v", "qword", "/t", "REG_QWORD", "/d", "0x100000000"},
      {"/v", "bin", "/t", "REG_BINARY", "/d", "0a1b2c"},
      {"/v", "none", "/t", "REG_NONE"},
  };
  for (std::vector<std::string> add : adds) {
    add.insert(add.begin(), {"add", "HKCU\\Software\\Tool"});
    EXPECT_EQ(Ok(add), kDone);
  }
  Ok({"add", "HKCU\\Software\\Tool\\Sub"});  // a key alone

  // The string is stored in the code page: é becomes one byte, so "caf", E9, space, the quoted q
  // and the terminator make nine bytes.
  EXPECT_EQ(Stored("Software\\Tool", "sz"), std::make_pair(kREG_SZ, std::string("caf\xE9 \"q\"\0", 9)));
  // With "#" as separator, "x#y" becomes "x\0y\0\0", five bytes with the list's closing NUL.
  EXPECT_EQ(Stored("Software\\Tool", "multi2"), std::make_pair(kREG_MULTI_SZ, std::string("x\0y\0\0", 5)));
  // 4294967295 is stored as FF FF FF FF.
  EXPECT_EQ(Stored("Software\\Tool", "dec"), std::make_pair(kREG_DWORD, std::string("\xFF\xFF\xFF\xFF")));
  EXPECT_EQ(Stored("Software\\Tool", "none"), std::make_pair(kREG_NONE, std::string()));

  // A trailing backslash is accepted. Values come sorted by name with "(Default)" first. Binary is
  // shown in upper-case hex, and DWORD in lower-case 0x form without padding. Subkeys are listed
  // after the values.
  EXPECT_EQ(Ok({"query", "HKEY_CURRENT_USER\\Software\\Tool\\"}),
            "\n"
            "HKEY_CURRENT_USER\\Software\\Tool\n"
            "    (Default)    REG_SZ    default\n"
            "    bin    REG_BINARY    0A1B2C\n"
            "    dec    REG_DWORD    0xffffffff\n"
            "    dword    REG_DWORD    0x1a\n"
            "    expand    REG_EXPAND_SZ    %PATH%\n"
            "    multi    REG_MULTI_SZ    a\\0b\n"
            "    multi2    REG_MULTI_SZ    x\\0y\n"
            "    none    REG_NONE    \n"
            "    qword    REG_QWORD    0x100000000\n"
            "    sz    REG_SZ    caf\xC3\xA9 \"q\"\n"
            "\n"
            "HKEY_CURRENT_USER\\Software\\Tool\\Sub\n");
  // The root abbreviation and value name match in any case. The key is printed as typed after the
  // full root name, and the value under its stored name.
  EXPECT_EQ(Ok({"query", "hkcu\\software\\tool", "/v", "DWORD"}),
            "\nHKEY_CURRENT_USER\\software\\tool\n    dword    REG_DWORD    0x1a\n\n");
  EXPECT_EQ(Ok({"query", "HKCU\\Software\\Tool", "/ve"}),
            "\nHKEY_CURRENT_USER\\Software\\Tool\n    (Default)    REG_SZ    default\n\n");
}

TEST_F(HvtoolReg, QueryRecursivelyAndSearchAValue) {
  Ok({"add", "HKLM\\Software\\Q", "/v", "v", "/d", "top"});
  Ok({"add", "HKLM\\Software\\Q\\A", "/v", "w", "/d", "1"});
  Ok({"add", "HKLM\\Software\\Q\\A\\Deep", "/v", "v", "/t", "REG_DWORD", "/d", "2"});
  Ok({"add", "HKLM\\Software\\Q\\B"});
  // /s walks the tree depth first, printing each key with its values and then a blank line; B has
  // no values.
  EXPECT_EQ(Ok({"query", "HKLM\\Software\\Q", "/s"}),
            "\n"
            "HKEY_LOCAL_MACHINE\\Software\\Q\n    v    REG_SZ    top\n\n"
            "HKEY_LOCAL_MACHINE\\Software\\Q\\A\n    w    REG_SZ    1\n\n"
            "HKEY_LOCAL_MACHINE\\Software\\Q\\A\\Deep\n    v    REG_DWORD    0x2\n\n"
            "HKEY_LOCAL_MACHINE\\Software\\Q\\B\n\n");
  // /v with /s prints only the keys that hold a value named v, then the number of matches.
  EXPECT_EQ(Ok({"query", "HKLM\\Software\\Q", "/v", "v", "/s"}),
            "\n"
            "HKEY_LOCAL_MACHINE\\Software\\Q\n    v    REG_SZ    top\n\n"
            "HKEY_LOCAL_MACHINE\\Software\\Q\\A\\Deep\n    v    REG_DWORD    0x2\n\n"
            "End of search: 2 match(es) found.\n");
}

TEST_F(HvtoolReg, MissingKeysAndValuesAndBadArguments) {
  Ok({"add", "HKCU\\Software\\Bad", "/v", "v", "/d", "1"});
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string words;
  };
  // Every case fails with status 1, except an unknown operation, which gives 2. DWORD accepts 0 to
  // 4294967295, so -1 and 2^32 are refused. An empty name before or after a separator makes the
  // key name invalid.
  const Case cases[] = {
      {{"query", "HKCU\\Software\\Nowhere"}, 1, "unable to find"},
      {{"query", "HKCU\\Software\\Bad", "/v", "w"}, 1, "unable to find"},
      {{"query", "HKXX\\Software"}, 1, "invalid key name"},
      {{"query", "HKCU\\a\\\\"}, 1, "invalid key name"},
      {{"query", "HKCU\\\\a"}, 1, "invalid key name"},
      {{"query", "HKCU\\"}, 1, "invalid key name"},
      {{"query", "HKCU\\a\xFF"}, 1, "not valid UTF-8"},
      {{"add", "HKCU\\x", "/v", "\xC3"}, 1, "not valid UTF-8"},
      {{"query"}, 1, "usage"},
      {{"add", "HKCU\\x", "/v", "a", "/ve"}, 1, "usage"},
      {{"add", "HKCU\\x", "/t", "REG_FOO"}, 1, "unknown data type"},
      {{"add", "HKCU\\x", "/t", "REG_DWORD", "/d", "-1"}, 1, "valid numeric value"},
      {{"add", "HKCU\\x", "/t", "REG_DWORD", "/d", "4294967296"}, 1, "valid numeric value"},
      {{"add", "HKCU\\x", "/t", "REG_BINARY", "/d", "0g"}, 1, "hexadecimal"},
      {{"add", "HKCU\\x", "/t", "REG_MULTI_SZ", "/d", "a\\0\\0b"}, 1, "empty item"},
      {{"add", "HKCU\\x", "/v"}, 1, "needs a value"},
      {{"delete", "HKCU", "/f"}, 1, "root key"},
      {{"delete", "HKCU\\Software\\Nowhere", "/f"}, 1, "unable to find"},
      {{"delete", "HKCU\\Software\\Bad", "/v", "w", "/f"}, 1, "unable to find"},
      {{"import", "/nonexistent/file.reg"}, 1, "/nonexistent/file.reg"},
      {{"export", "HKCU\\Software\\Nowhere", "x.reg"}, 1, "unable to find"},
      {{"frob"}, 2, "unknown operation"},
  };
  for (const Case& c : cases) {
    const test::RunResult r = Reg(c.args);
    // Labels a failing case with its operation and first argument.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    // Every error line starts with the tool's name.
    EXPECT_EQ(r.err.rfind("hvtool: ", 0), 0u) << r.err;
  }
  // The failed export leaves no file behind.
  EXPECT_FALSE(std::ifstream(dir_.File("x.reg")).good());
  // A search that finds nothing says so and fails.
  const test::RunResult none = Reg({"query", "HKCU\\Software\\Bad", "/v", "w", "/s"});
  // A recursive search that matches nothing still prints its count but exits with status 1.
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "\nEnd of search: 0 match(es) found.\n");
  // None of the failed commands touched the existing value.
  EXPECT_EQ(Stored("Software\\Bad", "v").first, kREG_SZ);
}

TEST_F(HvtoolReg, WithoutForceTheAnswerOnStdinDecides) {
  Ok({"add", "HKCU\\Software\\Ask", "/v", "v", "/d", "old"});
  Ok({"add", "HKCU\\Software\\Ask\\Sub"});

  // Without /f, overwriting asks on standard output and reads the answer; "n" cancels with status
  // 1 and leaves the old data.
  test::RunResult r = Reg({"add", "HKCU\\Software\\Ask", "/v", "v", "/d", "new"}, "n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Value v exists, overwrite (Yes/No)?"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("cancelled"), std::string::npos);
  EXPECT_EQ(Stored("Software\\Ask", "v").second, std::string("old\0", 4));
  // "yes" is accepted, as "Y" is below, so the answer matches in any case.
  Ok({"add", "HKCU\\Software\\Ask", "/v", "v", "/d", "new"}, "yes\n");
  EXPECT_EQ(Stored("Software\\Ask", "v").second, std::string("new\0", 4));

  // No input at all counts as No.
  EXPECT_EQ(Reg({"delete", "HKCU\\Software\\Ask", "/v", "v"}).status, 1);  // no answer at all: no
  EXPECT_EQ(Stored("Software\\Ask", "v").first, kREG_SZ);
  Ok({"delete", "HKCU\\Software\\Ask", "/v", "v"}, "Y\n");
  EXPECT_EQ(Stored("Software\\Ask", "v").first, 0xFFFFu);

  EXPECT_EQ(Reg({"delete", "HKCU\\Software\\Ask"}, "no\n").status, 1);
  Ok({"add", "HKCU\\Software\\Ask", "/v", "a", "/d", "1", "/f"});
  Ok({"add", "HKCU\\Software\\Ask", "/ve", "/d", "1", "/f"});
  // /va deletes every value of the key, the default included, but keeps its subkeys.
  Ok({"delete", "HKCU\\Software\\Ask", "/va", "/f"});
  EXPECT_EQ(Ok({"query", "HKCU\\Software\\Ask"}), "\nHKEY_CURRENT_USER\\Software\\Ask\nHKEY_CURRENT_USER\\Software\\Ask\\Sub\n");
  Ok({"delete", "HKCU\\Software\\Ask"}, "y\n");
  EXPECT_EQ(Reg({"query", "HKCU\\Software\\Ask"}).status, 1);
}

TEST_F(HvtoolReg, ExportImportRoundTripAndABadFile) {
  Ok({"add", "HKCU\\Software\\Trip", "/v", "s", "/d", "a\\b"});
  Ok({"add", "HKCU\\Software\\Trip\\Sub", "/v", "d", "/t", "REG_DWORD", "/d", "26"});
  const std::string file = dir_.File("trip.reg");
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\r\n\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Trip]\r\n\"s\"=\"a\\\\b\"\r\n\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Trip\\Sub]\r\n\"d\"=dword:0000001a\r\n\r\n";
  // The expected UTF-16LE file starts with the byte-order mark FF FE.
  std::string utf16 = "\xFF\xFE";
  // Each UTF-16 unit is appended low byte first.
  for (char16_t c : text) utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  Ok({"export", "HKCU\\Software\\Trip", file});
  // The default export is UTF-16LE with a version 5.00 header and writes DWORDs in lower-case hex.
  EXPECT_EQ(test::ReadWholeFile(file), utf16);  // as Windows' reg export writes it
  Ok({"export", "HKCU\\Software\\Trip", file, "/regedit4", "/y"});
  // /regedit4 writes single-byte text with upper-case hex, and /y overwrites without asking.
  EXPECT_EQ(test::ReadWholeFile(file),
            "REGEDIT4\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Trip]\r\n\"s\"=\"a\\\\b\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Trip\\Sub]\r\n\"d\"=dword:0000001A\r\n\r\n");
  const std::string before = Ok({"query", "HKCU\\Software\\Trip", "/s"});
  // Exporting over an existing file without /y asks, and "n" fails.
  EXPECT_EQ(Reg({"export", "HKCU\\Software\\Trip", file}, "n\n").status, 1);  // exists: asks
  Ok({"export", "HKCU\\Software\\Trip", file, "/y"});
  Ok({"delete", "HKCU\\Software\\Trip", "/f"});
  Ok({"import", file});
  EXPECT_EQ(Ok({"query", "HKCU\\Software\\Trip", "/s"}), before);

  // The third line, "x"=1, is not a valid value line.
  std::ofstream(dir_.File("bad.reg"), std::ios::binary) << "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Trip]\r\n\"x\"=1\r\n";
  const test::RunResult r = Reg({"import", dir_.File("bad.reg")});
  EXPECT_EQ(r.status, 1);
  // The error names the file and line number.
  EXPECT_NE(r.err.find(dir_.File("bad.reg") + ":3: "), std::string::npos) << r.err;
}

TEST_F(HvtoolReg, UnicodeNamesAndDataEndToEnd) {
  // Two keys whose names have no character in the ANSI code page stay two
  // keys, through add, query, export and import.
  Ok({"add", "HKCU\\Software\\\u4e2d\u6587", "/v", "\u65e5", "/d", "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440", "/f"});
  Ok({"add", "HKCU\\Software\\\u65e5\u672c", "/v", "m", "/t", "REG_MULTI_SZ", "/d", "a\\0\u00fc\u20ac", "/f"});
  const std::string shown = Ok({"query", "HKCU\\Software", "/s"});
  EXPECT_NE(shown.find("HKEY_CURRENT_USER\\Software\\\u4e2d\u6587\n    \u65e5    REG_SZ    \u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440\n"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("HKEY_CURRENT_USER\\Software\\\u65e5\u672c\n    m    REG_MULTI_SZ    a\\0\u00fc\u20ac\n"), std::string::npos)
      << shown;
  const std::string file = dir_.File("unicode.reg");
  Ok({"export", "HKCU\\Software", file});
  Ok({"delete", "HKCU\\Software\\\u4e2d\u6587", "/f"});
  Ok({"delete", "HKCU\\Software\\\u65e5\u672c", "/f"});
  EXPECT_EQ(Ok({"query", "HKCU\\Software", "/s"}).find("\u4e2d"), std::string::npos);
  Ok({"import", file});
  EXPECT_EQ(Ok({"query", "HKCU\\Software", "/s"}), shown);

  // REGEDIT4 cannot carry them: refused, not substituted.
  const test::RunResult four = Reg({"export", "HKCU\\Software", dir_.File("four.reg"), "/regedit4"});
  // A key name REGEDIT4 cannot encode makes the export fail with status 1.
  EXPECT_EQ(four.status, 1);
  EXPECT_NE(four.err.find("code page"), std::string::npos) << four.err;
  // The refused export leaves no file.
  EXPECT_FALSE(std::ifstream(dir_.File("four.reg")).good());
}

TEST_F(HvtoolReg, ImportWarnsOfSkippedLinesAndAppliesJoinedFiles) {
  const std::string file = dir_.File("joined.reg");
  std::ofstream(file, std::ios::binary) << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\One]\r\n\"a\"=\"1\"\r\n\r\n"
                                           "REGEDIT4\r\n\r\nstray text\r\n[HKEY_CURRENT_USER\\Software\\Two]\r\n\"b\"=\"2\"\r\n";
  const test::RunResult r = Reg({"import", file});
  EXPECT_EQ(r.status, 0) << r.err;
  // The warning is the only text on standard error, and the import still succeeds.
  EXPECT_EQ(r.err, "hvtool: reg import: " + file + ":8: warning: line skipped: not a [key] line, a value line or a "
                   "comment (Wine's regedit skips it too)\n");
  EXPECT_EQ(Stored("Software\\One", "a").first, kREG_SZ);
  EXPECT_EQ(Stored("Software\\Two", "b").first, kREG_SZ);
}

TEST_F(HvtoolReg, ADanglingSymbolicLinkIsSkippedWithAWarning) {
  Ok({"add", "HKCU\\Software\\Init", "/f"});
  // Replaces the store's machine file with a Wine registry text, giving a key marked #link, which
  // the test expects to be skipped, next to an ordinary key Real.
  std::ofstream(Folder() + "/system.reg", std::ios::binary | std::ios::trunc)
      << "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n"
         "\n[Software\\\\HvLink\\\\Dangling] 1\n#link\n\"SymbolicLinkValue\"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,"
         "00,72,00,79,00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,4e,00,6f,00\n"
         "\n[Software\\\\HvLink\\\\Real] 1\n\"v\"=\"1\"\n";
  const std::string file = dir_.File("links.reg");
  const test::RunResult r = Reg({"export", "HKLM\\Software\\HvLink", file, "/regedit4"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Export succeeds but warns, naming the skipped key.
  EXPECT_NE(r.err.find("warning: HKEY_LOCAL_MACHINE\\Software\\HvLink\\Dangling skipped: "), std::string::npos) << r.err;
  // The link key appears nowhere in the file; only HvLink and Real are written.
  EXPECT_EQ(test::ReadWholeFile(file),
            "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\HvLink]\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\HvLink\\Real]\r\n\"v\"=\"1\"\r\n\r\n");
  const test::RunResult q = Reg({"query", "HKLM\\Software\\HvLink", "/s"});
  EXPECT_EQ(q.status, 0) << q.err;
  EXPECT_NE(q.err.find("HKEY_LOCAL_MACHINE\\Software\\HvLink\\Dangling skipped"), std::string::npos) << q.err;
  EXPECT_NE(q.out.find("HvLink\\Real\n    v    REG_SZ    1\n"), std::string::npos) << q.out;
}

TEST_F(HvtoolReg, RegistryOptionAfterRegAndADamagedStore) {
  // --registry is also accepted after the "reg" operation.
  const test::RunResult r = test::RunProgram(std::string(HV_BIN_DIR) + "/hvtool",
                                             {"reg", "--registry", Folder(), "add", "HKCU\\Software\\After", "/f"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Ok({"query", "HKCU\\Software\\After"}), "\nHKEY_CURRENT_USER\\Software\\After\n");

  // With a machine file the store cannot parse, the tool fails with status 1 and names that file.
  std::ofstream(Folder() + "/system.reg", std::ios::trunc) << "garbage\n";
  const test::RunResult bad = Reg({"query", "HKCU\\Software\\After"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("system.reg"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace hv
