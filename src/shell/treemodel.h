#pragma once
// TreeView1's model: a view of the data tree without copies. Each index
// carries its TTreeNode; the tree tells the model of every change.
#include <QAbstractItemModel>
#include <QIcon>

#include "core/datatree.h"

namespace hv {

class TDataTreeModel : public QAbstractItemModel, private TDataTreeObserver {
  Q_OBJECT

 public:
  explicit TDataTreeModel(TDataTree& tree, QObject* parent = nullptr);
  ~TDataTreeModel() override;

  TTreeNode* Node(const QModelIndex& index) const;
  QModelIndex IndexOf(const TTreeNode* node) const;

  void SetIcons(QIcon category, QIcon entry);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // In-place label editing ends here; the window decides what a rename does.
  std::function<void(TTreeNode*, const QString&)> OnEdited;

 private:
  void BeginReset() override;
  void EndReset() override;
  void BeginInsert(TTreeNode* parent, std::size_t row) override;
  void EndInsert() override;
  void BeginRemove(TTreeNode* node) override;
  void EndRemove() override;
  void BeginLayoutChange() override;
  void EndLayoutChange() override;
  void CaptionChanged(TTreeNode* node) override;

  TDataTree& tree_;
  QIcon categoryIcon_;
  QIcon entryIcon_;
  QModelIndexList layoutBefore_;
  std::vector<TTreeNode*> layoutNodes_;
};

}  // namespace hv
