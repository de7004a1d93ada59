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
  // Whether the view takes the drag at all.
  using TDragTest = std::function<bool(const QDropEvent& event)>;
  // Whether a drag the view takes may be dropped on target (an invalid
  // index: the empty space below the nodes).
  using TDropRule = std::function<bool(const QDropEvent& event, const QModelIndex& target)>;
  static constexpr int kExpandDelayMs = 700;

  // Lives as long as the view (it is the view's child) and draws the view's
  // items from now on.
  TTreeDragFeedback(QTreeView& view, TDragTest takes, TDropRule mayDropOn, int expandDelayMs = kExpandDelayMs);

  // A drag entered or moved over the view's viewport. A drag the view takes
  // is accepted, with the node under it highlighted, where it may be
  // dropped; elsewhere its moves are refused with nothing highlighted. Its
  // entering is accepted wherever it enters, as only then do its moves
  // follow. Other drags are refused. True when a drop here would be taken.
  bool DragMove(QDragMoveEvent& event);
  // The drag left the view, or was dropped: nothing stays highlighted.
  void DragEnded();

  // The node highlighted now; invalid when there is none.
  QModelIndex Target() const;

 private:
  void SetTarget(const QModelIndex& target);
  void ExpandTarget();

  QPointer<QTreeView> view_;
  TDragTest takes_;
  TDropRule mayDropOn_;
  QPointer<TDropHighlight> highlight_;
  QTimer expandTimer_;
};

}  // namespace hv
