/*
 * Tests for TDataTree, the tree of registry records: how main items and subitems are added, how
 * each record's Path is built from its ancestors' captions, how nodes are found by path and
 * caption, and how renaming, moving, deleting, taking, reordering and sorting keep paths and
 * first-match lookups correct. Every test starts from a fresh tree with sort type stNone, so Shape
 * strings show insertion order until a test switches to stText. Two local helpers walk a level
 * linearly, and that walk is the reference every caption look-up is checked against.
 */
#include "core/datatree.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tree_fixture.h"

namespace hv {
namespace {

using test::AddSub;
using test::Entry;
using test::Shape;

// Each test gets its own tree. Shape renders it as captions with children in parentheses, such as
// "A(B1(B2)),B".
class DataTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { tree.SetSortType(stNone); }

  // A child appended whatever its siblings are called, as a data file's
  // reader does for a record without a namesake.
  TTreeNode* AddSubItemEvenIfNamesake(TTreeNode* parent, const std::string& caption) {
    // AppendNode has no namesake check, unlike AddSubItem, which returns nullptr when the parent
    // already has a child with that caption.
    return tree.AppendNode(parent, caption, Entry(caption));
  }

  TDataTree tree;
};

// A main item's Path is "\\". A subitem's Path is its ancestors' captions from the top, each
// followed by a backslash, so MTU under Speed under Network gets "Network\\Speed\\".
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
  // The refusal leaves the unique_ptr unmoved, which the next check relies on.
  EXPECT_EQ(tree.AddSubItem(net, again), nullptr);
  EXPECT_NE(again, nullptr);  // the caller keeps the record
  EXPECT_EQ(Shape(tree), "Network(Speed)");
  // Case matters: another caption.
  EXPECT_NE(AddSub(tree, net, "speed"), nullptr);
}

// Top-level namesakes are accepted. Path and caption look-ups return the first one, and
// FindSiblingByCaption starts its search at the node it is given.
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
  // "A" resolves without its trailing backslash, and a doubled backslash at the end is ignored.
  // Captions must match exactly ("a" finds nothing), and an empty path or a lone backslash gives
  // null.
  const Case cases[] = {
      {"", nullptr},        {"\\", nullptr},  {"A\\", a},         {"A", a},
      {"A\\B\\", b},        {"A\\B\\C\\", c}, {"A\\X\\", nullptr}, {"a\\", nullptr},
      {"A\\B\\\\", b},      {"\\A\\", nullptr},  // a leading "\" makes the whole path one component
      {"A\\\\B\\", nullptr},  // after A the rest begins with a backslash: one component
  };
  for (const Case& k : cases) EXPECT_EQ(tree.FindParentByPath(k.path), k.expected) << k.path;
}

// The renamed node's own Path is its parent's, so it stays "\\". Only the descendants' paths are
// rebuilt, and they carry the caption as it was cut.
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

// MoveItem(node, target) makes node, with its subtree, the last child of target, and rebuilds the
// paths of the whole moved subtree.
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

// OnDeletion fires once for each removed node, children before their parent (C then B), and Count
// drops from 4 to 2. Clear then fires for the two nodes left, A and D.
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

