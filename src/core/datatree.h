#pragma once
// The data tree: categories and entries, each node owning one TRegItem.
//
// Look-ups by caption keep first-match semantics (the first node in sibling
// order wins); a large level answers them through an index, so that reading
// a file takes time proportional to its size.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/regitem.h"

namespace hv {

class TDataTree;

class TTreeNode {
 public:
  const std::string& Caption() const { return caption_; }
  TRegItem* Item() const { return item_.get(); }
  // Null for a top-level node.
  TTreeNode* Parent() const { return parent_ && !parent_->isRoot_ ? parent_ : nullptr; }
  std::size_t ChildCount() const { return children_.size(); }
  TTreeNode* Child(std::size_t i) const { return children_[i].get(); }
  TTreeNode* FirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
  TTreeNode* NextSibling() const;
  // Position among the parent's children (or the top-level nodes).
  std::size_t Index() const { return index_; }
  bool IsTopLevel() const;
  bool IsAncestorOf(const TTreeNode* other) const;

  TTreeNode();
  ~TTreeNode();
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

 private:
  friend class TDataTree;
  class TCaptionIndex;
  TTreeNode* FindChild(std::string_view caption);
  void IndexChild(TTreeNode* child);
  void RenumberChildren(std::size_t from = 0);
  // After anything that reorders or renames children.
  void DropCaptionIndex();

  std::string caption_;
  std::unique_ptr<TRegItem> item_;
  TTreeNode* parent_ = nullptr;  // the hidden root for a top-level node
  std::vector<std::unique_ptr<TTreeNode>> children_;
  // First child of each caption, only on a level too large to walk; built
  // with the level's size at the first look-up after a reorder.
  std::unique_ptr<TCaptionIndex> captions_;
  uint32_t index_ = 0;  // 32 bits keep a node small; no level comes near 2^32
  bool isRoot_ = false;
};

enum TSortType { stNone, stText };

// What a view of the tree hears of its changes. Between BeginUpdate and
// EndUpdate of the tree nothing is told but one reset around the whole batch.
class TDataTreeObserver {
 public:
  virtual ~TDataTreeObserver() = default;
  virtual void BeginReset() {}
  virtual void EndReset() {}
  // A node is about to become child number row of parent (null: top level).
  virtual void BeginInsert(TTreeNode* /*parent*/, std::size_t /*row*/) {}
  virtual void EndInsert() {}
  virtual void BeginRemove(TTreeNode* /*node*/) {}
  virtual void EndRemove() {}
  // Nodes keep their identity but change places (sorting, moving).
  virtual void BeginLayoutChange() {}
  virtual void EndLayoutChange() {}
  virtual void CaptionChanged(TTreeNode* /*node*/) {}
};

class TDataTree {
 public:
  TDataTree();
  ~TDataTree();
  TDataTree(const TDataTree&) = delete;
  TDataTree& operator=(const TDataTree&) = delete;

  // --- state of the catalogue ---
  std::string DataVersion = "3";  // capacity 5
  bool Modified = false;
  void SetDataVersion(std::string_view version) { DataVersion = std::string(version.substr(0, 5)); }
  // DataVersion read as an integer, plus 1, in decimal, cut to 5 characters.
  // Fails with "'%s' is not a valid integer value" when DataVersion is no integer.
  std::optional<std::string> NextItemVersion(std::string* error = nullptr) const;

  // --- shape ---
  std::size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  std::size_t TopLevelCount() const { return root_->children_.size(); }
  TTreeNode* TopLevel(std::size_t i) const { return root_->children_[i].get(); }
  TTreeNode* First() const { return root_->FirstChild(); }
  // Pre-order successor (a node, its children, then its next sibling).
  TTreeNode* NextInPreOrder(const TTreeNode* node) const;
  // Children of node, or the top-level nodes for null.
  std::size_t ChildCountOf(const TTreeNode* node) const;
  TTreeNode* ChildOf(const TTreeNode* node, std::size_t i) const;

  // --- shared operations ---
  // The first of first and its following siblings whose caption equals caption
  // byte for byte; null when first is null or nothing matches.
  TTreeNode* FindSiblingByCaption(std::string_view caption, TTreeNode* first) const;
  // The node a stored Path names; null for the top level or a path naming nothing.
  TTreeNode* FindParentByPath(std::string_view path, TTreeNode* start = nullptr) const;
  // The first child of parent (a top-level node for null) with that caption.
  TTreeNode* FindChildByCaption(TTreeNode* parent, std::string_view caption) const;
  void UpdateChildPaths(TTreeNode* node, std::string_view prefix);
  // The prefix callers pass to UpdateChildPaths: Path (nothing for "\") + Theme + "\".
  static std::string ChildPathPrefix(const TRegItem& item);

  TTreeNode* AddMainItem(std::unique_ptr<TRegItem> item);
  // Null when parent already has a child of the record's Theme (the caller
  // reports it); the record is then left with the caller.
  TTreeNode* AddSubItem(TTreeNode* parent, std::unique_ptr<TRegItem>& item);
  void RenameItem(TTreeNode* node, std::string_view newTheme);
  void MoveItem(TTreeNode* node, TTreeNode* target);
  void DeleteNode(TTreeNode* node);
  void Clear();

  // For undo and redo: a node taken out with its subtree lives on unchanged
  // (records and paths as they were) until it is put back, at the same
  // place or another; views hear of a removal and an insertion.
  std::unique_ptr<TTreeNode> TakeNode(TTreeNode* node);
  // Inserts as child number index of parent (null: top level), or last when
  // index is past the end. Paths are left as the node holds them.
  TTreeNode* PutNode(TTreeNode* parent, std::size_t index, std::unique_ptr<TTreeNode> node);
  // The children of parent (null: top level) in the given order, which must
  // hold the same nodes; used to take a sort back.
  void ReorderChildren(TTreeNode* parent, const std::vector<TTreeNode*>& order);

  // Appends a child (top level for null parent) with the caption and record.
  TTreeNode* AppendNode(TTreeNode* parent, std::string_view caption, std::unique_ptr<TRegItem> item);
  // Attaches or replaces a node's record.
  void SetItem(TTreeNode* node, std::unique_ptr<TRegItem> item);

  // --- sorting ---
  TSortType SortType() const { return sortType_; }
  // Switching to stText sorts every level.
  void SetSortType(TSortType type);
  void SortAll();
  void SortChildren(TTreeNode* parent);  // one level; null = top level

  // Many changes as one: observers see a single reset around them.
  void BeginUpdate();
  void EndUpdate();

  // --- events ---
  // TreeView1Deletion: once for every node removed, before its record is freed.
  std::function<void(TTreeNode*)> OnDeletion;
  TDataTreeObserver* Observer = nullptr;

 private:
  TTreeNode* Container(TTreeNode* parent) const { return parent ? parent : root_.get(); }
  void SortLevel(TTreeNode* container, bool recursive);
  std::unique_ptr<TTreeNode> Detach(TTreeNode* node);
  void NotifyDeletion(TTreeNode* node);
  std::size_t CountSubtree(const TTreeNode* node) const;
  // The observer to tell of a single change, or null inside an update batch.
  TDataTreeObserver* Told() const { return updateDepth_ ? nullptr : Observer; }
  class TLayoutScope;

  std::unique_ptr<TTreeNode> root_;
  std::size_t count_ = 0;
  TSortType sortType_ = stText;
  int updateDepth_ = 0;
};

}  // namespace hv
