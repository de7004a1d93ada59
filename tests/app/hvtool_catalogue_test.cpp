// hvtool list, translate, find, mark and report, run as a script runs them:
// each gives what the window's command gives for the same catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/datafile.h"
#include "core/listing.h"
#include "core/textfile.h"
#include "core/tree_fixture.h"
#include "platform/hivestore.h"
#include "registry/ntregistry.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::RunResult;

// Each test gets a fresh temporary folder holding the catalogue, saved as a data file, and an
// empty store folder for the tool's --registry option.
class HvtoolCatalogueTest : public ::testing::Test {
 protected:
  // Net(Speed(MTU), Proxy) and "Tags <b> & Café", all entries under
  // HKEY_CURRENT_USER\Software\Test, each naming its caption as parameter.
  void SetUp() override {
    TTreeNode* net = tree.AddMainItem(test::Entry("Net"));
    TTreeNode* speed = test::AddSub(tree, net, "Speed");
    test::AddSub(tree, speed, "MTU");
    test::AddSub(tree, net, "Proxy");
    // The caption holds é as one code-page byte. The tool must print it as the two UTF-8 bytes the
    // find cases expect.
    tree.AddMainItem(test::Entry("Tags <b> & Caf\xE9", "", "Software\\Other"));
    tree.SetDataVersion("12");
    // A failed save stops SetUp, and the test body is then skipped.
    ASSERT_TRUE(SaveDataFile(tree, catalogue).ok());
    fs::create_directory(store);
  }

  RunResult Hvtool(std::vector<std::string> args) {
    return test::RunProgram(std::string(HV_BIN_DIR) + "/hvtool", args);
  }

  // A value in the test's own store.
  void Set(const std::string& key, const std::string& name, const std::string& data) {
    std::string error;
    // The store folder is opened the same way the tool opens it, so values set here are the ones
    // the tool reads.
    std::shared_ptr<RegistryBackend> backend = OpenHiveStore(store, &error);
    ASSERT_TRUE(backend) << error;
    TNTRegistry reg(backend);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString(name, data);
  }

  test::TTempDir dir;
  TDataTree tree;
  std::string catalogue = dir.File("catalogue.hvt");
  std::string store = dir.File("store");
};

TEST_F(HvtoolCatalogueTest, ListWritesTheWindowsListingsByteForByte) {
  ASSERT_EQ(Hvtool({"list", catalogue, "--text", dir.File("list")}).status, 0);
  ASSERT_EQ(Hvtool({"list", catalogue, "--htm", dir.File("page")}).status, 0);
  // The window lists the catalogue as loaded (and so sorted).
  TDataTree loaded;
  ASSERT_TRUE(LoadDataFile(loaded, false, catalogue).ok());
  // The output file named "list" has no extension, and the tool must not add one.
  EXPECT_EQ(ReadWholeFile(dir.File("list")), ItemListText(loaded)) << "no extension added, same bytes";
  EXPECT_EQ(ReadWholeFile(dir.File("page")), ItemPageText(loaded));

  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // The cases are: no output option, both output options, --text without a value, a missing
  // catalogue, and an output folder that does not exist.
  const Case bad[] = {
      {{"list", catalogue}, "usage"},
      {{"list", catalogue, "--text", dir.File("a"), "--htm", dir.File("b")}, "usage"},
      {{"list", catalogue, "--text"}, "--text needs a value"},
      {{"list", dir.File("missing.hvt"), "--text", dir.File("c")}, "No such file or directory"},
      {{"list", catalogue, "--text", dir.File("nowhere/list")}, "No such file or directory"},
  };
  for (const Case& c : bad) {
    const RunResult r = Hvtool(c.args);
    EXPECT_EQ(r.status, 1) << c.args.back();
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
  // A catalogue that cannot be read leaves no listing file behind.
  EXPECT_FALSE(fs::exists(dir.File("c")));
}

TEST_F(HvtoolCatalogueTest, TranslateSplitsMergesAndWarnsOfAFileThatDoesNotFit) {
  const std::string source = dir.File("catalogue.txt");
  ASSERT_TRUE(SaveTextFile(tree, source).ok());
  // The split writes source.1 and the merge writes source.2. A merge of the unchanged split must
  // reproduce the source byte for byte.
  RunResult r = Hvtool({"translate", "split", source});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Hvtool({"translate", "merge", source});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadWholeFile(source + ".2"), ReadWholeFile(source));

  // A translation cut to its first block: the merge still writes, but warns
  // with both counts and a status of its own.
  std::string translation = ReadWholeFile(source + ".1");
  std::size_t cut = 0;
  // Each pass moves cut past the next CRLF, so after seven passes only the first seven lines are
  // kept.
  for (int line = 0; line < 7; ++line) cut = translation.find("\r\n", cut) + 2;
  std::ofstream(source + ".1", std::ios::binary | std::ios::trunc) << translation.substr(0, cut);
  r = Hvtool({"translate", "merge", source});
  // Status 3 sets a merge that wrote but warned apart from success (0) and failure (1).
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("hvtool: warning: The translation file does not fit"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" 7 / 42"), std::string::npos) << "six blocks of seven lines: " << r.err;

  r = Hvtool({"translate", "merge", dir.File("none.txt")});
  EXPECT_EQ(r.status, 1);
  // The error names the .1 file that the merge looked for.
  EXPECT_NE(r.err.find("none.txt.1"), std::string::npos) << r.err;
  // An unknown translate action fails with status 1.
  EXPECT_EQ(Hvtool({"translate", "join", source}).status, 1);
}

