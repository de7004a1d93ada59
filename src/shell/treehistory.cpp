#include "shell/treehistory.h"

#include <QUndoCommand>

#include <memory>
#include <utility>
#include <vector>

namespace hv {

namespace {

// Where a node stands: its parent (null: top level) and its place there.
struct TPlace {
  TTreeNode* parent = nullptr;
  std::size_t index = 0;
  static TPlace Of(const TTreeNode* node) { return {node->Parent(), node->Index()}; }
};

// A command for an edit already made: the stack's first redo does nothing.
class TRecordedCommand : public QUndoCommand {
 public:
  void redo() final {
    if (done_) Redo();
    done_ = true;
  }

 protected:
  virtual void Redo() = 0;

 private:
  bool done_ = false;
};

class TAddCommand : public TRecordedCommand {
 public:
  TAddCommand(TDataTree& tree, TTreeNode* node) : tree_(tree), node_(node) {}
  void undo() override {
    place_ = TPlace::Of(node_);
    taken_ = tree_.TakeNode(node_);
  }

 protected:
  void Redo() override { tree_.PutNode(place_.parent, place_.index, std::move(taken_)); }

 private:
  TDataTree& tree_;
  TTreeNode* node_;
  TPlace place_;
  std::unique_ptr<TTreeNode> taken_;
};

// The entry editor's change of a record, its Theme (and so the caption) included.
class TChangeCommand : public TRecordedCommand {
 public:
  TChangeCommand(TDataTree& tree, TTreeNode* node, const TRegItem& before)
      : tree_(tree), node_(node), before_(before), after_(*node->Item()) {}
  void undo() override { Apply(before_); }

 protected:
  void Redo() override { Apply(after_); }

 private:
  void Apply(const TRegItem& record) {
    tree_.RenameItem(node_, record.Theme.str());
    node_->Item()->AssignEntryFields(record);
  }

  TDataTree& tree_;
  TTreeNode* node_;
  TRegItem before_;
  TRegItem after_;
};

class TDeleteCommand : public QUndoCommand {
 public:
  TDeleteCommand(TDataTree& tree, TTreeNode* node) : tree_(tree), node_(node) {}
  void redo() override {
    place_ = TPlace::Of(node_);
    taken_ = tree_.TakeNode(node_);
  }
  void undo() override { tree_.PutNode(place_.parent, place_.index, std::move(taken_)); }

 private:
  TDataTree& tree_;
  TTreeNode* node_;
  TPlace place_;
  std::unique_ptr<TTreeNode> taken_;
};

class TRenameCommand : public QUndoCommand {
 public:
  TRenameCommand(TDataTree& tree, TTreeNode* node, std::string before, std::string after)
      : tree_(tree), node_(node), before_(std::move(before)), after_(std::move(after)) {}
  void redo() override { tree_.RenameItem(node_, after_); }
  void undo() override { tree_.RenameItem(node_, before_); }

 private:
  TDataTree& tree_;
  TTreeNode* node_;
  std::string before_;
  std::string after_;
};

class TMoveCommand : public QUndoCommand {
 public:
  TMoveCommand(TDataTree& tree, TTreeNode* node, TTreeNode* target) : tree_(tree), node_(node), target_(target) {}
  void redo() override {
    from_ = TPlace::Of(node_);
    if (node_->Item()) path_ = node_->Item()->Path.str();
    tree_.MoveItem(node_, target_);
  }
  void undo() override {
    tree_.PutNode(from_.parent, from_.index, tree_.TakeNode(node_));
    // The paths below the node become what they were before the move.
    if (TRegItem* item = node_->Item()) {
      item->Path = path_;
      tree_.UpdateChildPaths(node_, TDataTree::ChildPathPrefix(*item));
    }
  }

