/*
 * Exposes a TDataTree to Qt item views as a one-column tree model whose indexes carry TTreeNode
 * pointers, so rows and parents are read from the nodes and no copy of the tree is kept. The
 * constructor makes the model the tree's observer. The tree then calls the Begin/End pairs around
 * resets, inserts, removals and reorders, and the model forwards each pair to Qt's matching
 * notifications. An edit made in a view does not touch the tree: setData passes the text to
 * OnEdited, and a later caption change comes back through CaptionChanged.
 */
#include "shell/treemodel.h"

#include "widgets/qttext.h"

namespace hv {

TDataTreeModel::TDataTreeModel(TDataTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree) {
  // The tree holds a single observer pointer, so this assignment replaces any model that was
  // registered before.
  tree_.Observer = this;
}

TDataTreeModel::~TDataTreeModel() {
  // Clears the pointer only while it still points here, so a newer model that has since taken over
  // the tree stays hooked.
  if (tree_.Observer == this) tree_.Observer = nullptr;
}

void TDataTreeModel::SetIcons(QIcon category, QIcon entry) {
  categoryIcon_ = std::move(category);
  entryIcon_ = std::move(entry);
}

TTreeNode* TDataTreeModel::Node(const QModelIndex& index) const {
  // The invalid index stands for the root; the null it gives is passed on to the tree by index()
  // and rowCount() for the top level.
  return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TDataTreeModel::IndexOf(const TTreeNode* node) const {
  if (!node) return {};
  // The row is the node's own position among its siblings, and the column is always 0.
  return createIndex(static_cast<int>(node->Index()), 0, const_cast<TTreeNode*>(node));
}

QModelIndex TDataTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const TTreeNode* p = Node(parent);
  // Rejects negative rows, every column but 0, and rows past the end; for a parent with 3
  // children, row 3 gives the invalid index.
  if (row < 0 || column != 0 || static_cast<std::size_t>(row) >= tree_.ChildCountOf(p)) return {};
  return createIndex(row, 0, tree_.ChildOf(p, static_cast<std::size_t>(row)));
}

QModelIndex TDataTreeModel::parent(const QModelIndex& child) const {
  const TTreeNode* node = Node(child);
  // A node whose Parent() is null yields the invalid index, which makes it a top-level row.
  return node ? IndexOf(node->Parent()) : QModelIndex();
}

int TDataTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children, which matches the column check in index().
  if (parent.isValid() && parent.column() != 0) return 0;
  return static_cast<int>(tree_.ChildCountOf(Node(parent)));
}

int TDataTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TDataTreeModel::data(const QModelIndex& index, int role) const {
  const TTreeNode* node = Node(index);
  if (!node) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return ToQt(node->Caption());
    case Qt::DecorationRole: {
      const TRegItem* item = node->Item();
      // A node with no item, or whose item lacks a RootKey or a Key, is drawn as a category; only
      // an item with both gets the entry icon.
      const bool category = !item || item->RootKey.empty() || item->Key.empty();
      return category ? categoryIcon_ : entryIcon_;
    }
    default:
      return {};
  }
}

Qt::ItemFlags TDataTreeModel::flags(const QModelIndex& index) const {
  // The invalid index is the empty area below the rows, and it accepts drops so an item can be
  // dropped at the top level.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
         Qt::ItemIsDropEnabled;
}

bool TDataTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  TTreeNode* node = Node(index);
  if (!node || role != Qt::EditRole) return false;
  // Returns true even when no handler is set; the caption shown changes only if the handler
  // changes the tree.
  if (OnEdited) OnEdited(node, value.toString());
  return true;
}

void TDataTreeModel::BeginReset() { beginResetModel(); }
void TDataTreeModel::EndReset() { endResetModel(); }

void TDataTreeModel::BeginInsert(TTreeNode* parent, std::size_t row) {
  // One row at a time, so first and last are the same; a null parent means the top level.
  beginInsertRows(IndexOf(parent), static_cast<int>(row), static_cast<int>(row));
}
void TDataTreeModel::EndInsert() { endInsertRows(); }

void TDataTreeModel::BeginRemove(TTreeNode* node) {
  // The row is read while the node is still in its parent, which is why this must run before the
  // tree unlinks it.
  const int row = static_cast<int>(node->Index());
  beginRemoveRows(IndexOf(node->Parent()), row, row);
}
void TDataTreeModel::EndRemove() { endRemoveRows(); }

void TDataTreeModel::BeginLayoutChange() {
  emit layoutAboutToBeChanged();
  // Nodes keep their identity: remember them to find their new places.
  layoutBefore_ = persistentIndexList();
  layoutNodes_.clear();
  // Nodes are stored in the same order as layoutBefore_, so entry i of each list describes the
  // same persistent index.
  for (const QModelIndex& i : layoutBefore_) layoutNodes_.push_back(Node(i));
}

void TDataTreeModel::EndLayoutChange() {
  QModelIndexList after;
  after.reserve(layoutBefore_.size());
  for (std::size_t i = 0; i < layoutNodes_.size(); ++i) {
    const QModelIndex& old = layoutBefore_[static_cast<qsizetype>(i)];
    const TTreeNode* node = layoutNodes_[i];
    // The new row comes from the node's current Index(), and the old column is kept; a null node
    // maps to the invalid index.
    after.push_back(node ? createIndex(static_cast<int>(node->Index()), old.column(), const_cast<TTreeNode*>(node))
                         : QModelIndex());
  }
  // The persistent indexes must be re-pointed before layoutChanged is emitted, so views never see
  // stale positions.
  changePersistentIndexList(layoutBefore_, after);
  layoutBefore_.clear();
  layoutNodes_.clear();
  emit layoutChanged();
}

void TDataTreeModel::CaptionChanged(TTreeNode* node) {
  const QModelIndex i = IndexOf(node);
  // Only the text roles are reported, because the icon does not depend on the caption.
  emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

}  // namespace hv
