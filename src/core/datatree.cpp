#include "core/datatree.h"

#include <algorithm>
#include <utility>

#include "platform/wordsort.h"

namespace hv {

// ---------------------------------------------------------------- TTreeNode

TTreeNode* TTreeNode::NextSibling() const {
  if (!parent_) return nullptr;
  const std::size_t next = index_ + 1;
  return next < parent_->children_.size() ? parent_->children_[next] : nullptr;
}

bool TTreeNode::IsTopLevel() const { return parent_ && parent_->isRoot_; }

bool TTreeNode::IsAncestorOf(const TTreeNode* other) const {
  for (const TTreeNode* p = other ? other->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

// The first child of each caption on one level, by position: open
// addressing over (hash, position) pairs, so that it costs two words a child
// and no allocation per child. Valid while the level only grows at its end.
class TTreeNode::TCaptionIndex {
 public:
  explicit TCaptionIndex(const TTreeNode& level) : level_(level) {
    std::size_t capacity = 16;
    while (capacity < level.children_.size() * 2) capacity *= 2;
    slots_.assign(capacity, TSlot{});
    for (std::size_t i = 0; i < level.children_.size(); ++i) Add(i);
  }

  TTreeNode* Find(std::string_view caption) const {
    const uint32_t hash = Hash(caption);
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      const TSlot& slot = slots_[at];
      if (!slot.position) return nullptr;
      TTreeNode* child = level_.children_[slot.position - 1];
      if (slot.hash == hash && child->caption_ == caption) return child;
    }
  }

  // The child at position; an earlier namesake keeps its entry.
  void Add(std::size_t position) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const std::string& caption = level_.children_[position]->caption_;
    const uint32_t hash = Hash(caption);
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      TSlot& slot = slots_[at];
      if (!slot.position) {
        slot = {hash, static_cast<uint32_t>(position + 1)};
        ++used_;
        return;
      }
      if (slot.hash == hash && level_.children_[slot.position - 1]->caption_ == caption) return;
    }
  }

 private:
  struct TSlot {
    uint32_t hash = 0;
    uint32_t position = 0;  // 1 + the child's index; 0 for an empty slot
  };

  static uint32_t Hash(std::string_view caption) {
    const std::size_t h = std::hash<std::string_view>{}(caption);
    return static_cast<uint32_t>(h ^ (h >> 32));
  }
  std::size_t Mask() const { return slots_.size() - 1; }

  void Grow() {
    std::vector<TSlot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const TSlot& slot : old) {
      if (!slot.position) continue;
      std::size_t at = slot.hash & Mask();
      while (slots_[at].position) at = (at + 1) & Mask();
      slots_[at] = slot;
    }
  }

  const TTreeNode& level_;
  std::vector<TSlot> slots_;
  std::size_t used_ = 0;
};

// What a level keeps beside its children. The index holds the first child
// of each caption, only on a level too large to walk; it is built with the
// level's size at the first look-up after a change. The read order is valid
// while readSession is the tree's: then ordered says whether the level's
// captions are in sort order, lastKey being the sort key of the last.
struct TTreeNode::TLevel {
  std::unique_ptr<TCaptionIndex> index;
  uint32_t readSession = 0;
  bool ordered = false;
  std::string lastKey;
};

// Levels up to this size are walked: cheaper than an index, and most levels
// of a catalogue are this small.
constexpr std::size_t kWalkedLevel = 8;

TTreeNode::TTreeNode() = default;
// A node owns its children: a node taken out of the tree takes its subtree along.
TTreeNode::~TTreeNode() {
  for (TTreeNode* child : children_) delete child;
}

TTreeNode::TLevel& TTreeNode::Level() {
  if (!level_) level_ = std::make_unique<TLevel>();
  return *level_;
}

void TTreeNode::LevelChanged() {
  if (!level_) return;
  level_->index.reset();
  level_->readSession = 0;
}

TTreeNode* TTreeNode::FindChild(std::string_view caption) {
  if (children_.size() <= kWalkedLevel) {
    for (TTreeNode* child : children_)
      if (child->caption_ == caption) return child;
    return nullptr;
  }
  TLevel& level = Level();
  if (!level.index) level.index = std::make_unique<TCaptionIndex>(*this);
  return level.index->Find(caption);
}