 private:
  TDataTree& tree_;
  TTreeNode* node_;
  TTreeNode* target_;
  TPlace from_;
  std::string path_;
};

class TSortCommand : public QUndoCommand {
 public:
  explicit TSortCommand(TDataTree& tree) : tree_(tree) {}
  void redo() override {
    sortBefore_ = tree_.SortType();
    const std::vector<TLevel> before = Levels();
    tree_.SetSortType(stText);
    // A tree already in order gives nothing to undo.
    if (first_) setObsolete(before == Levels());
    first_ = false;
    levels_ = before;
  }
  void undo() override {
    if (sortBefore_ != stText) tree_.SetSortType(sortBefore_);
    for (const TLevel& level : levels_) tree_.ReorderChildren(level.parent, level.order);
  }

 private:
  struct TLevel {
    TTreeNode* parent;
    std::vector<TTreeNode*> order;
    bool operator==(const TLevel&) const = default;
  };
  // Every level that sorting can change: the top level and each node with
  // more than one child.
  std::vector<TLevel> Levels() const {
    std::vector<TLevel> levels;
    auto add = [&](TTreeNode* parent) {
      TLevel level{parent, {}};
      const std::size_t count = tree_.ChildCountOf(parent);
      level.order.reserve(count);
      for (std::size_t i = 0; i < count; ++i) level.order.push_back(tree_.ChildOf(parent, i));
      levels.push_back(std::move(level));
    };
    if (tree_.TopLevelCount() > 1) add(nullptr);
    for (TTreeNode* node = tree_.First(); node; node = tree_.NextInPreOrder(node))
      if (node->ChildCount() > 1) add(node);
    return levels;
  }

  TDataTree& tree_;
  TSortType sortBefore_ = stNone;
  std::vector<TLevel> levels_;
  bool first_ = true;
};

}  // namespace

TTreeHistory::TTreeHistory(TDataTree& tree) : tree_(tree), shownModified_(tree.Modified) {
  QObject::connect(&stack_, &QUndoStack::indexChanged, &stack_, [this] { Refresh(); });
  QObject::connect(&stack_, &QUndoStack::cleanChanged, &stack_, [this] { Refresh(); });
}

TTreeHistory::~TTreeHistory() {
  // The stack's commands go with it; nobody is told of that.
  QObject::disconnect(&stack_, nullptr, nullptr, nullptr);
  OnModifiedChanged = nullptr;
}

void TTreeHistory::Push(QUndoCommand* command) {
  Refresh();  // takes in any change made around the history first
  stack_.push(command);
  Refresh();
}

void TTreeHistory::Added(TTreeNode* node) { Push(new TAddCommand(tree_, node)); }

void TTreeHistory::Changed(TTreeNode* node, const TRegItem& before) { Push(new TChangeCommand(tree_, node, before)); }

void TTreeHistory::Delete(TTreeNode* node) { Push(new TDeleteCommand(tree_, node)); }

bool TTreeHistory::Rename(TTreeNode* node, std::string_view caption) {
  std::string before = node->Caption();
  // What the caption would become, cut as the tree cuts it (a Theme's length).
  const std::string after(caption.substr(0, decltype(TRegItem::Theme)::kCapacity));
  if (after == before) return false;
  Push(new TRenameCommand(tree_, node, std::move(before), std::string(caption)));
  return true;
}

void TTreeHistory::Move(TTreeNode* node, TTreeNode* target) { Push(new TMoveCommand(tree_, node, target)); }

void TTreeHistory::SortAll() { Push(new TSortCommand(tree_)); }

void TTreeHistory::Saved() {
  changedOutside_ = false;
  tree_.Modified = false;
  shownModified_ = false;
  stack_.setClean();
  Refresh();
}

void TTreeHistory::Reset() {
  changedOutside_ = false;
  stack_.clear();
  tree_.Modified = false;
  shownModified_ = false;
  Refresh();
}

void TTreeHistory::Refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  // Modified set by someone else since the last look is a change the stack
  // cannot take back.
  if (tree_.Modified && !shownModified_) changedOutside_ = true;
  const bool modified = changedOutside_ || !stack_.isClean();
  tree_.Modified = modified;
  shownModified_ = modified;
  refreshing_ = false;
  if (OnModifiedChanged) OnModifiedChanged(modified);
}

}  // namespace hv
