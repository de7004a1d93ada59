// hvtool inspect, run as users run it, on a fresh store and the shipped
// English pack beside the tool.
#include <gtest/gtest.h>

#include <string>

#include "core/datafile.h"
#include "core/tree_fixture.h"
#include "platform/hivestore.h"
#include "registry/ntregistry.h"
#include "support/temp_dir.h"
#include "support/run_program.h"

namespace hv {
namespace {

using namespace std::string_literals;

// Builds a hive store with three values under Software\Test and a catalogue naming them. It then
// runs the built hvtool inspect on both as a separate process, checking its JSON output, exit
// status and standard error.
class HvtoolInspect : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    std::shared_ptr<RegistryBackend> store = OpenHiveStore(dir_.File("store"), &error);
    ASSERT_TRUE(store) << error;
    TNTRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
    // Two bytes, short enough to be shown as hexadecimal text.
    reg.WriteData("Bytes", kREG_BINARY, "\x0A\x1B"s);
    // Five bytes, which the output reports as too long to show.
    reg.WriteData("Long", kREG_BINARY, "\1\2\3\4\5"s);
    // The string is stored as the single byte E9 after "caf", and the JSON output carries it as
    // the UTF-8 bytes C3 A9.
    reg.WriteString("Text", "caf\xE9");

    // Category "Top" with three entries stored as Binary, then an entry of a
    // missing key; the tree sorts each level by caption.
    TDataTree tree;
    auto category = std::make_unique<TRegItem>();
    category->Theme = "Top";
    category->SetComment("Only a comment");
    TTreeNode* top = tree.AddMainItem(std::move(category));
    for (const char* name : {"Bytes", "Long", "Text"}) {
      auto entry = test::Entry(name);
      // The catalogue stores all three entries as Binary, whatever the live value's type is.
      entry->Kind = rvkBinary;
      tree.AddSubItem(top, entry);
    }
    // Software\Gone is never created, so this entry reports that its key does not exist.
    tree.AddMainItem(test::Entry("Vanished", "\\", "Software\\Gone"));
    ASSERT_TRUE(SaveDataFile(tree, file_).ok());
  }

  test::RunResult Inspect(std::vector<std::string> args) {
    // The options come before the subcommand and the catalogue after it, and extra arguments such
    // as --entry follow.
    args.insert(args.begin(), {"--registry", dir_.File("store"), "inspect", file_});
    return test::RunProgram(std::string(HV_BIN_DIR) + "/hvtool", args);
  }

  test::TTempDir dir_;
  std::string file_ = dir_.File("catalogue.hvt");
};

