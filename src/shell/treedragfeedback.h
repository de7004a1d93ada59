#pragma once
// What a tree view shows while something is dragged over it: the node a drop
// would land on is highlighted as a selected node is, a collapsed node opens
// once the pointer rests on it for a moment, and where a drop is not allowed
// the drag is refused, so the pointer shows the forbidden cursor. Whoever
// receives the view's drag events hands them over here; the drop itself
// stays theirs.
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

#include <functional>

class QDragMoveEvent;
class QDropEvent;
class QTreeView;

namespace hv {

class TDropHighlight;

class TTreeDragFeedback : public QObject {
  Q_OBJECT

 public:
  // Whether the drag may be dropped on target (an invalid index: the empty
  // space below the nodes).
  using TDropRule = std::function<bool(const QDropEvent& event, const QModelIndex& target)>;
  static constexpr int kExpandDelayMs = 700;

  // Lives as long as the view (it is the view's child) and draws the view's
  // items from now on.
  TTreeDragFeedback(QTreeView& view, TDropRule rule, int expandDelayMs = kExpandDelayMs);

  // A drag entered or moved over the view's viewport: accepted, with the node
  // under it highlighted, where the rule allows the drop; refused, with
  // nothing highlighted, elsewhere. True when accepted.
  bool DragMove(QDragMoveEvent& event);
  // The drag left the view, or was dropped: nothing stays highlighted.
  void DragEnded();

  // The node highlighted now; invalid when there is none.
  QModelIndex Target() const;

 private:
  void SetTarget(const QModelIndex& target);
  void ExpandTarget();

  QPointer<QTreeView> view_;
  TDropRule rule_;
  QPointer<TDropHighlight> highlight_;
  QTimer expandTimer_;
};

}  // namespace hv