void TTreeNode::IndexChild(TTreeNode* child) {
  // An appended child is last, so an earlier namesake keeps its place.
  if (level_ && level_->index) level_->index->Add(child->index_);
}

void TTreeNode::RenumberChildren(std::size_t from) {
  for (std::size_t i = from; i < children_.size(); ++i) children_[i]->index_ = static_cast<uint32_t>(i);
}

// ---------------------------------------------------------------- TDataTree

TDataTree::TDataTree() : root_(std::make_unique<TTreeNode>()) { root_->isRoot_ = true; }

TDataTree::~TDataTree() {
  // Views must not hear of nodes while the tree itself goes away.
  OnDeletion = nullptr;
  Observer = nullptr;
  root_.reset();
}

TTreeNode* TDataTree::NewNode(TTreeNode* container, std::string_view caption) {
  TTreeNode* node = new TTreeNode();
  node->caption_ = caption;
  node->parent_ = container;
  node->index_ = static_cast<uint32_t>(container->children_.size());
  return node;
}

void TDataTree::BeginUpdate() {
  if (updateDepth_++ == 0 && Observer) Observer->BeginReset();
}

void TDataTree::EndUpdate() {
  if (--updateDepth_ == 0 && Observer) Observer->EndReset();
}

// Tells the observer of a change that moves nodes without adding or removing.
class TDataTree::TLayoutScope {
 public:
  explicit TLayoutScope(const TDataTree& tree) : observer_(tree.Told()) {
    if (observer_) observer_->BeginLayoutChange();
  }
  ~TLayoutScope() {
    if (observer_) observer_->EndLayoutChange();
  }
  TLayoutScope(const TLayoutScope&) = delete;
  TLayoutScope& operator=(const TLayoutScope&) = delete;

 private:
  TDataTreeObserver* observer_;
};

std::optional<std::string> TDataTree::NextItemVersion(std::string* error) const {
  const std::optional<int32_t> value = ParseIntegerText(DataVersion);
  if (!value) {
    if (error) *error = InvalidIntegerMessage(DataVersion);
    return std::nullopt;
  }
  return std::to_string(static_cast<int64_t>(*value) + 1).substr(0, 5);
}

TTreeNode* TDataTree::NextInPreOrder(const TTreeNode* node) const {
  if (!node) return nullptr;
  if (!node->children_.empty()) return node->children_.front();
  for (const TTreeNode* n = node; n && !n->isRoot_; n = n->parent_)
    if (TTreeNode* next = n->NextSibling()) return next;
  return nullptr;
}

std::size_t TDataTree::ChildCountOf(const TTreeNode* node) const {
  return node ? node->children_.size() : root_->children_.size();
}

TTreeNode* TDataTree::ChildOf(const TTreeNode* node, std::size_t i) const {
  return (node ? node : root_.get())->children_[i];
}

TTreeNode* TDataTree::FindSiblingByCaption(std::string_view caption, TTreeNode* first) const {
  if (!first) return nullptr;
  // From the first child of a level the index answers; otherwise walk on.
  if (first->index_ == 0 && first->parent_) return first->parent_->FindChild(caption);
  for (TTreeNode* node = first; node; node = node->NextSibling())
    if (node->caption_ == caption) return node;
  return nullptr;
}

TTreeNode* TDataTree::FindChildByCaption(TTreeNode* parent, std::string_view caption) const {
  return Container(parent)->FindChild(caption);
}

TTreeNode* TDataTree::FindParentByPath(std::string_view path, TTreeNode* start) const {
  for (;;) {
    // 1. The component: the part before the first "\", or the whole path when
    //    it holds none or begins with one.
    const std::size_t sep = path.find('\\');
    const std::string_view component =
        (sep == std::string_view::npos || sep == 0) ? path : path.substr(0, sep);
    // 2. An empty component or "\" names the start node.
    if (component.empty() || component == "\\") return start;
    // 3. Drop the component and the character after it.
    path.remove_prefix(std::min(path.size(), component.size() + 1));
    // 4. Continue at the first child of that caption, if any.
    TTreeNode* next = Container(start)->FindChild(component);
    if (!next) return nullptr;
    start = next;
  }
}

