// TFormMain: the tree editing commands (add, change, delete, sort), renaming
// a node in place, and moving a node by dragging it onto another.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include "core/busynotice.h"
#include "shell/formadd.h"
#include "shell/mainform.h"
#include "widgets/qttext.h"
#include "shell/treedragfeedback.h"
#include "shell/treeedit_rules.h"
#include "shell/treemodel.h"

namespace hv {

namespace {

// The tree's keys and drags that edit it. The entry view watches the same
// tree for navigation; this only takes what it acts on.
class TTreeEditEvents : public QObject {
 public:
  TTreeEditEvents(TFormMain& form, TTreeDragFeedback& feedback) : QObject(&form), form_(form), feedback_(&feedback) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    QTreeView* tree = form_.TreeView1;
    switch (event->type()) {
      case QEvent::KeyRelease:
        if (watched == tree) KeyUp(static_cast<QKeyEvent*>(event));
        break;
      case QEvent::DragEnter:
      case QEvent::DragMove:
        // Accepted, with the target highlighted, where a drop would move the
        // node; refused elsewhere, so the pointer says so.
        if (watched == tree->viewport() && feedback_) {
          feedback_->DragMove(*static_cast<QDragMoveEvent*>(event));
          return true;
        }
        break;
      case QEvent::DragLeave:
        if (watched == tree->viewport() && feedback_) feedback_->DragEnded();
        break;
      case QEvent::Drop:
        if (watched == tree->viewport()) {
          if (feedback_) feedback_->DragEnded();
          auto* drop = static_cast<QDropEvent*>(event);
          if (form_.TreeView1DragOver(drop->source())) {
            form_.TreeView1DragDrop(drop->position().toPoint());
            // The window has moved the node; the view must not remove anything.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
          }
        }
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void KeyUp(QKeyEvent* event) {
    if (event->isAutoRepeat()) return;
    if (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) return;
    if (QApplication::mouseButtons() != Qt::NoButton) return;
    if (event->key() == Qt::Key_Insert) form_.MenuItemAddClick(form_.MenuItemAddsubitem);
    else if (event->key() == Qt::Key_Delete) form_.MenuItemDelClick();
  }

  TFormMain& form_;
  QPointer<TTreeDragFeedback> feedback_;
};

}  // namespace

void TFormMain::SetUpTreeEditing() {
  auto* feedback = new TTreeDragFeedback(
      *TreeView1, [this](const QDropEvent& event) { return TreeView1DragOver(event.source()); },
      [this](const QDropEvent&, const QModelIndex& target) { return CanMoveOnto(Selected(), model_->Node(target)); });
  auto* events = new TTreeEditEvents(*this, *feedback);
  TreeView1->installEventFilter(events);
  TreeView1->viewport()->installEventFilter(events);
  model_->OnEdited = [this](TTreeNode* node, const QString& text) { TreeView1Edited(node, text); };
}

std::optional<TRegItem> TFormMain::ExecuteEntryEditor(const std::string& theme, const std::string& version) {
  // The editor starts from what the entry view shows now, typed text included.
  TEntryEditorSource source;
  source.RootKey = FromQt(ERootKey->text());
  source.Key = FromQt(EKey->text());
  source.Parameter = FromQt(EditPar->text());
  source.TypeWord = CurrentEntry().TypeWord();
  source.Comment = CurrentEntry().Comment();

  TFormAdd FormAdd(lang_, dialogs_, programDir_, OutputDir(), std::move(source), this);
  FormAdd.Theme = theme;
  FormAdd.Version = version;
  if (EntryEditorHook) QTimer::singleShot(0, &FormAdd, [this, &FormAdd] { EntryEditorHook(FormAdd); });
  FormAdd.exec();
  if (!FormAdd.Accepted()) return std::nullopt;
  return FormAdd.Result();
}

void TFormMain::FinishTreeEdit() {
  if (settings_.Options.AlphSorted) tree_.SortAll();
  ShowStatusCount();
  TreeView1Click();
}

void TFormMain::MenuItemAddClick(QAction* item) {
  if (item == MenuItemCh || item == miChange) {
    ChangeSelectedItem();
    return;
  }
  const bool subItem = item == MenuItemAddsubitem || item == miAddSubItem;
  TTreeNode* parent = nullptr;
  if (subItem) {
    parent = Selected();
    if (!parent) return;
  }
  std::string error;
  const std::optional<std::string> version = tree_.NextItemVersion(&error);
  if (!version) {
    dialogs_.ShowError(error);
    return;
  }

  const QPersistentModelIndex parentIndex(model_->IndexOf(parent));
  std::optional<TRegItem> record = ExecuteEntryEditor("", *version);
  if (!record) return;
  if (subItem) {
    // The parent is looked up again: nothing may have taken it while the editor was open.
    parent = model_->Node(parentIndex);
    if (!parent) return;
  }

  if (TTreeNode* duplicate = FindDuplicateEntry(tree_, *record)) {
    if (!dialogs_.Confirm(DuplicateEntryQuestion([this](int k) { return Msg(k); }, *record))) {
      SelectNode(duplicate);
      TreeView1->setFocus();
      return;
    }
  }

  auto owned = std::make_unique<TRegItem>(std::move(*record));
  if (subItem) {
    const std::string theme = owned->Theme.str();
    if (!tree_.AddSubItem(parent, owned)) {
      dialogs_.ShowError(SubItemRefusal([this](int k) { return Msg(k); }, theme));
      return;
    }
  } else {
    tree_.AddMainItem(std::move(owned));
  }
  tree_.Modified = true;
  FinishTreeEdit();
}

void TFormMain::ChangeSelectedItem() {
  TTreeNode* node = Selected();
  if (!node || !node->Item()) return;
  const QPersistentModelIndex nodeIndex(model_->IndexOf(node));
  const std::optional<TRegItem> record = ExecuteEntryEditor(node->Item()->Theme.str(), node->Item()->Version.str());
  if (!record) return;
  node = model_->Node(nodeIndex);
  if (!node || !node->Item()) return;

  tree_.RenameItem(node, record->Theme.str());
  // The record keeps its own Path and Version.
  node->Item()->AssignEntryFields(*record);
  tree_.Modified = true;
  FinishTreeEdit();
}

void TFormMain::MenuItemDelClick() {
  TTreeNode* node = Selected();
  if (!node) return;
  if (!dialogs_.Confirm(DeleteQuestion([this](int k) { return Msg(k); }, node->Caption()))) return;
  TTreeNode* parent = node->Parent();
  tree_.DeleteNode(node);
  // The view moves the selection to a neighbour; with none left at that
  // level the parent takes it.
  if (!Selected() && parent) TreeView1->setCurrentIndex(model_->IndexOf(parent));
  tree_.Modified = true;
  ShowStatusCount();
  TreeView1Click();
}

void TFormMain::MISortalphabeticallyClick() {
  TBusyScope splash(Splash(), kMsgSorting);
  tree_.SetSortType(stText);
}

void TFormMain::TreeView1Edited(TTreeNode* node, const QString& text) {
  // The caption is cut as the record's Theme is, so that the two and the
  // paths built from them agree.
  if (node) tree_.RenameItem(node, FromQt(text));
}

bool TFormMain::TreeView1DragOver(const QObject* source) const {
  // Only the tree's own nodes are moved by dropping; other drags are not ours.
  return source == TreeView1;
}

void TFormMain::TreeView1DragDrop(const QPoint& at) {
  TTreeNode* target = model_->Node(TreeView1->indexAt(at));
  TTreeNode* dragged = Selected();
  if (!CanMoveOnto(dragged, target)) return;
  tree_.MoveItem(dragged, target);
  tree_.Modified = true;
}

}  // namespace hv