TEST_F(HvtoolCatalogueTest, FindPrintsEachNodeTheFindDialogSelects) {
  struct Case {
    std::vector<std::string> options;
    std::string found;  // one caption path per line
    int status;
  };
  // The order follows the loaded, sorted tree, so Proxy comes before Speed, and --up reverses it.
  // Captions match regardless of case unless --match-case is given. The node named by --from is
  // itself a candidate, as the "e" case shows by listing Net\Speed first. A search that finds
  // nothing prints nothing and exits with 1. Key names also match regardless of case.
  const Case cases[] = {
      {{"--caption", "p"}, "Net\\Proxy\nNet\\Speed\n", 0},
      {{"--caption", "p", "--up"}, "Net\\Speed\nNet\\Proxy\n", 0},
      {{"--caption", "net", "--whole-word"}, "Net\n", 0},
      {{"--caption", "net", "--match-case"}, "", 1},
      {{"--parameter", "MTU", "--from", "Net\\Speed"}, "Net\\Speed\\MTU\n", 0},
      {{"--parameter", "MTU", "--from", "Net\\Proxy", "--up"}, "", 1},
      {{"--caption", "e", "--from", "Net\\Speed", "--up"}, "Net\\Speed\nNet\n", 0},
      {{"--key", "software\\other"}, "Tags <b> & Caf\xC3\xA9\n", 0},
      {{"--caption", "Caf\xC3\xA9"}, "Tags <b> & Caf\xC3\xA9\n", 0},
      {{"--caption", "zzz"}, "", 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"find", catalogue};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = Hvtool(args);
    // options[1] is the searched text and serves as the case's label in failure messages.
    EXPECT_EQ(r.status, c.status) << c.options[1] << r.err;
    EXPECT_EQ(r.out, c.found) << c.options[1];
  }
  const RunResult both = Hvtool({"find", catalogue, "--key", "a", "--caption", "b"});
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.err.find("usage"), std::string::npos);
  // The input is a character the code page cannot hold. It must be rejected with a message, not
  // searched for.
  const RunResult foreign = Hvtool({"find", catalogue, "--caption", "\xE4\xB8\xAD"});
  EXPECT_EQ(foreign.status, 1);
  EXPECT_NE(foreign.err.find("cannot be held by the code page"), std::string::npos) << foreign.err;
}