std::string TDataTree::ChildPathPrefix(const TRegItem& item) {
  const std::string own = item.Path.str() == "\\" ? std::string() : item.Path.str();
  return own + item.Theme.str() + "\\";
}

void TDataTree::UpdateChildPaths(TTreeNode* node, std::string_view prefix) {
  for (TTreeNode* child : node->children_) {
    if (child->item_) {
      child->item_->Path = prefix;
      UpdateChildPaths(child, std::string(prefix) + child->item_->Theme.str() + "\\");
    } else {
      UpdateChildPaths(child, std::string(prefix) + child->caption_ + "\\");
    }
  }
}

TTreeNode* TDataTree::AppendNode(TTreeNode* parent, std::string_view caption, std::unique_ptr<TRegItem> item) {
  TTreeNode* container = Container(parent);
  // The caption first: it may view the record's own Theme.
  TTreeNode* node = NewNode(container, caption);
  if (item) node->item_.emplace(std::move(*item));
  Attach(parent, node);
  return node;
}

TTreeNode* TDataTree::AppendRecord(TTreeNode* parent, const TRecordTexts& texts, uint16_t typeWord) {
  TTreeNode* node = NewNode(Container(parent), texts[1].substr(0, TRegItem::kTextCapacity[1]));
  node->item_.emplace();
  node->item_->SetTexts(texts, arena_);
  node->item_->SetTypeWord(typeWord);
  Attach(parent, node);
  return node;
}

void TDataTree::Attach(TTreeNode* parent, TTreeNode* node, bool inReadOrder) {
  TTreeNode* container = Container(parent);
  if (!inReadOrder) {
    if (container->level_) container->level_->readSession = 0;
    readSorted_ = false;
  }
  TDataTreeObserver* observer = Told();
  if (observer) observer->BeginInsert(parent, container->children_.size());
  container->children_.push_back(node);
  container->IndexChild(node);
  ++count_;
  if (observer) observer->EndInsert();
}

TTreeNode* TDataTree::AppendRecordUnlessNamesake(TTreeNode* parent, const TRecordTexts& texts,
                                                 uint16_t typeWord) {
  TTreeNode* container = Container(parent);
  const std::string_view caption = texts[1].substr(0, TRegItem::kTextCapacity[1]);
  auto append = [&](bool inReadOrder) {
    TTreeNode* node = NewNode(container, caption);
    node->item_.emplace();
    node->item_->SetTexts(texts, arena_);
    node->item_->SetTypeWord(typeWord);
    Attach(parent, node, inReadOrder);
  };
  if (sortType_ != stNone) {
    if (TTreeNode* namesake = container->FindChild(caption)) return namesake;
    append(false);
    return nullptr;
  }
  TTreeNode::TLevel& level = container->Level();
  if (container->children_.empty()) {
    level.readSession = readSession_;
    level.ordered = true;
  }
  if (level.readSession != readSession_ || !level.ordered) {
    if (TTreeNode* namesake = container->FindChild(caption)) return namesake;
    append(false);
    return nullptr;
  }
  if (!keyMaker_) keyMaker_ = std::make_unique<TWordSortKeyMaker>();
  const std::string_view key = (*keyMaker_)(caption);
  // Equal captions have equal keys: past the last key, no child can be a namesake.
  if (container->children_.empty() || key > level.lastKey) {
    level.lastKey = key;
    append(true);
    return nullptr;
  }
  if (TTreeNode* namesake = container->FindChild(caption)) return namesake;
  // An equal key keeps the order (the sort is stable); a smaller one ends it.
  if (key < level.lastKey) level.ordered = readSorted_ = false;
  append(true);
  return nullptr;
}

bool TDataTree::InReadOrder(const TTreeNode* container) const {
  return container->level_ && container->level_->readSession == readSession_ && container->level_->ordered;
}