TEST_F(DataTreeTest, TakenNodeComesBackWhereItWasWithItsSubtree) {
  TTreeNode* a = tree.AddMainItem(Entry("A"));
  TTreeNode* b = AddSub(tree, a, "B");
  AddSub(tree, b, "C");
  AddSub(tree, a, "D");
  std::vector<std::string> deleted;
  tree.OnDeletion = [&](TTreeNode* n) { deleted.push_back(n->Caption()); };

  // TakeNode detaches the subtree and hands over ownership without firing OnDeletion. Count leaves
  // the taken nodes out (4 to 2), and caption look-ups no longer see them.
  std::unique_ptr<TTreeNode> taken = tree.TakeNode(b);
  EXPECT_EQ(Shape(tree), "A(D)");
  EXPECT_EQ(tree.Count(), 2u);
  EXPECT_TRUE(deleted.empty());  // nothing was freed
  EXPECT_EQ(tree.FindChildByCaption(a, "B"), nullptr);

  // PutNode inserts at the given index under the parent and returns the node. It restores Count,
  // shifts later siblings' indexes and rebuilds B's path.
  EXPECT_EQ(tree.PutNode(a, 0, std::move(taken)), b);
  EXPECT_EQ(Shape(tree), "A(B(C),D)");
  EXPECT_EQ(tree.Count(), 4u);
  EXPECT_EQ(tree.FindChildByCaption(a, "B"), b);
  EXPECT_EQ(b->Index(), 0u);
  EXPECT_EQ(tree.FindChildByCaption(a, "D")->Index(), 1u);
  EXPECT_EQ(b->Item()->Path.str(), "A\\");

  // Past the end: last.
  tree.PutNode(nullptr, 99, tree.TakeNode(b));
  EXPECT_EQ(Shape(tree), "A(D),B(C)");
}

// Only a permutation of the level's current children is applied. The wrong lists hold a duplicate,
// a grandchild (c), too few nodes, too many nodes and a null, and each is ignored.
TEST_F(DataTreeTest, ReorderChildrenTakesOnlyAnOrderOfTheSameNodes) {
  TTreeNode* a = tree.AddMainItem(Entry("A"));
  TTreeNode* b = tree.AddMainItem(Entry("B"));
  TTreeNode* c = AddSub(tree, a, "C");
  tree.ReorderChildren(nullptr, {b, a});
  EXPECT_EQ(Shape(tree), "B,A(C)");
  EXPECT_EQ(tree.FindChildByCaption(nullptr, "A"), a);
  for (const std::vector<TTreeNode*>& wrong :
       {std::vector<TTreeNode*>{a, a}, {a, c}, {a}, {a, b, c}, {a, nullptr}}) {
    tree.ReorderChildren(nullptr, wrong);
    EXPECT_EQ(Shape(tree), "B,A(C)");
  }
}

// Six levels of 70-character captions would give the deepest node a path of 5 × 71 = 355
// characters. The path is cut to 254, and the cut keeps the beginning.
TEST_F(DataTreeTest, DeepPathIsCutTo254) {
  TTreeNode* node = tree.AddMainItem(Entry(std::string(70, 'a')));
  for (char c = 'b'; c <= 'f'; ++c) node = AddSub(tree, node, std::string(70, c));
  EXPECT_EQ(node->Item()->Path.size(), 254u);
  EXPECT_EQ(node->Item()->Path.str().substr(0, 71), std::string(70, 'a') + "\\");
}

// NextItemVersion returns the data version plus one, as decimal text, and "4" when no data version
// has been set. 99999 + 1 = 100000 is longer than five characters, so it comes back as "10000".
TEST_F(DataTreeTest, NextItemVersionFollowsDataVersion) {
  EXPECT_EQ(tree.NextItemVersion(), "4");
  tree.SetDataVersion("12");
  EXPECT_EQ(tree.NextItemVersion(), "13");
  tree.SetDataVersion("99999");
  EXPECT_EQ(tree.NextItemVersion(), "10000");  // 100000 cut to 5 characters
  tree.SetDataVersion("2a");
  std::string error;
  // Text that is not an integer gives nullopt, and the message goes to the optional error string.
  EXPECT_EQ(tree.NextItemVersion(&error), std::nullopt);
  EXPECT_EQ(error, "'2a' is not a valid integer value");
}

// Switching to stText sorts every level at once. Under stText a rename re-sorts the renamed node's
// level, but adding does not sort, and SortAll sorts again.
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
  // Deleting the first namesake makes the next one the first match for both look-ups.
  tree.DeleteNode(x1);
  EXPECT_EQ(tree.FindChildByCaption(nullptr, "x"), x2);
  EXPECT_EQ(tree.FindSiblingByCaption("x", tree.First()), x2);
}

