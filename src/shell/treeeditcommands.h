#pragma once
// The tree editing commands of "Data tree" and the tree's pop-up menu: add a
// main item or a subitem, change, delete, sort; renaming a node in place and
// moving one by dropping it onto another. The entry editor is the window's;
// it is reached through a callback.
#include <functional>
#include <optional>
#include <string>

#include "shell/commandcontext.h"

namespace hv {

class TDataTreeModel;

class TTreeEditCommands {
 public:
  // Runs the entry editor for a record of that caption and version: the
  // record entered, or none when cancelled.
  using TEntryEditor = std::function<std::optional<TRegItem>(const std::string& theme, const std::string& version)>;

  // model is the tree view's, which keeps the node being edited findable
  // while the editor is open; sorted says whether edits sort the tree.
  TTreeEditCommands(TCommandContext context, TDataTreeModel& model, TEntryEditor editor, std::function<bool()> sorted);

  // A new main item (subItem false) or a subitem of the selected node.
  void Add(bool subItem);
  // The selected entry through the editor.
  void Change();
  // The selected node with its subtree, after a question.
  void Delete();
  void SortAlphabetically();
  void Rename(TTreeNode* node, const std::string& caption);
  // Moves dragged onto target when the rules allow it.
  void Move(TTreeNode* dragged, TTreeNode* target);

 private:
  void Finish();

  TCommandContext c_;
  TDataTreeModel& model_;
  TEntryEditor editor_;
  std::function<bool()> sorted_;
};

}  // namespace hv
