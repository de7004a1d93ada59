#include "shell/treeeditcommands.h"

#include <QPersistentModelIndex>

#include "shell/treeedit_rules.h"
#include "shell/treehistory.h"
#include "shell/treemodel.h"

namespace hv {

TTreeEditCommands::TTreeEditCommands(TCommandContext context, TDataTreeModel& model, TEntryEditor editor,
                                     std::function<bool()> sorted)
    : c_(std::move(context)), model_(model), editor_(std::move(editor)), sorted_(std::move(sorted)) {}

void TTreeEditCommands::Finish() {
  if (sorted_()) c_.Tree.SortAll();
  c_.Window.ShowStatusCount();
  c_.Window.ShowSelected();
}

void TTreeEditCommands::Add(bool subItem) {
  TTreeNode* parent = nullptr;
  if (subItem) {
    parent = c_.Window.Selected();
    if (!parent) return;
  }
  std::string error;
  const std::optional<std::string> version = c_.Tree.NextItemVersion(&error);
  if (!version) {
    c_.Dialogs.ShowError(error);
    return;
  }

  const QPersistentModelIndex parentIndex(model_.IndexOf(parent));
  std::optional<TRegItem> record = editor_("", *version);
  if (!record) return;
  if (subItem) {
    // The parent is looked up again: nothing may have taken it while the editor was open.
    parent = model_.Node(parentIndex);
    if (!parent) return;
  }

  if (TTreeNode* duplicate = FindDuplicateEntry(c_.Tree, *record)) {
    if (!c_.Dialogs.Confirm(DuplicateEntryQuestion(c_.MessageText, *record))) {
      c_.Window.SelectNode(duplicate);
      c_.Window.FocusTree();
      return;
    }
  }

  auto owned = std::make_unique<TRegItem>(std::move(*record));
  TTreeNode* added = nullptr;
  if (subItem) {
    const std::string theme = owned->Theme.str();
    added = c_.Tree.AddSubItem(parent, owned);
    if (!added) {
      c_.Dialogs.ShowError(SubItemRefusal(c_.MessageText, theme));
      return;
    }
  } else {
    added = c_.Tree.AddMainItem(std::move(owned));
  }
  c_.History.Added(added);
  Finish();
}

void TTreeEditCommands::Change() {
  TTreeNode* node = c_.Window.Selected();
  if (!node || !node->Item()) return;
  const QPersistentModelIndex nodeIndex(model_.IndexOf(node));
  const std::optional<TRegItem> record = editor_(node->Item()->Theme.str(), node->Item()->Version.str());
  if (!record) return;
  node = model_.Node(nodeIndex);
  if (!node || !node->Item()) return;

  const TRegItem before = *node->Item();
  c_.Tree.RenameItem(node, record->Theme.str());
  // The record keeps its own Path and Version.
  node->Item()->AssignEntryFields(*record);
  c_.History.Changed(node, before);
  Finish();
}

void TTreeEditCommands::Delete() {
  TTreeNode* node = c_.Window.Selected();
  if (!node) return;
  // A careless Enter keeps the node.
  if (!c_.Dialogs.Confirm(DeleteQuestion(c_.MessageText, node->Caption()), TMsgButtons::YesNoDefaultNo)) return;
  TTreeNode* parent = node->Parent();
  c_.History.Delete(node);
  c_.Window.ShowStatusCount();
  // The view moves the selection to a neighbour; with none left at that
  // level the parent takes it.
  if (!c_.Window.Selected() && parent) c_.Window.SelectNode(parent);
  else c_.Window.ShowSelected();
}

void TTreeEditCommands::SortAlphabetically() {
  TBusyScope splash(c_.Window.Splash(), kMsgSorting);
  c_.History.SortAll();
}

void TTreeEditCommands::Rename(TTreeNode* node, const std::string& caption) {
  // The caption is cut as the record's Theme is, so that the two and the
  // paths built from them agree.
  if (node) c_.History.Rename(node, caption);
}

void TTreeEditCommands::Move(TTreeNode* dragged, TTreeNode* target) {
  if (!CanMoveOnto(dragged, target)) return;
  c_.History.Move(dragged, target);
}

}  // namespace hv
