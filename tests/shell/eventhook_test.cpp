// TEventHook on a real widget: it sees the widget's events first, can take
// them, and once destroyed is never called again.
#include "shell/eventhook.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <memory>

#include "support/qt_app.h"

namespace hv {
namespace {

// Counts the events of one type that reach it.
class TCountingWidget : public QWidget {
 public:
  int seen = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) ++seen;
    return QWidget::event(e);
  }
};

TEST(EventHook, SeesEventsFirstTakesThemOnRequestAndStopsWhenDestroyed) {
  test::App();
  TCountingWidget widget;
  int calls = 0;
  bool take = false;
  auto hook = std::make_unique<TEventHook>(widget, [&](QEvent* e) {
    if (e->type() != QEvent::User) return false;
    ++calls;
    return take;
  });
  QEvent user(QEvent::User);

  QCoreApplication::sendEvent(&widget, &user);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(widget.seen, 1);

  take = true;
  QCoreApplication::sendEvent(&widget, &user);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(widget.seen, 1) << "a taken event never reaches the widget";

  hook.reset();
  QCoreApplication::sendEvent(&widget, &user);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(widget.seen, 2);
}

TEST(EventHook, OutlivingItsWidgetIsHarmless) {
  test::App();
  auto widget = std::make_unique<QWidget>();
  TEventHook hook(*widget, [](QEvent*) { return false; });
  widget.reset();  // the hook's destructor must not touch the widget
}

}  // namespace
}  // namespace hv
