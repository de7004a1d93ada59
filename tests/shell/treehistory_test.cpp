// Undo and redo of the data tree's edits, and Modified following them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/tree_fixture.h"
#include "shell/treehistory.h"

namespace hv::test {
namespace {

// Every node in display order with its caption and record, paths included.
std::string Snapshot(const TDataTree& tree) {
  std::string out;
  for (TTreeNode* node = tree.First(); node; node = tree.NextInPreOrder(node)) {
    out += node->Caption() + "{" + std::to_string(node->ChildCount()) + "}";
    if (const TRegItem* item = node->Item())
      out += "[" + item->Path.str() + "|" + item->Theme.str() + "|" + item->Key.str() + "|" + item->Parameter.str() +
             "|" + item->Comment() + "]";
    out += "\n";
  }
  return out;
}

class TreeHistoryTest : public ::testing::Test {
 public:  // the table's edits reach the fixture through a reference
  void SetUp() override { Build(); }
  // D,A(B(C)): not in order, and unmodified.
  void Build() {
    tree.SetSortType(stNone);
    d = tree.AddMainItem(Entry("D"));
    a = tree.AddMainItem(Entry("A"));
    b = AddSub(tree, a, "B");
    c = AddSub(tree, b, "C");
    tree.Modified = false;
  }
  TTreeNode* Find(const std::string& caption) {
    for (TTreeNode* node = tree.First(); node; node = tree.NextInPreOrder(node))
      if (node->Caption() == caption) return node;
    return nullptr;
  }

  TDataTree tree;
  TTreeHistory history{tree};
  TTreeNode *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

// Each edit, undone, leaves the tree exactly as before (records and paths
// included); redone, exactly as after. Undoing to the start clears Modified.
TEST_F(TreeHistoryTest, EveryEditUndoesAndRedoesExactly) {
  struct TCase {
    const char* name;
    std::function<void(TreeHistoryTest&)> edit;
  };
  const TCase cases[] = {
      {"add subitem",
       [](TreeHistoryTest& t) {
         auto item = Entry("E");
         t.history.Added(t.tree.AddSubItem(t.b, item));
       }},
      {"add main item", [](TreeHistoryTest& t) { t.history.Added(t.tree.AddMainItem(Entry("E"))); }},
      {"change with a new theme",
       [](TreeHistoryTest& t) {
         const TRegItem before = *t.b->Item();
         TRegItem edited = before;
         edited.Theme = "B2";
         edited.Key = "Software\\Other";
         edited.SetComment("changed");
         t.tree.RenameItem(t.b, "B2");
         t.b->Item()->AssignEntryFields(edited);
         t.history.Changed(t.b, before);
       }},
      {"delete a subtree", [](TreeHistoryTest& t) { t.history.Delete(t.b); }},
      {"delete a top-level node", [](TreeHistoryTest& t) { t.history.Delete(t.a); }},
      {"rename with children", [](TreeHistoryTest& t) { EXPECT_TRUE(t.history.Rename(t.b, "Renamed")); }},
      {"move a subtree to another top level", [](TreeHistoryTest& t) { t.history.Move(t.b, t.d); }},
      {"move a top-level node under another", [](TreeHistoryTest& t) { t.history.Move(t.d, t.c); }},
      {"sort", [](TreeHistoryTest& t) {
         t.history.SortAll();
       }},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.name);
    // A fresh tree for each case; the history goes first, as on loading.
    history.Reset();
    tree.Clear();
    Build();
    const std::string before = Snapshot(tree);
    test.edit(*this);
    const std::string after = Snapshot(tree);
    ASSERT_NE(after, before);
    ASSERT_TRUE(tree.Modified);

    history.Stack().undo();
    EXPECT_EQ(Snapshot(tree), before);
    EXPECT_FALSE(tree.Modified);
    history.Stack().redo();
    EXPECT_EQ(Snapshot(tree), after);
    EXPECT_TRUE(tree.Modified);
    history.Stack().undo();
    EXPECT_EQ(Snapshot(tree), before);
  }
}

TEST_F(TreeHistoryTest, UndoTakesBackToTheExactStartingTree) {
  const std::string start = Snapshot(tree);
  history.Rename(b, "Renamed");
  history.Move(c, d);
  auto item = Entry("E");
  TTreeNode* e = tree.AddSubItem(c, item);
  history.Added(e);
  history.Delete(a);  // B, now renamed, goes with it
  history.SortAll();
  const std::string end = Snapshot(tree);

  while (history.Stack().canUndo()) history.Stack().undo();
  EXPECT_EQ(Snapshot(tree), start);
  EXPECT_EQ(tree.Count(), 4u);
  EXPECT_FALSE(tree.Modified);

  while (history.Stack().canRedo()) history.Stack().redo();
  EXPECT_EQ(Snapshot(tree), end);
  EXPECT_TRUE(tree.Modified);
}

TEST_F(TreeHistoryTest, ModifiedFollowsTheSavedState) {
  history.Rename(a, "A1");
  history.Saved();
  EXPECT_FALSE(tree.Modified);
  history.Rename(a, "A2");
  EXPECT_TRUE(tree.Modified);
  history.Stack().undo();  // back to what was saved
  EXPECT_FALSE(tree.Modified);
  history.Stack().undo();  // before the save
  EXPECT_TRUE(tree.Modified);

  // A flag cleared behind the history's back does not hide an unsaved edit.
  history.Stack().redo();
  history.Stack().redo();
  tree.Modified = false;
  history.Stack().undo();
  EXPECT_FALSE(tree.Modified);  // A1, as saved
  history.Stack().redo();
  EXPECT_TRUE(tree.Modified);
}

TEST_F(TreeHistoryTest, ChangeMadeAroundTheHistoryKeepsModifiedUntilSaved) {
  tree.Modified = true;  // say, a file combined into the tree
  history.Rename(a, "A1");
  history.Stack().undo();
  EXPECT_TRUE(tree.Modified);
  history.Saved();
  EXPECT_FALSE(tree.Modified);
}

TEST_F(TreeHistoryTest, EditsThatChangeNothingAreNotRecorded) {
  EXPECT_FALSE(history.Rename(a, "A"));
  // Cut to a Theme's length, this is the caption already there.
  ASSERT_TRUE(history.Rename(a, std::string(70, 'x')));
  EXPECT_FALSE(history.Rename(a, std::string(80, 'x')));
  history.Reset();

  tree.SetSortType(stText);  // already in order now
  history.SortAll();
  EXPECT_EQ(history.Stack().count(), 0);
  EXPECT_FALSE(tree.Modified);
}

TEST_F(TreeHistoryTest, ModifiedChangesAreTold) {
  std::vector<bool> told;
  history.OnModifiedChanged = [&](bool modified) { told.push_back(modified); };
  history.Delete(c);
  history.Stack().undo();
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(std::find(told.begin(), told.end(), true) != told.end());
  EXPECT_FALSE(told.back());
  EXPECT_EQ(Find("C"), c);  // the same node is back
}

}  // namespace
}  // namespace hv::test
