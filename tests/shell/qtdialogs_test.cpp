// Where the program's Qt message boxes appear.
#include "shell/qtdialogs.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "support/qt_app.h"

namespace hv::test {
namespace {

// Shows one message box through dialogs and gives back where it stood.
QRect MessageBoxFrame(TQtDialogs& dialogs) {
  QRect frame;
  QTimer::singleShot(0, [&frame] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    frame = box->frameGeometry();
    qobject_cast<QMessageBox*>(box)->done(QMessageBox::Ok);
  });
  dialogs.MessageBox(TMsgKind::Information, "Something to say", TMsgButtons::Ok);
  return frame;
}

bool NearlyEqual(QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; }

TEST(QtDialogs, AMessageBoxCentresOnTheScreenUntilTheWindowIsShown) {
  App();
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  QMainWindow window;
  window.setGeometry(0, 0, 400, 300);  // not shown yet: placed nowhere in particular
  TQtDialogs dialogs(&window);
  const QRect before = MessageBoxFrame(dialogs);
  ASSERT_TRUE(before.isValid());
  EXPECT_TRUE(NearlyEqual(before.center(), screenCentre)) << before.center().x() << "," << before.center().y();

  // Once the window is there, a box stands over it.
  window.setGeometry(40, 60, 400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect after = MessageBoxFrame(dialogs);
  ASSERT_TRUE(after.isValid());
  EXPECT_TRUE(NearlyEqual(after.center(), window.frameGeometry().center()))
      << after.center().x() << "," << after.center().y();
}

}  // namespace
}  // namespace hv::test
