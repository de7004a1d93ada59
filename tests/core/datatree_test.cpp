#include "core/datatree.h"

#include <gtest/gtest.h>

#include "core/tree_fixture.h"

namespace hv {
namespace {

using test::AddSub;
using test::Entry;
using test::Shape;

class DataTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { tree.SetSortType(stNone); }
  TDataTree tree;
};

TEST_F(DataTreeTest, PathRuleForMainItemsAndSubitems) {
  TTreeNode* net = tree.AddMainItem(Entry("Network"));
  TTreeNode* speed = AddSub(tree, net, "Speed");
  TTreeNode* mtu = AddSub(tree, speed, "MTU");
  EXPECT_EQ(net->Item()->Path.str(), "\\");
  EXPECT_EQ(speed->Item()->Path.str(), "Network\\");
  EXPECT_EQ(mtu->Item()->Path.str(), "Network\\Speed\\");
  EXPECT_EQ(tree.Count(), 3u);
}

TEST_F(DataTreeTest, SubitemNamesakeIsRefusedAndTreeUnchanged) {
  TTreeNode* net = tree.AddMainItem(Entry("Network"));
  AddSub(tree, net, "Speed");
  auto again = Entry("Speed");
  EXPECT_EQ(tree.AddSubItem(net, again), nullptr);
  EXPECT_NE(again, nullptr);  // the caller keeps the record
  EXPECT_EQ(Shape(tree), "Network(Speed)");
  // Case matters: another caption.
  EXPECT_NE(AddSub(tree, net, "speed"), nullptr);
}

TEST_F(DataTreeTest, DuplicateTopLevelCaptionsResolveToTheFirst) {
  TTreeNode* first = tree.AddMainItem(Entry("Net"));
  TTreeNode* second = tree.AddMainItem(Entry("Net"));
  AddSub(tree, second, "Child");
  EXPECT_EQ(tree.FindParentByPath("Net\\"), first);
  EXPECT_EQ(tree.FindSiblingByCaption("Net", tree.First()), first);
  EXPECT_EQ(tree.FindSiblingByCaption("Net", second), second);
}

TEST_F(DataTreeTest, FindParentByPathSteps) {
  TTreeNode* a = tree.AddMainItem(Entry("A"));
  TTreeNode* b = AddSub(tree, a, "B");
  TTreeNode* c = AddSub(tree, b, "C");
  struct Case {
    const char* path;
    TTreeNode* expected;
  };
  const Case cases[] = {
      {"", nullptr},        {"\\", nullptr},  {"A\\", a},         {"A", a},
      {"A\\B\\", b},        {"A\\B\\C\\", c}, {"A\\X\\", nullptr}, {"a\\", nullptr},
      {"A\\B\\\\", b},      {"\\A\\", nullptr},  // a leading "\" makes the whole path one component
      {"A\\\\B\\", nullptr},  // after A the rest begins with a backslash: one component
  };
  for (const Case& k : cases) EXPECT_EQ(tree.FindParentByPath(k.path), k.expected) << k.path;
}

TEST_F(DataTreeTest, RenameRebuildsDescendantPaths) {
  TTreeNode* a = tree.AddMainItem(Entry("A"));
  TTreeNode* b = AddSub(tree, a, "B");
  TTreeNode* c = AddSub(tree, b, "C");
  tree.RenameItem(a, "Renamed");
  EXPECT_EQ(a->Caption(), "Renamed");
  EXPECT_EQ(a->Item()->Path.str(), "\\");
  EXPECT_EQ(b->Item()->Path.str(), "Renamed\\");
  EXPECT_EQ(c->Item()->Path.str(), "Renamed\\B\\");
  EXPECT_EQ(tree.FindParentByPath("Renamed\\B\\"), b);

  tree.RenameItem(b, std::string(100, 'x'));  // Theme holds 70
  EXPECT_EQ(b->Caption(), std::string(70, 'x'));
  EXPECT_EQ(c->Item()->Path.str(), "Renamed\\" + std::string(70, 'x') + "\\");
}

TEST_F(DataTreeTest, MoveOntoTopLevelAndDeeperTargets) {
  TTreeNode* a = tree.AddMainItem(Entry("A"));
  TTreeNode* b = tree.AddMainItem(Entry("B"));
  TTreeNode* b1 = AddSub(tree, b, "B1");
  TTreeNode* b2 = AddSub(tree, b1, "B2");
  tree.MoveItem(b1, a);
  EXPECT_EQ(Shape(tree), "A(B1(B2)),B");
  EXPECT_EQ(b1->Item()->Path.str(), "A\\");  // no backslash in front
  EXPECT_EQ(b2->Item()->Path.str(), "A\\B1\\");
  EXPECT_EQ(tree.FindParentByPath("A\\B1\\"), b1);

  TTreeNode* a1 = AddSub(tree, a, "A1");
  tree.MoveItem(b, a1);
  EXPECT_EQ(b->Item()->Path.str(), "A\\A1\\");
  EXPECT_EQ(Shape(tree), "A(B1(B2),A1(B))");
  // Onto itself or its own descendant: nothing happens.
  tree.MoveItem(a, b1);
  tree.MoveItem(a, a);
  EXPECT_EQ(Shape(tree), "A(B1(B2),A1(B))");
  EXPECT_EQ(tree.Count(), 5u);
}

TEST_F(DataTreeTest, DeletionFiresForEveryRemovedNodeAndUpdatesCount) {
  TTreeNode* a = tree.AddMainItem(Entry("A"));
  TTreeNode* b = AddSub(tree, a, "B");
  AddSub(tree, b, "C");
  tree.AddMainItem(Entry("D"));
  std::vector<std::string> deleted;
  tree.OnDeletion = [&](TTreeNode* n) { deleted.push_back(n->Caption()); };
  tree.DeleteNode(b);
  EXPECT_EQ(deleted, (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(tree.Count(), 2u);
  EXPECT_EQ(tree.FindChildByCaption(a, "B"), nullptr);
  deleted.clear();
  tree.Clear();
  EXPECT_EQ(deleted.size(), 2u);
  EXPECT_EQ(tree.Count(), 0u);
}

TEST_F(DataTreeTest, DeepPathIsCutTo254) {
  TTreeNode* node = tree.AddMainItem(Entry(std::string(70, 'a')));
  for (char c = 'b'; c <= 'f'; ++c) node = AddSub(tree, node, std::string(70, c));
  EXPECT_EQ(node->Item()->Path.size(), 254u);
  EXPECT_EQ(node->Item()->Path.str().substr(0, 71), std::string(70, 'a') + "\\");
}

TEST_F(DataTreeTest, NextItemVersionFollowsDataVersion) {
  EXPECT_EQ(tree.NextItemVersion(), "4");
  tree.SetDataVersion("12");
  EXPECT_EQ(tree.NextItemVersion(), "13");
  tree.SetDataVersion("99999");
  EXPECT_EQ(tree.NextItemVersion(), "10000");  // 100000 cut to 5 characters
  tree.SetDataVersion("2a");
  std::string error;
  EXPECT_EQ(tree.NextItemVersion(&error), std::nullopt);
  EXPECT_EQ(error, "'2a' is not a valid integer value");
}

TEST_F(DataTreeTest, SortTextOrdersEveryLevelAndRenameResorts) {
  TTreeNode* z = tree.AddMainItem(Entry("zeta"));
  tree.AddMainItem(Entry("Alpha"));
  AddSub(tree, z, "b");
  AddSub(tree, z, "a");
  EXPECT_EQ(Shape(tree), "zeta(b,a),Alpha");  // stNone keeps insertion order
  tree.SetSortType(stText);
  EXPECT_EQ(Shape(tree), "Alpha,zeta(a,b)");
  // In stText a rename re-sorts its level.
  tree.RenameItem(tree.FindChildByCaption(z, "a"), "c");
  EXPECT_EQ(Shape(tree), "Alpha,zeta(b,c)");
  // Adding does not sort by itself.
  AddSub(tree, z, "a");
  EXPECT_EQ(Shape(tree), "Alpha,zeta(b,c,a)");
  tree.SortAll();
  EXPECT_EQ(Shape(tree), "Alpha,zeta(a,b,c)");
}

TEST_F(DataTreeTest, CaptionIndexFollowsReordering) {
  // First-match semantics must survive sorting and moving.
  TTreeNode* x1 = tree.AddMainItem(Entry("x"));
  tree.AddMainItem(Entry("a"));
  TTreeNode* x2 = tree.AddMainItem(Entry("x"));
  EXPECT_EQ(tree.FindChildByCaption(nullptr, "x"), x1);
  tree.DeleteNode(x1);
  EXPECT_EQ(tree.FindChildByCaption(nullptr, "x"), x2);
  EXPECT_EQ(tree.FindSiblingByCaption("x", tree.First()), x2);
}

}  // namespace
}  // namespace hv
