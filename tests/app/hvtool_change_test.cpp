// hvtool apply, delete-value, delete-key and undo, run as a script runs them:
// the window's commands on one entry, their records in the backup file, and
// the changes taken back step by step.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/datafile.h"
#include "core/tree_fixture.h"
#include "platform/hivestore.h"
#include "registry/ntregistry.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::RunResult;

// Each test gets a fresh fixture, so the catalogue, the store and the backup file sit in a new
// temporary folder. No run sees another test's records, and every hvtool call is a separate
// process that reads them from disk.
class HvtoolChangeTest : public ::testing::Test {
 protected:
  // Settings: Name (String), Count (Integer), Blob (Binary), all under
  // HKEY_CURRENT_USER\Software\Test\Deep.
  void SetUp() override {
    TDataTree tree;
    // A node whose Path is the root separator sits at the top level. Its Theme "Settings" becomes
    // the first part of every --entry name, as in "Settings\Name".
    auto category = std::make_unique<TRegItem>();
    category->Theme = "Settings";
    category->Path = "\\";
    TTreeNode* settings = tree.AddMainItem(std::move(category));
    // The three entries differ only in caption and kind. They all name the same key, so whichever
    // command first runs with --create-key makes it for all three.
    for (auto [theme, kind] : {std::pair{"Name", rvkString}, {"Count", rvkInteger}, {"Blob", rvkBinary}}) {
      auto item = test::Entry(theme, "", "Software\\Test\\Deep");
      item->Kind = kind;
      // A failing ASSERT here only leaves SetUp, and gtest then skips the test body.
      ASSERT_TRUE(tree.AddSubItem(settings, item));
    }
    // The catalogue is written before any hvtool run, because each run loads it from this file.
    ASSERT_TRUE(SaveDataFile(tree, catalogue).ok());
    // A store as every real one is: HKEY_CURRENT_USER\Software exists.
    std::string error;
    std::shared_ptr<RegistryBackend> backend = OpenHiveStore(store, &error);
    ASSERT_TRUE(backend) << error;
    // The registry object lives only within SetUp. Passing true to OpenKey is what makes Software
    // here, so the tests start with Software present and Test and Deep missing.
    TNTRegistry reg(backend);
    ASSERT_TRUE(reg.OpenKey("Software", true));
  }

  // The arguments are taken by value, so the prefix and the backup option change only this copy.
  RunResult Hvtool(std::vector<std::string> args) {
    args.insert(args.begin(), {"--registry", store});
    // Every command gets the same --backup file. Apply, delete-value and delete-key append their
    // records to it, and undo later reads them back from it.
    for (const char* a : {"--backup", backup.c_str()}) args.push_back(a);
    return test::RunProgram(std::string(HV_BIN_DIR) + "/hvtool", args);
  }
  // Extra flags such as --create-key or --hex go after the value, so the option order matches a
  // typed command line.
  RunResult Apply(const std::string& entry, const std::string& value, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"apply", catalogue, "--entry", "Settings\\" + entry, "--value", value};
    args.insert(args.end(), more.begin(), more.end());
    return Hvtool(args);
  }

  // Every key and value below HKEY_CURRENT_USER\Software, as reg query shows it.
  std::string State() {
    // There is no --backup here, so querying never adds a record. Stdout and stderr are joined, so
    // an error text also makes two states differ.
    const RunResult r = test::RunProgram(std::string(HV_BIN_DIR) + "/hvtool",
                                         {"--registry", store, "reg", "query", "HKCU\\Software", "/s"});
    return r.out + r.err;
  }

  test::TTempDir dir;
  std::string catalogue = dir.File("catalogue.hvt");
  std::string store = dir.File("store");
  std::string backup = dir.File("backup.reg");
};

