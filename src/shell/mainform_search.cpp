// TFormMain: finding categories, keys and parameters. TTreeSearch walks the
// tree and decides what matches; this file opens the find dialog, shows
// what was found and keeps the search away from nodes that have gone.
#include <QAction>
#include <QTreeView>

#include "core/textrules.h"
#include "core/treesearch.h"
#include "lang/textnumbers.h"
#include "shell/finddialog.h"
#include "shell/mainform.h"
#include "shell/treemodel.h"

namespace hv {

void TFormMain::CreateFindDialog() {
  search_ = std::make_unique<TTreeSearch>(tree_);
  FindDialog1 = new TFindDialog(this);
  connect(FindDialog1, &TFindDialog::Find, this, &TFormMain::FindDialog1Find);
  connect(FindDialog1, &QDialog::finished, this, &TFormMain::FindDialog1Close);

  // The search must never continue at a node that has left the tree.
  connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex& parent, int first, int last) {
            for (int row = first; row <= last; ++row)
              search_->NodeRemoving(model_->Node(model_->index(row, 0, parent)));
          });
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { search_->TreeReset(); });
}

void TFormMain::MIFindClick(QObject* sender) {
  TTreeNode* start = Selected();
  if (tree_.Empty()) return;
  TSearchMode mode;
  if (sender == MIFindPar || sender == SBFindPar) mode = TSearchMode::Parameter;
  else if (sender == MIFindKey || sender == SBFindKey) mode = TSearchMode::Key;
  else if (sender == MIFindTheme || sender == SBFindTheme) mode = TSearchMode::Category;
  else return;

  if (!FindDialog1) CreateFindDialog();
  FindDialog1->move(pos() + QPoint(100, 70));
  FindDialog1->show();
  FindDialog1->raise();
  FindDialog1->activateWindow();
  search_->Start(mode, start);
}

void TFormMain::FindDialog1Find() {
  if (!FindDialog1) return;
  const TTreeSearch::TResult result = search_->FindNext(FindDialog1->Options(), Selected());
  if (result.found) {
    SelectNode(result.found);
    TreeView1->setFocus();
    return;
  }
  int message = kMsgCategoryNotFound;
  if (search_->Mode() == TSearchMode::Parameter) message = kMsgParameterNotFound;
  else if (search_->Mode() == TSearchMode::Key) message = kMsgKeyNotFound;
  dialogs_.ShowInfo(CutMessage(Msg(message) + " \"" + result.needle + "\" " + Msg(kMsgNotFoundEnd)));
}

void TFormMain::FindDialog1Close() {
  if (search_) search_->Close();
}

}  // namespace hv
