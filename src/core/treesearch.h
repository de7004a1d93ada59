#pragma once
// Finding nodes of the data tree by caption, key or parameter, one match at
// a time, downwards or upwards in display order. The find dialog's window
// code only feeds this the dialog's options and the tree's selection.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/datatree.h"

namespace hv {

// What a search compares: the entry's parameter, its key or the caption.
enum class TSearchMode { Parameter, Key, Category };

struct TFindOptions {
  std::string text;  // the search text as typed (ANSI)
  bool down = true;
  bool wholeWord = false;  // the whole field must equal the text
  bool matchCase = false;
};

// Texts are compared on their first 50 characters only.
inline constexpr std::size_t kSearchTextLength = 50;

// The text a search looks for: cut to 50 characters, upper-cased by the
// locale unless the letter case must match.
std::string SearchNeedle(std::string_view text, bool matchCase);
// The text of node that mode compares, cut to 50 characters and upper-cased
// like the needle. A node without a record has empty key and parameter.
std::string SearchField(const TTreeNode& node, TSearchMode mode, bool matchCase);
// With wholeWord the field must equal the needle; otherwise the needle must
// occur in it (an empty needle occurs in every field).
bool SearchMatches(std::string_view field, std::string_view needle, bool wholeWord);

// The node before node in display order (the exact reverse of
// TDataTree::NextInPreOrder): the last descendant of the previous sibling,
// else the parent; null before the first node.
TTreeNode* PreviousInPreOrder(const TDataTree& tree, const TTreeNode* node);

// The search state kept between presses of find-next while the dialog is
// open. It never holds a node that has left the tree: the owner reports
// every removal (NodeRemoving) and every wholesale change (TreeReset).
class TTreeSearch {
 public:
  explicit TTreeSearch(const TDataTree& tree) : tree_(tree) {}

  // A find command: the mode is set and the next press starts at the node
  // selected now (none: the first press reports that nothing was found).
  void Start(TSearchMode mode, TTreeNode* selected);
  // The dialog was closed.
  void Close();

  struct TResult {
    TTreeNode* found = nullptr;  // null: the walk ran off the end of the tree
    std::string needle;          // the text compared, as the not-found report shows it
  };
  // One press of find-next. From the current node, walks in the chosen
  // direction to the first match and continues after it next time. When the
  // walk runs off the end, the next press starts at selected (checking it
  // first) instead; the search never wraps around.
  TResult FindNext(const TFindOptions& options, TTreeNode* selected);

  // node and its subtree are about to leave the tree. A current node among
  // them is given up; the next press then starts at the selected node.
  void NodeRemoving(const TTreeNode* node);
  // Any node may have gone (the tree was cleared or rebuilt).
  void TreeReset();

  TSearchMode Mode() const { return mode_; }
  TTreeNode* Current() const { return current_; }

 private:
  const TDataTree& tree_;
  TSearchMode mode_ = TSearchMode::Category;
  TTreeNode* current_ = nullptr;
  bool followSelection_ = false;  // the current node was removed
};

}  // namespace hv