TEST_F(HvtoolChangeTest, ApplyWritesAsTheWindowDoesAndRecordsFirst) {
  // Without --create-key the missing key ends the command with the question.
  RunResult r = Apply("Name", "first");
  // Status 1 together with the question text shows the command stopped before writing.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The key does not exist"), std::string::npos) << r.err;
  // A refused command leaves no record behind: the backup file is not even created.
  EXPECT_FALSE(fs::exists(backup)) << "nothing recorded";

  r = Apply("Name", "first", {"--create-key"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("The registry has been modified"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("backup.reg"), std::string::npos);
  const std::string record = test::ReadWholeFile(backup);
  // The record deletes Software\Test, the highest key the command created, so taking it back
  // removes Deep with it.
  EXPECT_NE(record.find("[-HKEY_CURRENT_USER\\Software\\Test]"), std::string::npos) << "the topmost key made";
  // The marker must follow the header line and one empty line. With "REGEDIT4\r\n\r\n" the first
  // CRLF is at 8 and the marker at 12.
  EXPECT_EQ(record.find("; hivetrimmer step "), record.find("\r\n") + 4) << "one step, marked at its top:\n" << record;

  struct Case {
    std::string entry, value;
    std::vector<std::string> more;
    int status;
    std::string shown;  // in reg query's layout, or the error
  };
  // 26 shows as 0x1a, and -1 wraps to the 32-bit 0xffffffff. A word, or hex with a space, is
  // refused. A two-byte UTF-8 value the code page can hold is stored, while a three-byte one it
  // cannot hold is refused.
  const Case cases[] = {
      {"Count", "26", {}, 0, "Count    REG_DWORD    0x1a"},
      {"Count", "-1", {}, 0, "Count    REG_DWORD    0xffffffff"},
      {"Count", "twelve", {}, 1, "twelve"},
      {"Blob", "0A1B2C3D", {"--hex"}, 0, "Blob    REG_BINARY    0A1B2C3D"},
      {"Blob", "0A 1B", {"--hex"}, 1, "0A 1B"},
      {"Name", "Caf\xC3\xA9", {}, 0, "Name    REG_SZ    Caf\xC3\xA9"},
      {"Name", "\xE4\xB8\xAD", {}, 1, "cannot be held by the code page"},
  };
  // The cases run in order on the same store, so a refused case leaves the value of the case
  // before it in place.
  for (const Case& c : cases) {
    r = Apply(c.entry, c.value, c.more);
    EXPECT_EQ(r.status, c.status) << c.value << ": " << r.err;
    // A success is checked in the registry as reg query prints it, and a failure in the error
    // text.
    EXPECT_NE((c.status ? r.err : State()).find(c.shown), std::string::npos) << c.value << ": " << r.err << State();
  }
  // An entry path that matches no node in the catalogue is refused.
  const RunResult bad = Hvtool({"apply", catalogue, "--entry", "Settings\\Nowhere", "--value", "x"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("no node"), std::string::npos);
  // The category node has no value to write, so apply on it must fail.
  EXPECT_EQ(Hvtool({"apply", catalogue, "--entry", "Settings", "--value", "x"}).status, 1) << "a category";
}

TEST_F(HvtoolChangeTest, UndoTakesChangesBackOneCommandAtATimeOrAllAtOnce) {
  const std::string before = State();
  // states[i] holds the registry before command i+1, and the extra push after the loop adds the
  // state after the fifth.
  std::vector<std::string> states;
  const std::vector<std::pair<std::string, std::string>> changes = {
      {"Name", "one"}, {"Count", "2"}, {"Name", "three"}, {"Blob", "04"}, {"Count", "5"}};
  for (const auto& [entry, value] : changes) {
    states.push_back(State());
    std::vector<std::string> more = {"--create-key"};
    // Blob is a binary entry, so its value must be given as hex.
    if (entry == "Blob") more.push_back("--hex");
    const RunResult r = Apply(entry, value, more);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  states.push_back(State());
  // delete-value is the sixth command that undo must take back.
  ASSERT_EQ(Hvtool({"delete-value", catalogue, "--entry", "Settings\\Name"}).status, 0);
  EXPECT_EQ(State().find("Name    REG_SZ"), std::string::npos);

  // Six commands: each undo takes one back, newest first.
  for (std::size_t step = states.size(); step-- > 3;) {
    const RunResult r = Hvtool({"undo"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 change taken back\n");
    EXPECT_EQ(State(), states[step]) << "after taking back command " << step + 1;
  }
  const RunResult all = Hvtool({"undo", "--all"});
  ASSERT_EQ(all.status, 0) << all.err;
  // The first three commands remain, so --all reports 3.
  EXPECT_EQ(all.out, "3 changes taken back\n");
  EXPECT_EQ(State(), before) << "even the keys the first command made are gone";
  // Once every step has been taken back, only the header line is left in the backup file.
  EXPECT_EQ(test::ReadWholeFile(backup), "REGEDIT4\r\n");

  const RunResult nothing = Hvtool({"undo"});
  // An undo on a backup file with only its header fails with status 1.
  EXPECT_EQ(nothing.status, 1);
  EXPECT_NE(nothing.err.find("holds no change"), std::string::npos) << nothing.err;
  EXPECT_EQ(Hvtool({"undo", "--steps", "0"}).status, 1);
  // A zero step count, and --steps combined with --all, are refused.
  EXPECT_EQ(Hvtool({"undo", "--steps", "2", "--all"}).status, 1);
}

TEST_F(HvtoolChangeTest, DeleteKeyRecordsTheSubtreeAndUndoBringsItBack) {
  ASSERT_EQ(Apply("Name", "kept", {"--create-key"}).status, 0);
  // Count goes into the key that the Name command already made, so it needs no --create-key.
  ASSERT_EQ(Apply("Count", "7").status, 0);
  const std::string before = State();
  const RunResult r = Hvtool({"delete-key", catalogue, "--entry", "Settings\\Count"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Deleting the key of Count removes the Deep key itself, with Name's value in it as well.
  EXPECT_EQ(State().find("Deep"), std::string::npos);
  // One undo must bring back the whole recorded subtree, with both values, exactly as reg query
  // showed it before.
  ASSERT_EQ(Hvtool({"undo", "--steps", "1"}).status, 0);
  EXPECT_EQ(State(), before);
}

TEST_F(HvtoolChangeTest, AFailedUndoLeavesRegistryAndBackupAsTheyWere) {
  ASSERT_EQ(Apply("Name", "one", {"--create-key"}).status, 0);
  ASSERT_EQ(Apply("Name", "two").status, 0);
  const std::string record = test::ReadWholeFile(backup);
  const std::string state = State();
  {
    std::string error;
    auto hive = OpenHiveStore(store, &error);
    ASSERT_TRUE(hive) << error;
    // With Software\Test read-only, taking back the first step, which deletes that key, cannot
    // succeed.
    ASSERT_EQ(hive->SetKeyReadOnly(kHKEY_CURRENT_USER, "Software\\Test", true), kERROR_SUCCESS);
  }
  const RunResult r = Hvtool({"undo", "--all"});
  EXPECT_EQ(r.status, 1);
  // The whole undo is refused as one unit. Not even the second step, on a value, is applied, and
  // no record is removed from the backup file.
  EXPECT_NE(r.err.find("nothing of the file was applied"), std::string::npos) << r.err;
  EXPECT_EQ(State(), state);
  EXPECT_EQ(test::ReadWholeFile(backup), record);
}

}  // namespace
}  // namespace hv