// The first child of that caption by walking the level: what every look-up
// must answer, however large the level.
TTreeNode* FirstByWalking(const TDataTree& tree, TTreeNode* parent, const std::string& caption) {
  for (std::size_t i = 0; i < tree.ChildCountOf(parent); ++i)
    if (tree.ChildOf(parent, i)->Caption() == caption) return tree.ChildOf(parent, i);
  return nullptr;
}

// Checks both look-ups against the walk for each caption, including captions that are absent.
// FindSiblingByCaption starts from the level's first child, which an empty level does not have.
void ExpectFirstMatches(const TDataTree& tree, TTreeNode* parent, const std::vector<std::string>& captions) {
  for (const std::string& caption : captions) {
    TTreeNode* first = FirstByWalking(tree, parent, caption);
    ASSERT_EQ(tree.FindChildByCaption(parent, caption), first) << caption;
    if (tree.ChildCountOf(parent)) {
      ASSERT_EQ(tree.FindSiblingByCaption(caption, tree.ChildOf(parent, 0)), first) << caption;
    }
  }
}

// Each level gets 600 nodes, and the two levels share one list of captions to check, which keeps
// growing.
TEST_F(DataTreeTest, LargeLevelsKeepFirstMatchThroughEveryChange) {
  // A top level and a nested level, each grown past any walking limit with
  // namesakes all along, then reordered, renamed, moved into and cut down.
  TTreeNode* holder = tree.AddMainItem(Entry("holder"));
  std::vector<std::string> captions = {"holder", "missing", "Dup", "dup", "DUP"};
  for (TTreeNode* level : {static_cast<TTreeNode*>(nullptr), holder}) {
    SCOPED_TRACE(level ? "nested level" : "top level");
    std::vector<TTreeNode*> dups;
    for (int i = 0; i < 600; ++i) {
      // Every seventh node, from i = 3 on, is "Dup". The rest are unique and count down from
      // "n599" at i = 0 to "n0" at i = 599.
      const std::string caption = i % 7 == 3 ? "Dup" : "n" + std::to_string(599 - i);
      if (i < 20) captions.push_back(caption);
      // At the top level AddMainItem accepts namesakes. The nested level needs the unchecked
      // append, because AddSubItem would refuse the second "Dup".
      TTreeNode* node = level ? AddSubItemEvenIfNamesake(level, caption) : tree.AddMainItem(Entry(caption));
      if (caption == "Dup") dups.push_back(node);
      if (i % 50 == 0) ExpectFirstMatches(tree, level, captions);  // while it grows
    }
    captions.push_back("n0");
    captions.push_back("n599");
    ExpectFirstMatches(tree, level, captions);
    EXPECT_EQ(tree.FindChildByCaption(level, "Dup"), dups.front());

    struct Step {
      const char* what;
      std::function<void()> change;
    };
    const Step steps[] = {
        {"sort (stable among namesakes)", [&] { tree.SortChildren(level); }},
        {"rename the first namesake away", [&] { tree.RenameItem(FirstByWalking(tree, level, "Dup"), "zz"); }},
        {"rename another node to the namesakes' caption",
         [&] { tree.RenameItem(FirstByWalking(tree, level, "n5"), "Dup"); }},
        {"delete the first namesake", [&] { tree.DeleteNode(FirstByWalking(tree, level, "Dup")); }},
        {"move the first namesake away and, below the top, back in at the end",
         [&] {
           // Putting Count in the caption gives each run of this step its own new top-level node.
           TTreeNode* away = tree.AddMainItem(Entry("other " + std::to_string(tree.Count())));
           TTreeNode* moved = FirstByWalking(tree, level, "Dup");
           tree.MoveItem(moved, away);
           // Nothing can be moved back onto the top level, so at the top level the moved node
           // stays under "away".
           if (level) tree.MoveItem(moved, level);
         }},
        {"append after the reorders", [&] {
           if (level) AddSubItemEvenIfNamesake(level, "late");
           else tree.AddMainItem(Entry("late"));
         }},
    };
    captions.insert(captions.end(), {"zz", "late", "other", "n5"});
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.change();
      ExpectFirstMatches(tree, level, captions);
    }
  }
  // A Path through the large nested level finds the first of its namesakes.
  TTreeNode* first = FirstByWalking(tree, holder, "Dup");
  ASSERT_NE(first, nullptr);
  // The path look-up goes through the large nested level and must pick its first "Dup".
  EXPECT_EQ(tree.FindParentByPath("holder\\Dup\\"), first);
}

