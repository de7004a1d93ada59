#include "core/datafile.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/tree_fixture.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

using test::AddSub;
using test::Entry;
using test::Shape;

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Record(const TRegItem& item) {
  const TRegItemImage image = EncodeRegItem(item);
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

std::string Header(const std::string& version) {
  TRegItem header;
  header.Version = version;
  return Record(header);
}

class BusyLog : public TBusyNotice {
 public:
  void Show(int message) override { log += "show" + std::to_string(message) + ";"; }
  void Hide() override { log += "hide;"; }
  std::string log;
};

class DataFileTest : public ::testing::Test {
 protected:
  // Network(Speed(MTU), Proxy), Desktop(Wallpaper)
  void BuildSample(TDataTree& t) {
    TTreeNode* net = t.AddMainItem(Entry("Network"));
    TTreeNode* speed = AddSub(t, net, "Speed");
    AddSub(t, speed, "MTU");
    AddSub(t, net, "Proxy");
    TTreeNode* desk = t.AddMainItem(Entry("Desktop"));
    AddSub(t, desk, "Wallpaper");
  }
  test::TTempDir dir;
  TDataTree tree;
};

TEST_F(DataFileTest, SaveAndLoadRoundTripKeepsEveryField) {
  BuildSample(tree);
  tree.SetDataVersion("12");
  tree.Modified = true;
  const std::string file = dir.File("a.hvt");
  ASSERT_TRUE(SaveDataFile(tree, file).ok());
  EXPECT_FALSE(tree.Modified);
  EXPECT_EQ(std::filesystem::file_size(file), 7u * 1582u);

  TDataTree loaded;
  loaded.Modified = true;
  BusyLog busy;
  ASSERT_TRUE(LoadDataFile(loaded, false, file, &busy).ok());
  EXPECT_EQ(busy.log, "show55;hide;");
  EXPECT_FALSE(loaded.Modified);
  EXPECT_EQ(loaded.DataVersion, "12");
  EXPECT_EQ(loaded.Count(), 6u);
  EXPECT_EQ(Shape(loaded), "Desktop(Wallpaper),Network(Proxy,Speed(MTU))");  // sorted after reading
  const TTreeNode* mtu = loaded.FindParentByPath("Network\\Speed\\MTU\\");
  ASSERT_NE(mtu, nullptr);
  auto expected = Entry("MTU");
  expected->Path = "Network\\Speed\\";
  EXPECT_EQ(*mtu->Item(), *expected);

  // Saving what was loaded writes the same records; only their order follows the sort.
  const std::string again = dir.File("b.hvt");
  ASSERT_TRUE(SaveDataFile(loaded, again).ok());
  auto records = [](const std::string& bytes) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < bytes.size(); at += 1582) out.push_back(bytes.substr(at, 1582));
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(records(ReadAll(again)), records(ReadAll(file)));
}

TEST_F(DataFileTest, HeaderOnlyFileGivesAnEmptyTree) {
  BuildSample(tree);
  const std::string file = dir.File("h.hvt");
  WriteAll(file, Header("7"));
  ASSERT_TRUE(LoadDataFile(tree, false, file).ok());
  EXPECT_TRUE(tree.Empty());
  EXPECT_EQ(tree.DataVersion, "7");
}

TEST_F(DataFileTest, ShortLastRecordFailsAndClearsTheTreeEvenWhenCombining) {
  const std::string file = dir.File("short.hvt");
  WriteAll(file, Header("9") + Record(*Entry("One", "\\")) + Record(*Entry("Two", "\\")).substr(0, 100));
  for (bool combine : {false, true}) {
    TDataTree t;
    BuildSample(t);
    t.Modified = true;
    std::vector<std::string> deleted;
    t.OnDeletion = [&](TTreeNode* n) { deleted.push_back(n->Caption()); };
    BusyLog busy;
    const TFileResult r = LoadDataFile(t, combine, file, &busy);
    EXPECT_EQ(r.status, TFileStatus::ReadFailed) << combine;
    EXPECT_TRUE(t.Empty()) << combine;
    EXPECT_EQ(t.DataVersion, "9");
    EXPECT_EQ(busy.log, "show55;hide;");
    // "One" was placed before the short piece was found, then removed again.
    EXPECT_NE(std::find(deleted.begin(), deleted.end(), "One"), deleted.end()) << combine;
    EXPECT_EQ(t.SortType(), stText);
    EXPECT_FALSE(t.Modified);  // nothing left to save over the file
  }
}

TEST_F(DataFileTest, EmptyFileFails) {
  const std::string file = dir.File("empty.hvt");
  WriteAll(file, "");
  BuildSample(tree);
  EXPECT_EQ(LoadDataFile(tree, true, file).status, TFileStatus::ReadFailed);
  EXPECT_TRUE(tree.Empty());
}

TEST_F(DataFileTest, MissingFileReportsTheSystemReason) {
  BuildSample(tree);
  const std::string file = dir.File("none.hvt");
  TFileResult r = LoadDataFile(tree, true, file);
  EXPECT_EQ(r.status, TFileStatus::OpenFailed);
  EXPECT_NE(r.reason.find("No such file"), std::string::npos) << r.reason;
  EXPECT_EQ(tree.Count(), 6u);  // a combine that never opened keeps the tree
  tree.Modified = true;
  r = LoadDataFile(tree, false, file);
  EXPECT_EQ(r.status, TFileStatus::OpenFailed);
  EXPECT_TRUE(tree.Empty());  // a load clears before it opens
  EXPECT_FALSE(tree.Modified);
}

