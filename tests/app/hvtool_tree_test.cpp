// hvtool dump, convert and combine, run as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/datafile.h"
#include "core/tree_fixture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

using test::AddSub;
using test::Entry;
using test::RunProgram;

// SetUp saves one catalogue for each test, and the tests read it only by running hvtool.
class HvtoolTreeTest : public ::testing::Test {
 protected:
  // Net(Speed(MTU)) with a Latin-1 caption, saved as base.hvt
  void SetUp() override {
    TDataTree tree;
    TTreeNode* net = tree.AddMainItem(Entry("Net"));
    TTreeNode* speed = AddSub(tree, net, "Speed");
    AddSub(tree, speed, "MTU");
    // The caption holds a single Latin-1 byte, which dump must turn into UTF-8.
    tree.AddMainItem(Entry("Caf\xE9"));
    tree.SetDataVersion("12");
    ASSERT_TRUE(SaveDataFile(tree, base).ok());
  }
  test::TTempDir dir;
  std::string base = dir.File("base.hvt");
};

TEST_F(HvtoolTreeTest, DumpPrintsTheTreeAsJson) {
  const auto r = RunProgram("hvtool", {"dump", base});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"version\": \"12\""), std::string::npos);
  EXPECT_NE(r.out.find("\"caption\": \"Caf\xC3\xA9\""), std::string::npos) << "converted to UTF-8";
  EXPECT_NE(r.out.find("\"path\": \"Net\\\\Speed\\\\\""), std::string::npos);
  // The comment is always a list of four slots. Only the first is filled by the fixture entry.
  EXPECT_NE(r.out.find("\"comment\": [\"About MTU\", \"\", \"\", \"\"]"), std::string::npos);
  // Caf sorts before Net, so its record comes first in the output.
  EXPECT_LT(r.out.find("Caf"), r.out.find("\"Net\""));  // sorted order
}

TEST_F(HvtoolTreeTest, ConvertWritesASubtreeAndCombineMerges) {
  const std::string sub = dir.File("sub.hvt");
  // The subtree keeps its ancestor Net, so the saved file still places Speed under it.
  auto r = RunProgram("hvtool", {"convert", base, sub, "--subtree", "Net\\Speed"});
  ASSERT_EQ(r.status, 0) << r.err;
  TDataTree t;
  ASSERT_TRUE(LoadDataFile(t, false, sub).ok());
  EXPECT_EQ(test::Shape(t), "Net(Speed(MTU))");

  const std::string other = dir.File("other.hvt");
  TDataTree o;
  o.AddMainItem(Entry("Extra"));
  ASSERT_TRUE(SaveDataFile(o, other).ok());
  const std::string out = dir.File("out.hvt");
  r = RunProgram("hvtool", {"combine", out, sub, other});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(LoadDataFile(t, false, out).ok());
  // The merged tree is sorted, so Extra from the second file precedes Net.
  EXPECT_EQ(test::Shape(t), "Extra,Net(Speed(MTU))");
}

TEST_F(HvtoolTreeTest, ABadFileFailsWithOneLineAndWritesNothing) {
  const std::string broken = dir.File("broken.hvt");
  std::filesystem::copy_file(base, broken);
  // The file keeps one full 1582-byte record and 10 bytes of the next, so it ends in a short
  // record.
  std::filesystem::resize_file(broken, 1582 + 10);
  const std::string out = dir.File("out.hvt");
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  // Each failure names the file or path at fault. In the combine case base reads fine first, and
  // still nothing may be written.
  const Case cases[] = {
      {{"dump", base, "--combine", broken}, broken},
      {{"convert", broken, out}, broken},
      {{"combine", out, base, broken}, broken},
      {{"dump", dir.File("missing.hvt")}, "missing.hvt"},
      {{"convert", base, out, "--subtree", "Net\\Nope"}, "Net\\Nope"},
  };
  for (const Case& c : cases) {
    const auto r = RunProgram("hvtool", c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    // On failure nothing goes to stdout, and one line goes to stderr.
    EXPECT_TRUE(r.out.empty()) << c.args[0];
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.args[0];
  }
}

}  // namespace
}  // namespace hv