void TDataTree::SetItem(TTreeNode* node, std::unique_ptr<TRegItem> item) {
  if (item) node->item_.emplace(std::move(*item));
  else node->item_.reset();
}

void TDataTree::SetRecord(TTreeNode* node, const TRecordTexts& texts, uint16_t typeWord) {
  if (!node->item_) node->item_.emplace();
  node->item_->SetTexts(texts, arena_);
  node->item_->SetTypeWord(typeWord);
}

TTreeNode* TDataTree::AddMainItem(std::unique_ptr<TRegItem> item) {
  item->Path = "\\";
  const std::string_view caption = item->Theme;  // the record stays where it is
  return AppendNode(nullptr, caption, std::move(item));
}

TTreeNode* TDataTree::AddSubItem(TTreeNode* parent, std::unique_ptr<TRegItem>& item) {
  if (FindSiblingByCaption(item->Theme.str(), parent->FirstChild())) return nullptr;
  // Path rule: each ancestor's Theme and "\" put in front, from the parent up.
  std::string path;
  for (TTreeNode* n = parent; n; n = n->Parent()) {
    const std::string_view theme = n->item_ ? n->item_->Theme.view() : std::string_view(n->caption_);
    path.insert(0, std::string(theme) + "\\");
  }
  item->Path = path;
  const std::string_view caption = item->Theme;  // the record stays where it is
  return AppendNode(parent, caption, std::move(item));
}

void TDataTree::RenameItem(TTreeNode* node, std::string_view newTheme) {
  readSorted_ = false;
  if (node->item_) node->item_->Theme = newTheme;
  node->caption_ = node->item_ ? node->item_->Theme.str() : std::string(newTheme.substr(0, 70));
  node->parent_->LevelChanged();
  if (node->item_) UpdateChildPaths(node, ChildPathPrefix(*node->item_));
  if (TDataTreeObserver* observer = Told()) observer->CaptionChanged(node);
  if (sortType_ == stText) {
    // A top-level rename re-sorts every level; any other only its siblings.
    TLayoutScope layout(*this);
    if (node->IsTopLevel()) SortLevel(root_.get(), true);
    else SortLevel(node->parent_, false);
  }
}

void TDataTree::Detach(TTreeNode* node) {
  TTreeNode* container = node->parent_;
  auto& siblings = container->children_;
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(node->index_));
  container->RenumberChildren(node->index_);
  container->LevelChanged();
  node->parent_ = nullptr;
}

void TDataTree::MoveItem(TTreeNode* node, TTreeNode* target) {
  if (!node || !target || node == target || node->IsAncestorOf(target)) return;
  TLayoutScope layout(*this);
  Detach(node);
  node->parent_ = target;
  node->index_ = static_cast<uint32_t>(target->children_.size());
  target->children_.push_back(node);
  target->IndexChild(node);
  if (target->level_) target->level_->readSession = 0;
  readSorted_ = false;
  if (node->item_) {
    node->item_->Path = target->item_ ? ChildPathPrefix(*target->item_) : target->caption_ + "\\";
    UpdateChildPaths(node, ChildPathPrefix(*node->item_));
  }
}

void TDataTree::NotifyDeletion(TTreeNode* node) {
  for (TTreeNode* child : node->children_) NotifyDeletion(child);
  if (OnDeletion) OnDeletion(node);
}

std::size_t TDataTree::CountSubtree(const TTreeNode* node) const {
  std::size_t n = 1;
  for (const TTreeNode* child : node->children_) n += CountSubtree(child);
  return n;
}

void TDataTree::DeleteNode(TTreeNode* node) {
  if (!node) return;
  const std::size_t removed = CountSubtree(node);
  TDataTreeObserver* observer = Told();
  if (observer) observer->BeginRemove(node);
  NotifyDeletion(node);
  Detach(node);
  count_ -= removed;
  delete node;
  if (observer) observer->EndRemove();
}

void TDataTree::Clear() {
  BeginUpdate();
  for (TTreeNode* top : root_->children_) NotifyDeletion(top);
  for (TTreeNode* top : root_->children_) delete top;
  root_->children_.clear();
  root_->LevelChanged();
  // The texts of every record read go at once.
  arena_.Release();
  readSorted_ = true;  // an empty tree is in order
  count_ = 0;
  EndUpdate();
}