TEST_F(DataFileTest, CombiningWithItselfKeepsTheShapeAndSetsModified) {
  BuildSample(tree);
  const std::string file = dir.File("self.hvt");
  ASSERT_TRUE(SaveDataFile(tree, file).ok());
  TDataTree t;
  ASSERT_TRUE(LoadDataFile(t, false, file).ok());
  const std::string before = Shape(t);
  t.FindParentByPath("Network\\Speed\\")->Item()->SetComment("changed");
  t.First()->Item()->SetComment("top changed");
  ASSERT_TRUE(LoadDataFile(t, true, file).ok());
  EXPECT_EQ(Shape(t), before);
  EXPECT_TRUE(t.Modified);
  // Below the top level the record read overwrites; at the top level it is discarded.
  EXPECT_EQ(t.FindParentByPath("Network\\Speed\\")->Item()->Comment(), "About Speed");
  EXPECT_EQ(t.First()->Item()->Comment(), "top changed");
}

TEST_F(DataFileTest, PlacementOfRecordsByPath) {
  const std::string file = dir.File("place.hvt");
  auto lost = Entry("Lost", "Nowhere\\Deep\\");
  auto child = Entry("Child", "Top\\");
  auto childAgain = Entry("Child", "Top\\");
  childAgain->SetComment("second");
  auto topAgain = Entry("Top", "\\");
  topAgain->SetComment("discarded");
  auto emptyPath = Entry("Bare", "");
  WriteAll(file, Header("3") + Record(*Entry("Top", "\\")) + Record(*child) + Record(*lost) + Record(*childAgain) +
                     Record(*topAgain) + Record(*emptyPath));
  ASSERT_TRUE(LoadDataFile(tree, false, file).ok());
  EXPECT_EQ(Shape(tree), "Bare,Lost,Top(Child)");
  EXPECT_EQ(tree.FindChildByCaption(nullptr, "Lost")->Item()->Path.str(), "Nowhere\\Deep\\");  // kept as stored
  EXPECT_EQ(tree.FindParentByPath("Top\\Child\\")->Item()->Comment(), "second");
  EXPECT_EQ(tree.FindChildByCaption(nullptr, "Top")->Item()->Comment(), "About Top");
}

TEST_F(DataFileTest, DuplicateTopLevelCaptionsMergeOnReload) {
  tree.SetSortType(stNone);
  tree.AddMainItem(Entry("Net"));
  TTreeNode* second = tree.AddMainItem(Entry("Net"));
  AddSub(tree, second, "Child");
  const std::string file = dir.File("dup.hvt");
  ASSERT_TRUE(SaveDataFile(tree, file).ok());
  TDataTree t;
  ASSERT_TRUE(LoadDataFile(t, false, file).ok());
  EXPECT_EQ(Shape(t), "Net(Child)");
}

TEST_F(DataFileTest, RenamedNodeKeepsItsDescendantsAfterReload) {
  BuildSample(tree);
  tree.RenameItem(tree.FindChildByCaption(nullptr, "Network"), "Net");
  const std::string file = dir.File("renamed.hvt");
  ASSERT_TRUE(SaveDataFile(tree, file).ok());
  TDataTree t;
  ASSERT_TRUE(LoadDataFile(t, false, file).ok());
  EXPECT_EQ(Shape(t), "Desktop(Wallpaper),Net(Proxy,Speed(MTU))");
}

TEST_F(DataFileTest, SubtreeWritesTheAncestorChainAndDescendantsOnly) {
  BuildSample(tree);
  TTreeNode* speed = tree.FindParentByPath("Network\\Speed\\");
  AddSub(tree, tree.FindChildByCaption(speed, "MTU"), "Deeper");
  tree.Modified = true;
  const std::string file = dir.File("sub.hvt");
  ASSERT_TRUE(SaveDataFile(tree, file, speed).ok());
  EXPECT_TRUE(tree.Modified);
  EXPECT_EQ(std::filesystem::file_size(file), 5u * 1582u);
  TDataTree t;
  ASSERT_TRUE(LoadDataFile(t, false, file).ok());
  EXPECT_EQ(Shape(t), "Network(Speed(MTU(Deeper)))");
}

#ifndef _WIN32
// A file size limit (setrlimit) stops the writer half-way; Windows has none.
TEST_F(DataFileTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  BuildSample(tree);
  const std::string file = dir.File("keep.hvt");
  WriteAll(file, "old content");
  // A child process whose file size limit stops the writer half-way.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{3000, 3000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const TFileResult r = SaveDataFile(tree, file);
    _exit(r.status == TFileStatus::WriteFailed && r.reason.find("too large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadAll(file), "old content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
#endif

TEST_F(DataFileTest, SaveIntoMissingFolderFailsWithReason) {
  BuildSample(tree);
  tree.Modified = true;
  const TFileResult r = SaveDataFile(tree, dir.File("no/such/folder.hvt"));
  EXPECT_EQ(r.status, TFileStatus::WriteFailed);
  EXPECT_NE(r.reason.find("No such file or directory"), std::string::npos) << r.reason;
  EXPECT_TRUE(tree.Modified);
}

TEST(DataFileName, DefaultExtensionOnlyWithoutAnyDot) {
  EXPECT_EQ(WithDefaultExtension("/home/u/catalogue"), "/home/u/catalogue.hvt");
  EXPECT_EQ(WithDefaultExtension("C:\\data.d\\catalogue"), "C:\\data.d\\catalogue");
  EXPECT_EQ(WithDefaultExtension("x.dat"), "x.dat");
}

}  // namespace
}  // namespace hv
