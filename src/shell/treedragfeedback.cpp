/*
 * The view's delegate is replaced by TDropHighlight, whose persistent target index is the only
 * drag state kept. DragMove asks the two callbacks whether to highlight the node under the
 * pointer. SetTarget repaints the old and new rectangles and restarts a one-shot timer that
 * expands a collapsed target that has children. Because the view and delegate are held through
 * QPointer, each step does nothing once either is gone.
 */
#include "shell/treedragfeedback.h"

#include <QDropEvent>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace hv {

// Draws the drop target as a selected item, the others as usual.
class TDropHighlight : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Persistent, so it follows rows that are inserted or removed during the drag, or becomes
  // invalid if its row goes.
  QPersistentModelIndex target;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!target.isValid() || index != target) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem marked(option);
    // Only the state bit changes, so the style paints the target exactly as it paints a selection.
    marked.state |= QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, marked, index);
  }
};

TTreeDragFeedback::TTreeDragFeedback(QTreeView& view, TDragTest takes, TDropRule mayDropOn, int expandDelayMs)
    : QObject(&view),
      view_(&view),
      takes_(std::move(takes)),
      mayDropOn_(std::move(mayDropOn)),
      highlight_(new TDropHighlight(&view)) {
  // The delegate is a child of the view, which therefore frees it; that is why highlight_ is a
  // QPointer.
  view.setItemDelegate(highlight_);
  expandTimer_.setSingleShot(true);
  expandTimer_.setInterval(expandDelayMs);
  connect(&expandTimer_, &QTimer::timeout, this, &TTreeDragFeedback::ExpandTarget);
}

QModelIndex TTreeDragFeedback::Target() const { return highlight_ ? QModelIndex(highlight_->target) : QModelIndex(); }

bool TTreeDragFeedback::DragMove(QDragMoveEvent& event) {
  // A missing view or test, or a drag the view does not take, clears any highlight left from
  // before.
  if (!view_ || !takes_ || !takes_(event)) {
    SetTarget({});
    event.ignore();
    return false;
  }
  const QModelIndex under = view_->indexAt(event.position().toPoint());
  const bool allowed = mayDropOn_ && mayDropOn_(event, under);
  SetTarget(allowed ? under : QModelIndex());
  // An enter is accepted even where no drop is allowed, because refusing the enter would stop move
  // events for this whole drag.
  if (allowed || event.type() == QEvent::DragEnter) event.acceptProposedAction();
  else event.ignore();
  return allowed;
}

void TTreeDragFeedback::DragEnded() { SetTarget({}); }

void TTreeDragFeedback::SetTarget(const QModelIndex& target) {
  // Returning on an unchanged target leaves the expand timer running, so small moves within one
  // node still expand it.
  if (!highlight_ || !view_ || QModelIndex(highlight_->target) == target) return;
  const QModelIndex before = highlight_->target;
  highlight_->target = target;
  for (const QModelIndex& changed : {before, target}) {
    if (changed.isValid()) view_->viewport()->update(view_->visualRect(changed));
  }
  // The pointer has to rest on one node for the whole delay.
  expandTimer_.stop();
  // With the default 700 ms, resting on a collapsed node that has children for 700 ms expands it;
  // a leaf or an open node starts no timer.
  if (target.isValid() && view_->model()->hasChildren(target) && !view_->isExpanded(target)) expandTimer_.start();
}

void TTreeDragFeedback::ExpandTarget() {
  // The target is checked again at timeout, since it may have been cleared or its row removed
  // during the delay.
  if (view_ && highlight_ && highlight_->target.isValid()) view_->expand(highlight_->target);
}

}  // namespace hv
