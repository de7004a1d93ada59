// What a tree view shows while a drag moves over it, on a real view offscreen.
#include "shell/treedragfeedback.h"

#include <gtest/gtest.h>

#include <QDragMoveEvent>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <memory>

#include "support/qt_app.h"

namespace hv::test {
namespace {

// Alpha (with Alpha 1), Beta (with Beta 1), Gamma; drags of nodes are
// taken, and may be dropped on every node except those named in refused_,
// never below the nodes.
const QString kNodeFormat = "application/x-test-node";

class TreeDragFeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      auto* item = new QStandardItem(name);
      if (name[0] != 'G') item->appendRow(new QStandardItem(QString(name) + " 1"));
      model_.appendRow(item);
    }
    view_ = std::make_unique<QTreeView>();
    view_->setHeaderHidden(true);
    view_->setModel(&model_);
    view_->resize(300, 300);
    feedback_ = new TTreeDragFeedback(
        *view_, [](const QDropEvent& event) { return event.mimeData()->hasFormat(kNodeFormat); },
        [this](const QDropEvent&, const QModelIndex& target) {
          return target.isValid() && !refused_.contains(target.data().toString());
        },
        kDelay);
    mime_.setData(kNodeFormat, "1");
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
  }

  QModelIndex Node(const char* name) const {
    return model_.findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0)->index();
  }
  QPoint At(const QModelIndex& index) const { return view_->visualRect(index).center(); }

  // One drag move to that point of the viewport; whether it was accepted.
  bool MoveTo(QPoint at) { return Send<QDragMoveEvent>(at, mime_).accepted; }

  struct TAnswer {
    bool accepted;  // the event
    bool dropHere;  // what DragMove said
  };
  // The event starts out refused, so that an acceptance is the feedback's.
  template <class Event>
  TAnswer Send(QPoint at, QMimeData& mime) {
    Event event(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    const bool dropHere = feedback_->DragMove(event);
    return {event.isAccepted(), dropHere};
  }

  // The colour of the row of index at its right end, where no text is.
  QColor RowColour(const QModelIndex& index) const {
    const QImage image = view_->viewport()->grab().toImage();
    const QRect row = view_->visualRect(index);
    return image.pixelColor(row.right() - 3, row.center().y());
  }
  QColor Highlight() const {
    return view_->palette().color(view_->isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
  }

  static constexpr int kDelay = 20;
  QStandardItemModel model_;
  std::unique_ptr<QTreeView> view_;
  TTreeDragFeedback* feedback_ = nullptr;
  QMimeData mime_;
  QStringList refused_;
};

TEST_F(TreeDragFeedbackTest, TheNodeADropWouldLandOnIsHighlighted) {
  const QModelIndex beta = Node("Beta"), gamma = Node("Gamma");
  ASSERT_NE(RowColour(beta), Highlight());
  const TAnswer enter = Send<QDragEnterEvent>(At(beta), mime_);
  EXPECT_TRUE(enter.accepted);
  EXPECT_TRUE(enter.dropHere);
  EXPECT_EQ(feedback_->Target(), beta);
  EXPECT_EQ(RowColour(beta), Highlight());
  EXPECT_NE(RowColour(gamma), Highlight());

  EXPECT_TRUE(MoveTo(At(gamma)));
  EXPECT_EQ(feedback_->Target(), gamma);
  EXPECT_EQ(RowColour(gamma), Highlight());
  EXPECT_NE(RowColour(beta), Highlight());

  feedback_->DragEnded();
  EXPECT_FALSE(feedback_->Target().isValid());
  EXPECT_NE(RowColour(gamma), Highlight());
}

TEST_F(TreeDragFeedbackTest, WhereTheDropIsRefusedTheDragIsIgnoredAndNothingHighlighted) {
  refused_ = {"Gamma"};
  const QModelIndex beta = Node("Beta"), gamma = Node("Gamma");
  const QPoint belowTheNodes(10, view_->viewport()->height() - 5);
  ASSERT_FALSE(view_->indexAt(belowTheNodes).isValid());
  const struct {
    const char* what;
    QPoint at;
  } refusals[] = {{"refused node", At(gamma)}, {"below the nodes", belowTheNodes}};
  for (const auto& r : refusals) {
    ASSERT_TRUE(MoveTo(At(beta))) << r.what;
    EXPECT_FALSE(MoveTo(r.at)) << r.what;
    EXPECT_FALSE(feedback_->Target().isValid()) << r.what;
    EXPECT_NE(RowColour(beta), Highlight()) << r.what;
    EXPECT_NE(RowColour(gamma), Highlight()) << r.what;
    // Entering there is taken, or no moves would follow; nothing is highlighted.
    const TAnswer enter = Send<QDragEnterEvent>(r.at, mime_);
    EXPECT_TRUE(enter.accepted) << r.what;
    EXPECT_FALSE(enter.dropHere) << r.what;
    EXPECT_FALSE(feedback_->Target().isValid()) << r.what;
  }
}

TEST_F(TreeDragFeedbackTest, DragsTheViewDoesNotTakeAreRefusedEverywhere) {
  const QModelIndex beta = Node("Beta");
  ASSERT_TRUE(MoveTo(At(beta)));
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/x")});
  for (const TAnswer answer : {Send<QDragEnterEvent>(At(beta), files), Send<QDragMoveEvent>(At(beta), files)}) {
    EXPECT_FALSE(answer.accepted);
    EXPECT_FALSE(answer.dropHere);
  }
  EXPECT_FALSE(feedback_->Target().isValid());
  EXPECT_NE(RowColour(beta), Highlight());
}

TEST_F(TreeDragFeedbackTest, ACollapsedNodeOpensOnceThePointerRestsOnIt) {
  const QModelIndex alpha = Node("Alpha"), beta = Node("Beta");
  // Passing over Alpha on the way to Beta leaves Alpha closed.
  ASSERT_TRUE(MoveTo(At(alpha)));
  ASSERT_TRUE(MoveTo(At(beta)));
  EXPECT_FALSE(view_->isExpanded(beta));  // not before the delay
  EXPECT_TRUE(QTest::qWaitFor([&] { return view_->isExpanded(beta); }));
  EXPECT_FALSE(view_->isExpanded(alpha));
}

TEST_F(TreeDragFeedbackTest, ARefusedOrLeftNodeStaysClosed) {
  refused_ = {"Alpha"};
  const QModelIndex alpha = Node("Alpha"), beta = Node("Beta");
  // Each step waits for a timer that runs out well after the delay would have.
  auto waitPastTheDelay = [] {
    bool past = false;
    QTimer::singleShot(kDelay * 5, [&past] { past = true; });
    ASSERT_TRUE(QTest::qWaitFor([&past] { return past; }));
  };
  EXPECT_FALSE(MoveTo(At(alpha)));
  waitPastTheDelay();
  EXPECT_FALSE(view_->isExpanded(alpha));

  ASSERT_TRUE(MoveTo(At(beta)));
  feedback_->DragEnded();
  waitPastTheDelay();
  EXPECT_FALSE(view_->isExpanded(beta));
}

}  // namespace
}  // namespace hv::test
