#include "core/datatree.h"

#include <algorithm>
#include <utility>

#include "platform/wordsort.h"

namespace hv {

// ---------------------------------------------------------------- TTreeNode

TTreeNode* TTreeNode::NextSibling() const {
  if (!parent_) return nullptr;
  const std::size_t next = index_ + 1;
  return next < parent_->children_.size() ? parent_->children_[next].get() : nullptr;
}

bool TTreeNode::IsTopLevel() const { return parent_ && parent_->isRoot_; }

bool TTreeNode::IsAncestorOf(const TTreeNode* other) const {
  for (const TTreeNode* p = other ? other->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

TTreeNode* TTreeNode::FindChild(std::string_view caption) {
  if (!captionIndexValid_) {
    firstByCaption_.clear();
    firstByCaption_.reserve(children_.size());
    for (const auto& child : children_) firstByCaption_.emplace(child->caption_, child.get());
    captionIndexValid_ = true;
  }
  const auto it = firstByCaption_.find(caption);
  return it == firstByCaption_.end() ? nullptr : it->second;
}

void TTreeNode::IndexChild(TTreeNode* child) {
  // An appended child is last, so an earlier namesake keeps its place.
  if (captionIndexValid_) firstByCaption_.emplace(child->caption_, child);
}

void TTreeNode::RenumberChildren(std::size_t from) {
  for (std::size_t i = from; i < children_.size(); ++i) children_[i]->index_ = i;
}

// ---------------------------------------------------------------- TDataTree

TDataTree::TDataTree() : root_(std::make_unique<TTreeNode>()) { root_->isRoot_ = true; }

TDataTree::~TDataTree() {
  // Views must not hear of nodes while the tree itself goes away.
  OnDeletion = nullptr;
  Observer = nullptr;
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
  if (!node->children_.empty()) return node->children_.front().get();
  for (const TTreeNode* n = node; n && !n->isRoot_; n = n->parent_)
    if (TTreeNode* next = n->NextSibling()) return next;
  return nullptr;
}

std::size_t TDataTree::ChildCountOf(const TTreeNode* node) const {
  return node ? node->children_.size() : root_->children_.size();
}

TTreeNode* TDataTree::ChildOf(const TTreeNode* node, std::size_t i) const {
  return (node ? node : root_.get())->children_[i].get();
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
  for (const auto& child : node->children_) {
    if (child->item_) {
      child->item_->Path = prefix;
      UpdateChildPaths(child.get(), std::string(prefix) + child->item_->Theme.str() + "\\");
    } else {
      UpdateChildPaths(child.get(), std::string(prefix) + child->caption_ + "\\");
    }
  }
}

TTreeNode* TDataTree::AppendNode(TTreeNode* parent, std::string_view caption, std::unique_ptr<TRegItem> item) {
  TTreeNode* container = Container(parent);
  auto node = std::make_unique<TTreeNode>();
  node->caption_ = std::string(caption);
  node->item_ = std::move(item);
  node->parent_ = container;
  node->index_ = container->children_.size();
  TTreeNode* raw = node.get();
  TDataTreeObserver* observer = Told();
  if (observer) observer->BeginInsert(parent, container->children_.size());
  container->children_.push_back(std::move(node));
  container->IndexChild(raw);
  ++count_;
  if (observer) observer->EndInsert();
  return raw;
}

void TDataTree::SetItem(TTreeNode* node, std::unique_ptr<TRegItem> item) {
  node->item_ = std::move(item);
}

TTreeNode* TDataTree::AddMainItem(std::unique_ptr<TRegItem> item) {
  item->Path = "\\";
  const std::string caption = item->Theme.str();
  return AppendNode(nullptr, caption, std::move(item));
}

TTreeNode* TDataTree::AddSubItem(TTreeNode* parent, std::unique_ptr<TRegItem>& item) {
  if (FindSiblingByCaption(item->Theme.str(), parent->FirstChild())) return nullptr;
  // Path rule: each ancestor's Theme and "\" put in front, from the parent up.
  std::string path;
  for (TTreeNode* n = parent; n; n = n->Parent()) {
    const std::string& theme = n->item_ ? n->item_->Theme.str() : n->caption_;
    path.insert(0, theme + "\\");
  }
  item->Path = path;
  const std::string caption = item->Theme.str();
  return AppendNode(parent, caption, std::move(item));
}

void TDataTree::RenameItem(TTreeNode* node, std::string_view newTheme) {
  if (node->item_) node->item_->Theme = newTheme;
  node->caption_ = node->item_ ? node->item_->Theme.str() : std::string(newTheme.substr(0, 70));
  node->parent_->captionIndexValid_ = false;
  if (node->item_) UpdateChildPaths(node, ChildPathPrefix(*node->item_));
  if (TDataTreeObserver* observer = Told()) observer->CaptionChanged(node);
  if (sortType_ == stText) {
    // A top-level rename re-sorts every level; any other only its siblings.
    TLayoutScope layout(*this);
    if (node->IsTopLevel()) SortLevel(root_.get(), true);
    else SortLevel(node->parent_, false);
  }
}

std::unique_ptr<TTreeNode> TDataTree::Detach(TTreeNode* node) {
  TTreeNode* container = node->parent_;
  auto& siblings = container->children_;
  const std::size_t at = node->index_;
  std::unique_ptr<TTreeNode> owned = std::move(siblings[at]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(at));
  container->RenumberChildren(at);
  container->captionIndexValid_ = false;
  node->parent_ = nullptr;
  return owned;
}

void TDataTree::MoveItem(TTreeNode* node, TTreeNode* target) {
  if (!node || !target || node == target || node->IsAncestorOf(target)) return;
  TLayoutScope layout(*this);
  std::unique_ptr<TTreeNode> owned = Detach(node);
  owned->parent_ = target;
  owned->index_ = target->children_.size();
  target->children_.push_back(std::move(owned));
  target->IndexChild(node);
  if (node->item_) {
    node->item_->Path = target->item_ ? ChildPathPrefix(*target->item_) : target->caption_ + "\\";
    UpdateChildPaths(node, ChildPathPrefix(*node->item_));
  }
}

void TDataTree::NotifyDeletion(TTreeNode* node) {
  for (const auto& child : node->children_) NotifyDeletion(child.get());
  if (OnDeletion) OnDeletion(node);
}

std::size_t TDataTree::CountSubtree(const TTreeNode* node) const {
  std::size_t n = 1;
  for (const auto& child : node->children_) n += CountSubtree(child.get());
  return n;
}

void TDataTree::DeleteNode(TTreeNode* node) {
  if (!node) return;
  const std::size_t removed = CountSubtree(node);
  TDataTreeObserver* observer = Told();
  if (observer) observer->BeginRemove(node);
  NotifyDeletion(node);
  std::unique_ptr<TTreeNode> owned = Detach(node);
  count_ -= removed;
  owned.reset();
  if (observer) observer->EndRemove();
}

void TDataTree::Clear() {
  BeginUpdate();
  for (const auto& top : root_->children_) NotifyDeletion(top.get());
  root_->children_.clear();
  root_->firstByCaption_.clear();
  root_->captionIndexValid_ = true;
  count_ = 0;
  EndUpdate();
}

void TDataTree::SetSortType(TSortType type) {
  sortType_ = type;
  if (type == stText) SortAll();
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
  if (children.size() > 1) {
    // Keys once per node rather than once per comparison.
    std::vector<std::pair<std::string, std::unique_ptr<TTreeNode>>> keyed;
    keyed.reserve(children.size());
    for (auto& child : children) keyed.emplace_back(WordSortKey(child->caption_), std::move(child));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) children[i] = std::move(keyed[i].second);
    container->RenumberChildren();
    container->captionIndexValid_ = false;
  }
  if (recursive)
    for (const auto& child : children) SortLevel(child.get(), true);
}

}  // namespace hv