TEST_F(HvtoolCatalogueTest, MarkSetsTheStoredSystemsBitOfEntriesThatExist) {
  // This stores the system string that --system must match in the store the tool is pointed at.
  Set("Software\\Qorvin Works\\HvTrimmer", "Win2000", "5 0 2195 2");
  Set("Software\\Test", "Speed", "fast");
  const std::string out = dir.File("marked.hvt");
  // --registry comes before the subcommand and points the tool at the test's store, not at a live
  // registry.
  const RunResult r = Hvtool({"--registry", store, "mark", catalogue, out, "--system", "5 0 2195 2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "5 0 2195 2");
  TDataTree marked;
  ASSERT_TRUE(LoadDataFile(marked, false, out).ok());
  TTreeNode* net = marked.FindChildByCaption(nullptr, "Net");
  ASSERT_TRUE(net);
  const TTreeNode* speed = marked.FindChildByCaption(net, "Speed");
  const TTreeNode* proxy = marked.FindChildByCaption(net, "Proxy");
  ASSERT_TRUE(speed && proxy);
  // Speed's parameter exists under its key, so Speed gains sysWin2000. Both entries keep sysWin95
  // | sysNT4.
  EXPECT_EQ(speed->Item()->Systems, sysWin95 | sysNT4 | sysWin2000);
  EXPECT_EQ(proxy->Item()->Systems, sysWin95 | sysNT4) << "its parameter does not exist";

  // A system string that matches no stored one still exits with 0, but adds no bit.
  const RunResult other = Hvtool({"--registry", store, "mark", catalogue, dir.File("other.hvt"), "--system", "1 2 3 4"});
  ASSERT_EQ(other.status, 0) << other.err;
  ASSERT_TRUE(LoadDataFile(marked, false, dir.File("other.hvt")).ok());
  EXPECT_EQ(marked.FindChildByCaption(marked.FindChildByCaption(nullptr, "Net"), "Speed")->Item()->Systems,
            sysWin95 | sysNT4)
      << "no stored system string matches";
}

TEST_F(HvtoolCatalogueTest, ReportShowsEveryEntrysLiveStateOnAPage) {
  Set("Software\\Test", "Speed", "fast & <loud>");
  const std::string page = dir.File("state.htm");
  const RunResult r = Hvtool({"--registry", store, "report", catalogue, "--htm", page});
  ASSERT_EQ(r.status, 0) << r.err;
  // Speed has its value set. Net, MTU and Proxy share the key that Set wrote into, so they count
  // as key only. The Tags entry points at a key the store does not hold, so it has neither.
  EXPECT_EQ(r.out, "5 entries: 1 with their value set, 3 with their key only, 1 with neither\n");
  const std::string html = ReadWholeFile(page);
  // rfind from position 0 matches only at the start, so the page must begin with the doctype.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("fast &amp; &lt;loud&gt;"), std::string::npos) << "the live value, escaped";
  EXPECT_NE(html.find("Tags &lt;b&gt; &amp; Caf\xC3\xA9"), std::string::npos) << "UTF-8 and escaped";
  // No raw <b> may appear anywhere, so the caption's markup was escaped everywhere it was written.
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find(">1 value set<"), std::string::npos);
  // The category row of Net\Speed must come before the row of its child MTU.
  EXPECT_LT(html.find(">Net\\Speed<"), html.find(">MTU<")) << "display order, category rows";

  // Well-formed, as a browser's parser sees it.
  const RunResult lint = test::RunProgram("xmllint", {"--html", "--noout", page});
  // 127 is the shell's status for a command it cannot find. In that case the check is skipped
  // rather than failed.
  if (lint.status == 127 || lint.err.find("not found") != std::string::npos) GTEST_SKIP() << "xmllint is missing";
  EXPECT_EQ(lint.status, 0) << lint.err;
  EXPECT_EQ(lint.err, "");
}

}  // namespace
}  // namespace hv
