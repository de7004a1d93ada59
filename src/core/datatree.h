#pragma once
// The data tree: categories and entries, each node owning one TRegItem.
//
// Look-ups by caption keep first-match semantics (the first node in sibling
// order wins); a large level answers them through an index, so that reading
// a file takes time proportional to its size.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/arena.h"
#include "core/regitem.h"

namespace hv {

class TDataTree;
class TWordSortKeyMaker;

class TTreeNode {
 public:
  const std::string& Caption() const { return caption_; }
  TRegItem* Item() const { return item_ ? &*item_ : nullptr; }
  // Null for a top-level node.
  TTreeNode* Parent() const { return parent_ && !parent_->isRoot_ ? parent_ : nullptr; }
  std::size_t ChildCount() const { return children_.size(); }
  TTreeNode* Child(std::size_t i) const { return children_[i]; }
  TTreeNode* FirstChild() const { return children_.empty() ? nullptr : children_.front(); }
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
  struct TLevel;
  TTreeNode* FindChild(std::string_view caption);
  TLevel& Level();
  void IndexChild(TTreeNode* child);
  void RenumberChildren(std::size_t from = 0);
  // After anything that removes, reorders or renames children, or appends
  // one out of the read order.
  void LevelChanged();

  std::string caption_;
  // The record lives in the node: one allocation less for every record.
  mutable std::optional<TRegItem> item_;
  TTreeNode* parent_ = nullptr;  // the hidden root for a top-level node
  std::vector<TTreeNode*> children_;  // owned
  // Only on levels that needed one: the caption index and the read order.
  std::unique_ptr<TLevel> level_;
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
  TTreeNode* TopLevel(std::size_t i) const { return root_->children_[i]; }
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
  // place or another; views hear of a removal and an insertion. Records
  // read from a file keep their texts in the tree's memory, so a taken node
  // goes back before the tree is cleared, or is dropped unread.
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

  // The same for a record given by its texts (each cut to its field's
  // capacity) and type word, as the file readers have them: the texts are
  // kept in the tree's own memory, which Clear releases at once. The
  // appended node's caption is the cut Theme.
  using TRecordTexts = std::array<std::string_view, TRegItem::kTextCount>;
  TTreeNode* AppendRecord(TTreeNode* parent, const TRecordTexts& texts, uint16_t typeWord);
  void SetRecord(TTreeNode* node, const TRecordTexts& texts, uint16_t typeWord);
  // The first child of parent (top level for null) whose caption is the
  // record's cut Theme; when there is none, the record is appended as
  // AppendRecord does and the result is null. While sorting is off a level
  // that is filled this way from empty keeps its captions' sort order: a
  // caption sorting after all the level holds needs no look-up, and the
  // level no sorting when sorting is back on.
  TTreeNode* AppendRecordUnlessNamesake(TTreeNode* parent, const TRecordTexts& texts, uint16_t typeWord);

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
  // Takes node from its parent's children; the node stays the tree's.
  void Detach(TTreeNode* node);
  // A new node, not yet among container's children.
  TTreeNode* NewNode(TTreeNode* container, std::string_view caption);
  // Makes node the last child of parent (top level for null); inReadOrder
  // when the level's read order knows of it.
  void Attach(TTreeNode* parent, TTreeNode* node, bool inReadOrder = false);
  // Whether a level is in sort order by what reading appended to it.
  bool InReadOrder(const TTreeNode* container) const;
  void NotifyDeletion(TTreeNode* node);
  std::size_t CountSubtree(const TTreeNode* node) const;
  // The observer to tell of a single change, or null inside an update batch.
  TDataTreeObserver* Told() const { return updateDepth_ ? nullptr : Observer; }
  class TLayoutScope;

  std::unique_ptr<TTreeNode> root_;
  // The texts of the records read from files, released all at once by Clear.
  // A node taken out keeps its record's texts there: it goes back before
  // the tree is cleared, or is dropped.
  TArena arena_;
  // The read order of levels belongs to one spell of sorting being off.
  uint32_t readSession_ = 1;
  std::unique_ptr<TWordSortKeyMaker> keyMaker_;
  // While sorting is off: the tree was empty when it went off, or emptied
  // since, and every level was filled in read order; nothing then needs
  // sorting when it comes back on.
  bool readSorted_ = false;
  std::size_t count_ = 0;
  TSortType sortType_ = stText;
  int updateDepth_ = 0;
};

}  // namespace hv
