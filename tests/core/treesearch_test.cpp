// Finding nodes by caption, key and parameter: what matches, the order of
// the walk in both directions, where the next press starts, and removals.
#include "core/treesearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace hv {
namespace {

std::unique_ptr<TRegItem> Record(const std::string& theme, const std::string& key = "",
                                 const std::string& parameter = "") {
  auto item = std::make_unique<TRegItem>();
  item->Theme = theme;
  item->Path = "\\";
  if (!key.empty()) {
    item->RootKey = "HKEY_CURRENT_USER";
    item->Key = key;
    item->Parameter = parameter;
    item->Kind = rvkString;
  }
  return item;
}

TTreeNode* Add(TDataTree& tree, TTreeNode* parent, const std::string& theme, const std::string& key = "",
               const std::string& parameter = "") {
  auto item = Record(theme, key, parameter);
  return parent ? tree.AddSubItem(parent, item) : tree.AddMainItem(std::move(item));
}

class TreeSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("HIVETRIMMER_CODEPAGE"); }

  // Captions of every match, pressing find-next until nothing more is found.
  std::vector<std::string> AllFound(const TFindOptions& options, TTreeNode* selected) {
    std::vector<std::string> out;
    for (int guard = 0; guard < 100; ++guard) {
      const TTreeSearch::TResult r = search.FindNext(options, selected);
      if (!r.found) return out;
      out.push_back(r.found->Caption());
    }
    ADD_FAILURE() << "the search does not end";
    return out;
  }

  TDataTree tree;
  TTreeSearch search{tree};
};

struct MatchCase {
  const char* name;
  TSearchMode mode;
  std::string caption, key, parameter;  // empty key: a category
  std::string text;
  bool wholeWord, matchCase, expected;
};

TEST_F(TreeSearchTest, WhatMatches) {
  const std::string fifty(50, 'K');
  const std::vector<MatchCase> cases = {
      {"letter case ignored", TSearchMode::Parameter, "E", "Software\\X", "NoDisplay", "nodisplay", false, false, true},
      {"letter case must match",
        TSearchMode::Parameter, "E", "Software\\X", "NoDisplay", "nodisplay", false, true, false},
      {"case kept and part found",
        TSearchMode::Parameter, "E", "Software\\X", "NoDisplay", "Display", false, true, true},
      {"whole field only", TSearchMode::Category, "Network", "", "", "Net", true, false, false},
      {"part of the caption", TSearchMode::Category, "Network", "", "", "Net", false, false, true},
      {"whole field, any case", TSearchMode::Category, "Network", "", "", "nETWORK", true, false, true},
      {"whole means the field, not a word",
        TSearchMode::Category, "Dial Up Network", "", "", "Network", true, false, false},
      {"key beyond the 50th character", TSearchMode::Key, "E", fifty + "\\Beyond", "", "Beyond", false, false, false},
      {"key ending at the 50th character",
        TSearchMode::Key, "E", fifty.substr(6) + "Beyond", "", "BEYOND", false, false, true},
      {"key cut inside the text", TSearchMode::Key, "E", fifty.substr(3) + "Beyond", "", "Beyond", false, false, false},
      {"caption beyond the 50th character", TSearchMode::Category, fifty + "Tail", "", "", "Tail", false, false, false},
      {"search text cut to 50 too", TSearchMode::Category, fifty + "Tail", "", "", fifty + "Other", true, false, true},
      {"locale upper case", TSearchMode::Parameter, "E", "Software\\X", "\xC4nderung", "\xE4NDER", false, false, true},
      {"locale case must match",
        TSearchMode::Parameter, "E", "Software\\X", "\xC4nderung", "\xE4nder", false, true, false},
      {"a category has no key", TSearchMode::Key, "Software", "", "", "Soft", false, false, false},
      {"a category has no parameter", TSearchMode::Parameter, "Software", "", "", "Soft", false, false, false},
      {"the key search ignores the caption",
        TSearchMode::Key, "Speed", "Software\\X", "P", "Speed", false, false, false},
  };
  for (const MatchCase& c : cases) {
    TDataTree one;
    TTreeNode* node = Add(one, nullptr, c.caption, c.key, c.parameter);
    const bool matched = SearchMatches(SearchField(*node, c.mode, c.matchCase), SearchNeedle(c.text, c.matchCase),
                                       c.wholeWord);
    EXPECT_EQ(matched, c.expected) << c.name;

    // The same through the walk.
    TTreeSearch walk(one);
    walk.Start(c.mode, node);
    TFindOptions options{c.text, true, c.wholeWord, c.matchCase};
    EXPECT_EQ(walk.FindNext(options, node).found == node, c.expected) << c.name;
  }
}

