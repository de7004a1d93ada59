/*
 * Implements node search. SearchNeedle and SearchField cut and case-fold both sides alike, and
 * SearchMatches compares them. TTreeSearch walks from current_ in pre-order either way, moving
 * current_ past each node it checks, so the next press resumes after a match. NodeRemoving and
 * TreeReset drop current_ and set followSelection_, which makes the next FindNext start from the
 * selection instead.
 */
#include "core/treesearch.h"

#include "platform/codepage.h"

namespace hv {

namespace {

std::string_view Cut(std::string_view text) { return text.substr(0, kSearchTextLength); }

std::string CaseFolded(std::string_view text, bool matchCase) {
  return matchCase ? std::string(text) : AnsiUpperCase(text);
}

}  // namespace

std::string SearchNeedle(std::string_view text, bool matchCase) { return CaseFolded(Cut(text), matchCase); }

std::string SearchField(const TTreeNode& node, TSearchMode mode, bool matchCase) {
  const TRegItem* item = node.Item();
  std::string_view field;
  switch (mode) {
    case TSearchMode::Category:
      field = node.Caption();
      break;
    case TSearchMode::Key:
      // Only the first 50 of the key's 150 characters take part.
      if (item) field = item->Key.view();
      break;
    case TSearchMode::Parameter:
      if (item) field = item->Parameter.view();
      break;
  }
  return CaseFolded(Cut(field), matchCase);
}

bool SearchMatches(std::string_view field, std::string_view needle, bool wholeWord) {
  return wholeWord ? field == needle : field.find(needle) != std::string_view::npos;
}

TTreeNode* PreviousInPreOrder(const TDataTree& tree, const TTreeNode* node) {
  if (!node) return nullptr;
  TTreeNode* parent = node->Parent();
  // A first child's predecessor is its parent; for the first top-level node the parent is null,
  // which ends an upward walk.
  if (node->Index() == 0) return parent;
  TTreeNode* previous = tree.ChildOf(parent, node->Index() - 1);
  while (previous->ChildCount()) previous = previous->Child(previous->ChildCount() - 1);
  return previous;
}

void TTreeSearch::Start(TSearchMode mode, TTreeNode* selected) {
  mode_ = mode;
  current_ = selected;
  followSelection_ = false;
}

void TTreeSearch::Close() {
  current_ = nullptr;
  followSelection_ = false;
}

TTreeSearch::TResult TTreeSearch::FindNext(const TFindOptions& options, TTreeNode* selected) {
  if (followSelection_) {
    current_ = selected;
    followSelection_ = false;
  }
  TResult result;
  result.needle = SearchNeedle(options.text, options.matchCase);
  while (current_) {
    TTreeNode* node = current_;
    // current_ moves on before the test, so a match found here is not tested again on the next
    // press.
    current_ = options.down ? tree_.NextInPreOrder(node) : PreviousInPreOrder(tree_, node);
    if (SearchMatches(SearchField(*node, mode_, options.matchCase), result.needle, options.wholeWord)) {
      result.found = node;
      return result;
    }
  }
  // The next press checks the selection again, so it finds the last match once more.
  current_ = selected;
  return result;
}

void TTreeSearch::NodeRemoving(const TTreeNode* node) {
  if (!current_ || !node) return;
  // A removed ancestor takes current_ with it just as removing current_ itself does.
  if (current_ == node || node->IsAncestorOf(current_)) {
    current_ = nullptr;
    followSelection_ = true;
  }
}

void TTreeSearch::TreeReset() {
  if (!current_) return;
  current_ = nullptr;
  followSelection_ = true;
}

}  // namespace hv
