#pragma once
// TTreeHistory: undo and redo of the data tree's edits (add, change, delete,
// rename, move, sort) on a QUndoStack, and the tree's Modified flag kept in
// step with it: taking edits back to the state last saved clears Modified.
//
// Commands hold the nodes themselves. A node taken out of the tree (deleted,
// or an addition taken back) lives on in its command with its subtree, so
// every node an older command names is still there when it is undone. A
// tree that is cleared or replaced (loading a file) must Reset the history
// first, since its commands name nodes that are about to go.
#include <QUndoStack>

#include <functional>
#include <string>
#include <string_view>

#include "core/datatree.h"
#include "core/regitem.h"

namespace hv {

class TTreeHistory {
 public:
  explicit TTreeHistory(TDataTree& tree);
  ~TTreeHistory();
  TTreeHistory(const TTreeHistory&) = delete;
  TTreeHistory& operator=(const TTreeHistory&) = delete;

  QUndoStack& Stack() { return stack_; }

  // Edits the window has just made, recorded so that they can be undone.
  void Added(TTreeNode* node);
  void Changed(TTreeNode* node, const TRegItem& before);

  // Edits made here, undoably.
  void Delete(TTreeNode* node);
  // False when the caption stays as it is (nothing to record).
  bool Rename(TTreeNode* node, std::string_view caption);
  void Move(TTreeNode* node, TTreeNode* target);
  // Sorts every level and keeps the tree sorted; recorded only when an order changed.
  void SortAll();

  // The tree as it stands is in the data file. Only this clears Modified:
  // a flag cleared behind the history's back is set again at its next step.
  void Saved();
  // A new tree: nothing to undo, nothing unsaved.
  void Reset();

  // Looks at the tree again after a change made around the history (a
  // combined file, imported policies, marked entries): Modified stays set
  // until the next save, whatever is undone.
  void Update() { Refresh(); }

  // Called with the new value whenever the tree's Modified flag may have changed.
  std::function<void(bool)> OnModifiedChanged;

 private:
  void Push(QUndoCommand* command);
  // Modified follows the stack, and stays set after a change the history
  // did not make until the next save.
  void Refresh();

  TDataTree& tree_;
  QUndoStack stack_;
  bool changedOutside_ = false;
  bool shownModified_ = false;
  bool refreshing_ = false;
};

}  // namespace hv