TEST_F(TreeSearchTest, WalksInDisplayOrderBothWays) {
  // A(B(C),D),E
  TTreeNode* a = Add(tree, nullptr, "xA");
  TTreeNode* b = Add(tree, a, "xB");
  Add(tree, b, "xC");
  Add(tree, a, "xD");
  TTreeNode* e = Add(tree, nullptr, "xE");

  search.Start(TSearchMode::Category, a);
  EXPECT_EQ(AllFound({"x", true, false, false}, a), (std::vector<std::string>{"xA", "xB", "xC", "xD", "xE"}));

  // Upwards from below, a node's descendants come before the node itself.
  search.Start(TSearchMode::Category, e);
  EXPECT_EQ(AllFound({"x", false, false, false}, e), (std::vector<std::string>{"xE", "xD", "xC", "xB", "xA"}));

  // Previous is the exact reverse of next for every node.
  for (TTreeNode* n = tree.First(); n; n = tree.NextInPreOrder(n))
    if (TTreeNode* next = tree.NextInPreOrder(n)) {
      EXPECT_EQ(PreviousInPreOrder(tree, next), n) << n->Caption();
    }
  EXPECT_EQ(PreviousInPreOrder(tree, tree.First()), nullptr);
}

TEST_F(TreeSearchTest, NextPressContinuesAfterTheMatchAndNeverWraps) {
  TTreeNode* net = Add(tree, nullptr, "Net");
  Add(tree, net, "Speed", "Software\\Net", "Speed");
  TTreeNode* window = Add(tree, net, "Window", "Software\\Net", "NetWindow");
  TTreeNode* last = Add(tree, nullptr, "Zone", "Software\\Zone", "Zone");
  const TFindOptions options{"net", true, false, false};

  // The selected node is checked first and found again at once.
  search.Start(TSearchMode::Category, net);
  EXPECT_EQ(search.FindNext(options, net).found, net);
  // The category search compares captions: Window and Zone do not match.
  TTreeSearch::TResult r = search.FindNext(options, net);
  EXPECT_EQ(r.found, nullptr);
  EXPECT_EQ(r.needle, "NET");  // the compared text, upper-cased
  // After the report the walk starts at the selection, so the last match comes again.
  EXPECT_EQ(search.FindNext(options, net).found, net);

  // Searching upwards from the last node does not wrap to the end either.
  search.Start(TSearchMode::Parameter, last);
  EXPECT_EQ(search.FindNext({"net", false, false, false}, last).found, window);
  EXPECT_EQ(search.FindNext({"net", false, false, false}, window).found, nullptr);
  EXPECT_EQ(search.Current(), window);

  // The letter case kept: the report shows the text as typed.
  EXPECT_EQ(search.FindNext({"net", false, false, true}, window).needle, "net");
}

TEST_F(TreeSearchTest, NoSelectionReportsFirstThenStartsAtTheSelection) {
  TTreeNode* first = Add(tree, nullptr, "Alpha");
  TTreeNode* second = Add(tree, nullptr, "Beta");
  const TFindOptions options{"a", true, false, false};
  search.Start(TSearchMode::Category, nullptr);
  EXPECT_EQ(search.FindNext(options, second).found, nullptr);
  EXPECT_EQ(search.FindNext(options, second).found, second);

  // Another command restarts at the node then selected, in its own mode.
  search.Start(TSearchMode::Key, first);
  EXPECT_EQ(search.Mode(), TSearchMode::Key);
  EXPECT_EQ(search.FindNext(options, first).found, nullptr);  // categories have no key

  search.Close();
  EXPECT_EQ(search.Current(), nullptr);
}

TEST_F(TreeSearchTest, RemovedCurrentNodeGivesWayToTheSelection) {
  TTreeNode* a = Add(tree, nullptr, "xA");
  TTreeNode* b = Add(tree, a, "xB");
  TTreeNode* c = Add(tree, b, "xC");
  TTreeNode* d = Add(tree, nullptr, "xD");
  const TFindOptions options{"x", true, false, false};

  auto remove = [&](TTreeNode* node) {
    search.NodeRemoving(node);
    tree.DeleteNode(node);
  };

  // Another part of the tree goes: the walk goes on where it was.
  search.Start(TSearchMode::Category, c);
  ASSERT_EQ(search.FindNext(options, c).found, c);
  ASSERT_EQ(search.Current(), d);
  search.Start(TSearchMode::Category, a);
  ASSERT_EQ(search.FindNext(options, a).found, a);
  ASSERT_EQ(search.Current(), b);
  remove(d);
  EXPECT_EQ(search.Current(), b);

  // The current node's parent goes with the current node: the next press
  // starts at the selection instead.
  remove(b);
  EXPECT_EQ(search.Current(), nullptr);
  EXPECT_EQ(search.FindNext(options, a).found, a);

  // A rebuilt tree: the same.
  Add(tree, nullptr, "xE");
  search.Start(TSearchMode::Category, a);
  ASSERT_EQ(search.FindNext(options, a).found, a);
  search.TreeReset();
  tree.Clear();
  TTreeNode* f = Add(tree, nullptr, "xF");
  EXPECT_EQ(search.FindNext(options, f).found, f);
}

}  // namespace
}  // namespace hv
