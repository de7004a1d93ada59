/*
 * Checks the binary catalogue format end to end: a header record that carries the data version,
 * then one fixed-size record per node, 1582 bytes each as the size checks show. Record and Header
 * build such files by hand from EncodeRegItem images, so tests can write short, duplicate or
 * misplaced records that SaveDataFile would never produce. Loading places each record by its Path:
 * a namesake below the top level overwrites, one at the top level is discarded, and a record whose
 * parent is missing goes to the top level. Failed loads clear the tree, while a combine that never
 * opened its file keeps it. PlaceByWalking and ExpectSameTree give the reference those placement
 * rules are compared against, for the binary and the text reader alike.
 */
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
#include <random>
#include <vector>

#include "core/textfile.h"
#include "core/tree_fixture.h"
#include "platform/wordsort.h"
#include "support/temp_dir.h"

namespace hv {
namespace {

using test::AddSub;
using test::Entry;
using test::Shape;

// Reads in binary mode, so the CR LF pairs and every record byte come back unchanged.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// The image is copied out byte for byte, so records can be concatenated into a file or compared as
// strings.
std::string Record(const TRegItem& item) {
  const TRegItemImage image = EncodeRegItem(item);
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// A default item with only Version set, written first, acts as the file header that LoadDataFile
// takes the data version from.
std::string Header(const std::string& version) {
  TRegItem header;
  header.Version = version;
  return Record(header);
}

// Each Show and Hide call is appended to log, so a test can compare the whole sequence as one
// string.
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
  // A full save clears Modified.
  EXPECT_FALSE(tree.Modified);
  // Seven records: the header plus one for each of the six nodes.
  EXPECT_EQ(std::filesystem::file_size(file), 7u * 1582u);

  TDataTree loaded;
  loaded.Modified = true;
  BusyLog busy;
  ASSERT_TRUE(LoadDataFile(loaded, false, file, &busy).ok());
  // One load shows the busy notice once and hides it once.
  EXPECT_EQ(busy.log, "show55;hide;");
  EXPECT_FALSE(loaded.Modified);
  EXPECT_EQ(loaded.DataVersion, "12");
  // The header becomes the data version, not a node, so six nodes are counted.
  EXPECT_EQ(loaded.Count(), 6u);
  EXPECT_EQ(Shape(loaded), "Desktop(Wallpaper),Network(Proxy,Speed(MTU))");  // sorted after reading
  // A path that ends in MTU's own caption finds MTU itself.
  const TTreeNode* mtu = loaded.FindParentByPath("Network\\Speed\\MTU\\");
  ASSERT_NE(mtu, nullptr);
  auto expected = Entry("MTU");
  // The stored Path is that of the parent, ending in a backslash, and the loaded item must equal
  // the built one in every field.
  expected->Path = "Network\\Speed\\";
  EXPECT_EQ(*mtu->Item(), *expected);

  // Saving what was loaded writes the same records; only their order follows the sort.
  const std::string again = dir.File("b.hvt");
  ASSERT_TRUE(SaveDataFile(loaded, again).ok());
  // Cutting the file into 1582-byte pieces and sorting them makes the comparison ignore record
  // order only.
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
  // A load that is not a combine drops the six sample nodes before reading.
  EXPECT_TRUE(tree.Empty());
  EXPECT_EQ(tree.DataVersion, "7");
}

TEST_F(DataFileTest, ShortLastRecordFailsAndClearsTheTreeEvenWhenCombining) {
  const std::string file = dir.File("short.hvt");
  // Header, one full record, then the first 100 bytes of a second, so the short piece is found
  // only after One was placed.
  WriteAll(file, Header("9") + Record(*Entry("One", "\\")) + Record(*Entry("Two", "\\")).substr(0, 100));
  for (bool combine : {false, true}) {
    TDataTree t;
    BuildSample(t);
    t.Modified = true;
    std::vector<std::string> deleted;
    // OnDeletion collects captions, which shows that nodes placed during this load are removed
    // too.
    t.OnDeletion = [&](TTreeNode* n) { deleted.push_back(n->Caption()); };
    BusyLog busy;
    const TFileResult r = LoadDataFile(t, combine, file, &busy);
    EXPECT_EQ(r.status, TFileStatus::ReadFailed) << combine;
    // Even when combining, a failed read leaves no node, not even the sample tree's.
    EXPECT_TRUE(t.Empty()) << combine;
    // The version from the header, read before the failure, stays set.
    EXPECT_EQ(t.DataVersion, "9");
    EXPECT_EQ(busy.log, "show55;hide;");
    // "One" was placed before the short piece was found, then removed again.
    EXPECT_NE(std::find(deleted.begin(), deleted.end(), "One"), deleted.end()) << combine;
    // After the failure the sort type is back to stText.
    EXPECT_EQ(t.SortType(), stText);
    EXPECT_FALSE(t.Modified);  // nothing left to save over the file
  }
}

TEST_F(DataFileTest, EmptyFileFails) {
  const std::string file = dir.File("empty.hvt");
  WriteAll(file, "");
  BuildSample(tree);
  // A zero-byte file is a read failure, not an open failure, so even a combine clears the tree.
  EXPECT_EQ(LoadDataFile(tree, true, file).status, TFileStatus::ReadFailed);
  EXPECT_TRUE(tree.Empty());
}

TEST_F(DataFileTest, MissingFileReportsTheSystemReason) {
  BuildSample(tree);
  const std::string file = dir.File("none.hvt");
  TFileResult r = LoadDataFile(tree, true, file);
  EXPECT_EQ(r.status, TFileStatus::OpenFailed);
  EXPECT_NE(r.reason.find("No such file"), std::string::npos) << r.reason;
  // A combine that never opened its file keeps the tree: all six nodes remain.
  EXPECT_EQ(tree.Count(), 6u);  // a combine that never opened keeps the tree
  tree.Modified = true;
  r = LoadDataFile(tree, false, file);
  EXPECT_EQ(r.status, TFileStatus::OpenFailed);
  // A plain load clears first, so a missing file leaves an empty tree with Modified cleared.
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
  // Speed sits below the top level, so the combine overwrites its edited comment with the file's.
  t.FindParentByPath("Network\\Speed\\")->Item()->SetComment("changed");
  // After sorting, First() is Desktop, a top-level node whose edit the combine must keep.
  t.First()->Item()->SetComment("top changed");
  ASSERT_TRUE(LoadDataFile(t, true, file).ok());
  EXPECT_EQ(Shape(t), before);
  // Combining marks the tree modified even though its shape did not change.
  EXPECT_TRUE(t.Modified);
  // Below the top level the record read overwrites; at the top level it is discarded.
  EXPECT_EQ(t.FindParentByPath("Network\\Speed\\")->Item()->Comment(), "About Speed");
  EXPECT_EQ(t.First()->Item()->Comment(), "top changed");
}

TEST_F(DataFileTest, PlacementOfRecordsByPath) {
  const std::string file = dir.File("place.hvt");
  // Lost's parent path does not exist, so the record lands at the top level but keeps the Path it
  // was stored with.
  auto lost = Entry("Lost", "Nowhere\\Deep\\");
  auto child = Entry("Child", "Top\\");
  // The second Child record overwrites the first, which shows in the comment "second".
  auto childAgain = Entry("Child", "Top\\");
  childAgain->SetComment("second");
  // A top-level namesake is discarded, so Top keeps the default comment of the first record.
  auto topAgain = Entry("Top", "\\");
  topAgain->SetComment("discarded");
  // An empty Path also places the record at the top level.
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
  // With stNone, AddMainItem accepts a second top-level Net instead of keeping one.
  tree.SetSortType(stNone);
  tree.AddMainItem(Entry("Net"));
  TTreeNode* second = tree.AddMainItem(Entry("Net"));
  // Child belongs to the second Net. On reload that Net's record is discarded as a top-level
  // namesake, and Child's Path puts it under the first Net.
  AddSub(tree, second, "Child");
  const std::string file = dir.File("dup.hvt");
  ASSERT_TRUE(SaveDataFile(tree, file).ok());
  TDataTree t;
  ASSERT_TRUE(LoadDataFile(t, false, file).ok());
  EXPECT_EQ(Shape(t), "Net(Child)");
}

TEST_F(DataFileTest, RenamedNodeKeepsItsDescendantsAfterReload) {
  BuildSample(tree);
  // The rename must carry over to the Paths that the descendants are saved with, or they would not
  // land under Net on reload.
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
  // Deeper adds a level below the chosen node, to show that all descendants are saved and not only
  // children.
  AddSub(tree, tree.FindChildByCaption(speed, "MTU"), "Deeper");
  tree.Modified = true;
  const std::string file = dir.File("sub.hvt");
  // The subtree save writes the header, Network, Speed, MTU and Deeper: five records. Proxy,
  // Desktop and Wallpaper are left out.
  ASSERT_TRUE(SaveDataFile(tree, file, speed).ok());
  // A subtree save leaves Modified set, because the rest of the tree is not in the file.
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
    // With SIGXFSZ ignored, a write past the limit fails with an error and does not kill the
    // process, so SaveDataFile can report it.
    std::signal(SIGXFSZ, SIG_IGN);
    // The first 1582-byte record fits within 3000 bytes, but the second would end at 3164, so the
    // writer fails half-way.
    rlimit limit{3000, 3000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const TFileResult r = SaveDataFile(tree, file);
    // The child reports only through its exit status. _exit leaves without running the exit
    // handlers or destructors of the forked copy of the test.
    _exit(r.status == TFileStatus::WriteFailed && r.reason.find("too large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The failed save must leave the old file's bytes untouched.
  EXPECT_EQ(ReadAll(file), "old content");
  // Exactly one entry is left in the folder, so no temporary file remains.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
#endif

TEST_F(DataFileTest, SaveIntoMissingFolderFailsWithReason) {
  BuildSample(tree);
  tree.Modified = true;
  const TFileResult r = SaveDataFile(tree, dir.File("no/such/folder.hvt"));
  EXPECT_EQ(r.status, TFileStatus::WriteFailed);
  EXPECT_NE(r.reason.find("No such file or directory"), std::string::npos) << r.reason;
  // A failed save keeps Modified set, so the changes still count as unsaved.
  EXPECT_TRUE(tree.Modified);
}

// The placement rule of read records, written with nothing but a walk of
// each level: what a reader must do however it finds its way.
void PlaceByWalking(TDataTree& tree, const TRegItem& record) {
  // A null parent means the top level, whether the Path was the root or named a parent that does
  // not exist.
  TTreeNode* parent = tree.FindParentByPath(record.Path.view());
  TTreeNode* namesake = nullptr;
  // Captions are compared exactly, so "ss" and its equal-weight partner count as different names
  // here.
  for (std::size_t i = 0; !namesake && i < tree.ChildCountOf(parent); ++i)
    if (tree.ChildOf(parent, i)->Caption() == record.Theme.view()) namesake = tree.ChildOf(parent, i);
  // When no namesake exists the record is appended. A namesake below the top level gets the new
  // record, while one at the top level keeps its own.
  if (!namesake) tree.AppendNode(parent, record.Theme.view(), std::make_unique<TRegItem>(record));
  else if (parent) tree.SetItem(namesake, std::make_unique<TRegItem>(record));
}

// Captions, records and order of both trees, level by level.
void ExpectSameTree(const TDataTree& a, const TDataTree& b, const TTreeNode* na = nullptr,
                    const TTreeNode* nb = nullptr) {
  // The comparison goes level by level in child order, so a difference in sorting fails just as a
  // difference in content does.
  ASSERT_EQ(a.ChildCountOf(na), b.ChildCountOf(nb)) << (na ? na->Caption() : "top level");
  for (std::size_t i = 0; i < a.ChildCountOf(na); ++i) {
    const TTreeNode* ca = a.ChildOf(na, i);
    const TTreeNode* cb = b.ChildOf(nb, i);
    ASSERT_EQ(ca->Caption(), cb->Caption()) << "child " << i;
    // A node without an item must match a node without an item before the items themselves are
    // compared.
    ASSERT_EQ(ca->Item() != nullptr, cb->Item() != nullptr) << ca->Caption();
    if (ca->Item()) {
      ASSERT_EQ(*ca->Item(), *cb->Item()) << ca->Caption();
    }
    ExpectSameTree(a, b, ca, cb);
  }
}

// The text format holds one block per record: the counter, six text fields, the type word and four
// comment lines, each ending in CR LF.
std::string TextBlock(std::size_t counter, const TRegItem& r) {
  std::string out = std::to_string(counter) + "\r\n";
  for (const std::string_view line :
       {r.Path.view(), r.Theme.view(), r.Version.view(), r.RootKey.view(), r.Key.view(), r.Parameter.view()})
    out.append(line).append("\r\n");
  out += std::to_string(r.TypeWord()) + "\r\n";
  for (const std::string_view line : {r.Comment1.view(), r.Comment2.view(), r.Comment3.view(), r.Comment4.view()})
    out.append(line).append("\r\n");
  return out;
}

TEST_F(DataFileTest, ReadersPlaceEveryRecordAsAWalkOfEachLevelWould) {
  // Levels in sort order, out of it, with namesakes late, with distinct
  // captions of equal sort weight, small and past the walking limit, read
  // into an empty tree and combined into a filled one; binary and text.
  ASSERT_EQ(WordSortCompare("ss", "\xDF"), 0);  // "ss" and "ß" weigh the same
  ASSERT_LT(WordSortCompare("ss", "st"), 0);
  // Each record is returned as a copy, so one test case can hold the same caption several times
  // with different comments.
  auto record = [](const std::string& theme, const std::string& path, const std::string& comment = "") {
    auto item = Entry(theme, path);
    if (!comment.empty()) item->SetComment(comment);
    return *item;
  };
  std::vector<std::string> sortedMany;  // past the walking limit, in sort order
  // n100 to n129 all have the same width, so their text order equals their numeric order.
  for (int i = 0; i < 30; ++i) sortedMany.push_back("n" + std::to_string(100 + i));

  struct Case {
    const char* what;
    std::vector<TRegItem> records;
  };
  std::vector<Case> cases;
  {
    Case c{"in sort order, with a late namesake and an equal weight", {}};
    c.records.push_back(record("Top", "\\"));
    for (const char* theme : {"a", "b", "ss", "\xDF", "st"}) c.records.push_back(record(theme, "Top\\"));
    c.records.push_back(record("ss", "Top\\", "late namesake after its equal"));
    c.records.push_back(record("\xDF", "Top\\", "late namesake of the equal"));
    // These top-level namesakes must be discarded, which leaves the comment-free first record in
    // place.
    c.records.push_back(record("ss", "\\", "top-level namesake, discarded"));
    c.records.push_back(record("\xDF", "\\"));
    c.records.push_back(record("ss", "\\"));
    c.records.push_back(record("\xDF", "\\", "top-level namesake of an equal, discarded"));
    cases.push_back(std::move(c));
  }
  {
    Case c{"out of sort order, namesakes before and after", {}};
    c.records.push_back(record("Top", "\\"));
    for (const char* theme : {"c", "a", "b", "a", "d", "c", "b"})
      c.records.push_back(record(theme, "Top\\", std::string("record of ") + theme));
    for (const char* theme : {"z", "y", "z", "x"}) c.records.push_back(record(theme, "\\", "top"));
    cases.push_back(std::move(c));
  }
  {
    Case c{"large levels in order, then namesakes and a record out of order", {}};
    c.records.push_back(record("Top", "\\"));
    for (const std::string& theme : sortedMany) c.records.push_back(record(theme, "Top\\"));
    for (const std::string& theme : sortedMany) c.records.push_back(record(theme, "\\"));
    c.records.push_back(record("n115", "Top\\", "namesake in the middle"));
    c.records.push_back(record("n129", "Top\\", "namesake at the end"));
    c.records.push_back(record("n100", "\\", "top-level namesake at the start"));
    c.records.push_back(record("m", "Top\\", "before all"));
    c.records.push_back(record("n999", "Top\\", "after all again"));
    c.records.push_back(record("n115", "Top\\", "namesake after the order broke"));
    // Each "deep" record goes under a different Top\nXXX node, so one caption appears at thirty
    // places.
    for (const std::string& theme : sortedMany) c.records.push_back(record("deep", "Top\\" + theme + "\\"));
    cases.push_back(std::move(c));
  }
  {
    // Seeded: many namesakes, equal weights, unknown parents and runs in order.
    std::mt19937 random(17);
    const std::vector<std::string> pool = {"a", "A", "b", "ss", "\xDF", "st", "n1", "n2", "n10", "n11", "a-b", "ab"};
    for (int round = 0; round < 4; ++round) {
      Case c{"seeded mix", {}};
      // Paths start with the top level and a parent that never exists. Each new record adds its
      // own path as a possible parent, up to 40 paths.
      std::vector<std::string> paths = {"\\", "Missing\\"};
      for (int i = 0; i < 300; ++i) {
        const std::string& path = paths[random() % paths.size()];
        if (random() % 3 == 0) {
          // A run in sort order, as a saved file holds it.
          std::vector<std::string> run(pool.begin(), pool.end());
          // stable_sort keeps captions of equal weight in pool order, as a saved level would hold
          // them.
          std::stable_sort(run.begin(), run.end(),
                           [](const std::string& x, const std::string& y) { return WordSortCompare(x, y) < 0; });
          for (const std::string& theme : run)
            if (random() % 2) c.records.push_back(record(theme, path, std::to_string(i)));
        } else {
          c.records.push_back(record(pool[random() % pool.size()], path, std::to_string(i)));
        }
        const TRegItem& last = c.records.back();
        // A top-level record's children get the path "Theme\", with no leading backslash.
        if (paths.size() < 40) paths.push_back((path == "\\" ? "" : path) + last.Theme.str() + "\\");
      }
      cases.push_back(std::move(c));
    }
  }

  TDataTree filled;  // what the combining cases read into
  {
    // Built unsorted so that AddSub appends, then switched to stText, which orders the filled tree
    // before it is saved.
    filled.SetSortType(stNone);
    TTreeNode* top = filled.AddMainItem(Entry("Top"));
    for (const char* theme : {"b", "ss", "zz"}) AddSub(filled, top, theme);
    for (const std::string& theme : sortedMany) AddSub(filled, top, theme);
    filled.AddMainItem(Entry("a"));
    filled.SetSortType(stText);
  }
  const std::string filledFile = dir.File("filled.hvt");
  ASSERT_TRUE(SaveDataFile(filled, filledFile).ok());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files start with a header record. In the text file that is counter 0 with a default
    // item.
    std::string binary = Header("3"), text = TextBlock(0, TRegItem());
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      binary += Record(c.records[i]);
      text += TextBlock(i + 1, c.records[i]);
    }
    WriteAll(dir.File("case.hvt"), binary);
    WriteAll(dir.File("case.txt"), text);
    for (const bool combine : {false, true}) {
      SCOPED_TRACE(combine ? "combined into a filled tree" : "read into an empty tree");
      TDataTree expected;
      if (combine) {
        ASSERT_TRUE(LoadDataFile(expected, false, filledFile).ok());
      }
      // The reference is placed with sorting off so that appends keep walk order. Switching to
      // stText then sorts it as a loaded tree is sorted.
      expected.SetSortType(stNone);
      for (const TRegItem& r : c.records) PlaceByWalking(expected, r);
      expected.SetSortType(stText);
      for (const bool asText : {false, true}) {
        SCOPED_TRACE(asText ? "text file" : "binary file");
        TDataTree read;
        // Each read starts from its own fresh load of the filled file, so the binary and text
        // readers see the same starting tree.
        if (combine) {
          ASSERT_TRUE(LoadDataFile(read, false, filledFile).ok());
        }
        const TFileResult result = asText ? LoadTextFile(read, combine, dir.File("case.txt"))
                                          : LoadDataFile(read, combine, dir.File("case.hvt"));
        ASSERT_TRUE(result.ok()) << result.reason;
        ExpectSameTree(read, expected);
        EXPECT_EQ(read.Count(), expected.Count());
        // Look-ups after the load still find the first of each caption.
        for (std::size_t i = 0; i < read.ChildCountOf(nullptr); ++i) {
          const TTreeNode* node = read.ChildOf(nullptr, i);
          // For each top-level caption, both look-ups must reach the same first node, so no lookup
          // index built during the load may point elsewhere.
          EXPECT_EQ(read.FindChildByCaption(nullptr, node->Caption()), read.FindSiblingByCaption(node->Caption(), read.First()));
        }
      }
    }
  }
}

TEST_F(DataFileTest, NodesTakenOutOfALoadedTreeKeepTheirRecordsUntilTheyGo) {
  // Records read from a file keep their texts in the tree's memory: a node
  // taken out keeps them while it is out, goes back whole, and may still be
  // dropped after the tree was cleared or has gone.
  BuildSample(tree);
  const std::string file = dir.File("taken.hvt");
  ASSERT_TRUE(SaveDataFile(tree, file).ok());
  for (const char* after : {"put back", "cleared, then dropped", "tree gone, then dropped"}) {
    SCOPED_TRACE(after);
    auto loaded = std::make_unique<TDataTree>();
    ASSERT_TRUE(LoadDataFile(*loaded, false, file).ok());
    TTreeNode* speed = loaded->FindParentByPath("Network\\Speed\\");
    ASSERT_NE(speed, nullptr);
    // A copy of the record taken before the node leaves the tree, to compare against later.
    const TRegItem before = *speed->Item();
    std::unique_ptr<TTreeNode> taken = loaded->TakeNode(speed);
    // Other records read and cleared meanwhile leave it alone.
    ASSERT_TRUE(LoadDataFile(*loaded, true, file).ok());
    EXPECT_EQ(*taken->Item(), before);
    EXPECT_EQ(taken->Child(0)->Item()->Theme.str(), "MTU");
    if (std::string(after) == "put back") {
      TTreeNode* network = loaded->FindChildByCaption(nullptr, "Network");
      // The combined copy is removed first, so putting the original back does not leave two Speed
      // nodes.
      loaded->DeleteNode(loaded->FindChildByCaption(network, "Speed"));  // the combined copy
      // PutNode returns the same node that was taken out, now placed at index 0 under Network.
      EXPECT_EQ(loaded->PutNode(network, 0, std::move(taken)), speed);
      EXPECT_EQ(*speed->Item(), before);
      // Speed is placed at index 0 and stays before Proxy; the reinsert does not re-sort it.
      EXPECT_EQ(Shape(*loaded), "Desktop(Wallpaper),Network(Speed(MTU),Proxy)");
    } else if (std::string(after) == "cleared, then dropped") {
      // The taken node is dropped only after the tree was cleared, and then, in the last case,
      // after the tree itself was destroyed.
      loaded->Clear();
      taken.reset();
    } else {
      loaded.reset();
      taken.reset();
    }
  }
}

// A dot anywhere in the string prevents the extension, even one in a folder name such as data.d.
TEST(DataFileName, DefaultExtensionOnlyWithoutAnyDot) {
  EXPECT_EQ(WithDefaultExtension("/home/u/catalogue"), "/home/u/catalogue.hvt");
  EXPECT_EQ(WithDefaultExtension("C:\\data.d\\catalogue"), "C:\\data.d\\catalogue");
  EXPECT_EQ(WithDefaultExtension("x.dat"), "x.dat");
}

}  // namespace
}  // namespace hv