TEST_F(HvtoolInspect, EveryNodeInDisplayOrderAsTheViewShowsIt) {
  const test::RunResult r = Inspect({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The category node has every registry field empty and kind 0, Binary entries have kind 2 and
  // String entries kind 1.
  EXPECT_EQ(r.out,
            "[\n"
            "  {\"path\": \"\\\\\", \"theme\": \"Top\", \"rootkey\": \"\", \"key\": \"\", \"parameter\": \"\", "
            "\"status\": \"\", \"type\": \"\", \"value\": \"\", \"hex\": false, \"kind\": 0},\n"
            "  {\"path\": \"Top\\\\\", \"theme\": \"Bytes\", \"rootkey\": \"HKEY_CURRENT_USER\", "
            "\"key\": \"Software\\\\Test\", \"parameter\": \"Bytes\", \"status\": \"The key and the parameter exist\", "
            "\"type\": \"Binary\", \"value\": \"0A1B\", \"hex\": true, \"kind\": 2},\n"
            // Too long to show: the Hex box keeps the state the previous entry left.
            "  {\"path\": \"Top\\\\\", \"theme\": \"Long\", \"rootkey\": \"HKEY_CURRENT_USER\", "
            "\"key\": \"Software\\\\Test\", \"parameter\": \"Long\", \"status\": \"The key and the parameter exist\", "
            "\"type\": \"Binary\", \"value\": \"(binary value too long or unreadable; not shown)\", \"hex\": true, "
            "\"kind\": 2},\n"
            // Stored as Binary, live a string: the kind follows the live type.
            "  {\"path\": \"Top\\\\\", \"theme\": \"Text\", \"rootkey\": \"HKEY_CURRENT_USER\", "
            "\"key\": \"Software\\\\Test\", \"parameter\": \"Text\", \"status\": \"The key and the parameter exist\", "
            "\"type\": \"String\", \"value\": \"caf\xC3\xA9\", \"hex\": false, \"kind\": 1},\n"
            "  {\"path\": \"\\\\\", \"theme\": \"Vanished\", \"rootkey\": \"HKEY_CURRENT_USER\", "
            "\"key\": \"Software\\\\Gone\", \"parameter\": \"Vanished\", \"status\": \"The key does not exist\", "
            "\"type\": \"String\", \"value\": \"\", \"hex\": false, \"kind\": 1}\n"
            "]\n");
}

TEST_F(HvtoolInspect, OneEntryByItsCaptions) {
  // An entry is chosen by its path of captions, category first.
  const test::RunResult r = Inspect({"--entry", "Top\\Long"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Selected on its own, nothing has checked the Hex box yet.
  EXPECT_NE(r.out.find("\"theme\": \"Long\""), std::string::npos) << r.out;
  // With no earlier entry shown, "hex" stays false even though the kind is Binary.
  EXPECT_NE(r.out.find("\"hex\": false, \"kind\": 2}\n]\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"theme\": \"Bytes\""), std::string::npos) << r.out;
}

TEST_F(HvtoolInspect, AValueThatCannotBeReadIsNamedInItsNode) {
  {
    std::string error;
    std::shared_ptr<RegistryBackend> store = OpenHiveStore(dir_.File("store"), &error);
    ASSERT_TRUE(store) << error;
    TNTRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey("Software\\Test", false));
    // Eight bytes typed as DWORD cannot be read as one, which gives the node an "error" field.
    reg.WriteData("Wide", kREG_DWORD, "\1\2\3\4\5\6\7\x08"s);
    TDataTree tree;
    tree.AddMainItem(test::Entry("Wide"));
    ASSERT_TRUE(SaveDataFile(tree, file_).ok());
  }
  const test::RunResult r = Inspect({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"status\": \"The key and the parameter exist\""), std::string::npos) << r.out;
  // The status still says the parameter exists; only the data read failed.
  EXPECT_NE(r.out.find(", \"error\": \"Failed to get data for 'Wide'\"}"), std::string::npos) << r.out;
}

TEST_F(HvtoolInspect, FailuresAreOneLineOnStandardError) {
  const test::RunResult missing = Inspect({"--entry", "Top\\Nothing"});
  // A failure gives a nonzero status, prints nothing on standard output, and writes one line on
  // standard error that starts with "hvtool: ".
  EXPECT_NE(missing.status, 0);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "hvtool: no node \"Top\\Nothing\" in " + file_ + "\n");

  const test::RunResult noFile =
      test::RunProgram(std::string(HV_BIN_DIR) + "/hvtool",
                       {"--registry", dir_.File("store"), "inspect", dir_.File("none.hvt")});
  EXPECT_NE(noFile.status, 0);
  EXPECT_NE(noFile.err.find("none.hvt"), std::string::npos) << noFile.err;

  // Without --registry and FILE, the tool prints its usage and fails.
  const test::RunResult usage = test::RunProgram(std::string(HV_BIN_DIR) + "/hvtool", {"inspect"});
  EXPECT_NE(usage.status, 0);
  EXPECT_NE(usage.err.find("usage: hvtool [--registry DIR] inspect FILE"), std::string::npos) << usage.err;
}

}  // namespace
}  // namespace hv