std::unique_ptr<TTreeNode> TDataTree::TakeNode(TTreeNode* node) {
  const std::size_t removed = CountSubtree(node);
  TDataTreeObserver* observer = Told();
  if (observer) observer->BeginRemove(node);
  Detach(node);
  count_ -= removed;
  if (observer) observer->EndRemove();
  return std::unique_ptr<TTreeNode>(node);
}

TTreeNode* TDataTree::PutNode(TTreeNode* parent, std::size_t index, std::unique_ptr<TTreeNode> node) {
  TTreeNode* container = Container(parent);
  auto& siblings = container->children_;
  index = std::min(index, siblings.size());
  TTreeNode* raw = node.get();
  const std::size_t added = CountSubtree(raw);
  TDataTreeObserver* observer = Told();
  if (observer) observer->BeginInsert(parent, index);
  raw->parent_ = container;
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), node.release());
  container->RenumberChildren(index);
  container->LevelChanged();
  readSorted_ = false;
  count_ += added;
  if (observer) observer->EndInsert();
  return raw;
}

void TDataTree::ReorderChildren(TTreeNode* parent, const std::vector<TTreeNode*>& order) {
  TTreeNode* container = Container(parent);
  auto& children = container->children_;
  if (order.size() != children.size()) return;
  // Nothing moves unless the order names each node of this level once.
  std::vector<bool> named(children.size());
  for (const TTreeNode* node : order) {
    if (!node || node->parent_ != container || named[node->index_]) return;
    named[node->index_] = true;
  }
  std::vector<TTreeNode*> reordered;
  reordered.reserve(children.size());
  for (TTreeNode* node : order) reordered.push_back(children[node->index_]);
  TLayoutScope layout(*this);
  children.swap(reordered);
  container->RenumberChildren();
  container->LevelChanged();
  readSorted_ = false;
}

void TDataTree::SetSortType(TSortType type) {
  // A tree read into from empty in sort order has nothing to sort.
  const bool readSorted = sortType_ == stNone && readSorted_;
  sortType_ = type;
  if (type == stText && !readSorted) SortAll();
  readSorted_ = type == stNone && count_ == 0;
  // Read order is kept for one spell of sorting being off, and the code
  // page of its keys may change between spells. Levels read no session as 0.
  if (++readSession_ == 0) readSession_ = 1;
  keyMaker_.reset();
}

void TDataTree::SortAll() {
  TLayoutScope layout(*this);
  SortLevel(root_.get(), true);
}

void TDataTree::SortChildren(TTreeNode* parent) {
  TLayoutScope layout(*this);
  SortLevel(Container(parent), false);
}

void TDataTree::SortLevel(TTreeNode* container, bool recursive) {
  auto& children = container->children_;
  if (children.size() > 1 && !InReadOrder(container)) {
    // One key per caption, all in one buffer; a level already in order (as
    // every level of a file this program saved) is left as it is.
    thread_local std::vector<std::string_view> captions;
    thread_local std::string keyBytes;
    thread_local std::vector<std::size_t> keyEnds;
    captions.clear();
    for (const TTreeNode* child : children) captions.push_back(child->caption_);
    WordSortKeys(captions, keyBytes, keyEnds);
    auto key = [](std::size_t i) {
      const std::size_t from = i ? keyEnds[i - 1] : 0;
      return std::string_view(keyBytes).substr(from, keyEnds[i] - from);
    };
    bool ordered = true;
    for (std::size_t i = 1; ordered && i < children.size(); ++i) ordered = key(i - 1) <= key(i);
    if (!ordered) {
      std::vector<uint32_t> order(children.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
      std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
      std::vector<TTreeNode*> sorted;
      sorted.reserve(children.size());
      for (const uint32_t i : order) sorted.push_back(children[i]);
      children.swap(sorted);
      container->RenumberChildren();
      container->LevelChanged();
    }
  }
  if (recursive)
    for (TTreeNode* child : children)
      if (!child->children_.empty()) SortLevel(child, true);
}

}  // namespace hv