// AppendRecordUnlessNamesake returns nullptr after appending, and it returns the existing child
// when that caption is already there. The test checks that this still holds after the level is
// changed by other calls, and whether "d" was appended shows in the sorted shape.
TEST_F(DataTreeTest, ReadOrderOfALevelFollowsEveryOtherChange) {
  // A level filled by reading in sort order, then changed some other way,
  // then read into again: a namesake made by the change is found, and
  // sorting puts everything in order.
  auto texts = [](const std::string& theme) {
    // The records stay alive across cases because the vector is static.
    static std::vector<std::unique_ptr<TRegItem>> kept;  // the views below stay valid
    kept.push_back(Entry(theme));
    return kept.back()->Texts();
  };
  struct Case {
    const char* what;
    std::function<void(TDataTree&, TTreeNode*)> change;  // under the given level (null: top level)
    std::string shape;                                   // after reading "d" and sorting
  };
  const Case cases[] = {
      {"an appended namesake", [](TDataTree& t, TTreeNode* at) { t.AppendNode(at, "d", Entry("d")); }, "a,c,d"},
      {"an appended caption out of order",
       [](TDataTree& t, TTreeNode* at) { t.AppendNode(at, "b", Entry("b")); }, "a,b,c,d"},
      {"a rename to the namesake",
       [](TDataTree& t, TTreeNode* at) { t.RenameItem(t.FindChildByCaption(at, "a"), "d"); }, "c,d"},
      {"a namesake moved in",
       [](TDataTree& t, TTreeNode* at) {
         if (!at) {
           t.AppendNode(at, "d", Entry("d"));  // nothing moves onto the top level
           return;
         }
         // A new top-level node holds a "d", and moving it onto "at" makes it the last child
         // there.
         TTreeNode* other = t.AddMainItem(Entry("other"));
         t.MoveItem(t.AppendNode(other, "d", Entry("d")), at);
       },
       "a,c,d"},
      {"the last deleted", [](TDataTree& t, TTreeNode* at) { t.DeleteNode(t.FindChildByCaption(at, "c")); }, "a,d"},
  };
  for (const bool nested : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (nested ? ", nested level" : ", top level"));
      TDataTree t;
      t.SetSortType(stNone);
      TTreeNode* at = nullptr;
      if (nested) {
        // The nested level is a top-level node named "level", filled by the same reader call.
        ASSERT_EQ(t.AppendRecordUnlessNamesake(nullptr, texts("level"), 0), nullptr);
        at = t.FindChildByCaption(nullptr, "level");
      }
      for (const char* theme : {"a", "c"}) ASSERT_EQ(t.AppendRecordUnlessNamesake(at, texts(theme), 0), nullptr);
      c.change(t, at);
      TTreeNode* namesake = t.FindChildByCaption(at, "d");
      EXPECT_EQ(t.AppendRecordUnlessNamesake(at, texts("d"), 0), namesake);
      t.SetSortType(stText);
      // Shape with a node renders only that node's children, and stText has just sorted them.
      EXPECT_EQ(Shape(t, at), c.shape);
    }
  }
}

}  // namespace
}  // namespace hv
