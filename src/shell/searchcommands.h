#pragma once
// The find commands of "Actions": find a category, a key or a parameter,
// then find-next from the find dialog. TTreeSearch walks the tree; this
// selects what it found or says what was not found. The window owns the
// dialog and reports every node that leaves the tree.
#include "core/treesearch.h"
#include "shell/commandcontext.h"

namespace hv {

class TSearchCommands {
 public:
  explicit TSearchCommands(TCommandContext context) : c_(std::move(context)), search_(c_.Tree) {}

  // A find command: false when there is nothing to search (the dialog then
  // stays closed). The next press starts at the node selected now.
  bool CanStart() const { return !c_.Tree.Empty(); }
  void Start(TSearchMode mode) { search_.Start(mode, c_.Window.Selected()); }
  // One press of find-next with the dialog's options.
  void FindNext(const TFindOptions& options);
  // The dialog was closed.
  void Close() { search_.Close(); }

  void NodeRemoving(const TTreeNode* node) { search_.NodeRemoving(node); }
  void TreeReset() { search_.TreeReset(); }

 private:
  TCommandContext c_;
  TTreeSearch search_;
};

}  // namespace hv
