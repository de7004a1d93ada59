#include "widgets/resizer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cmath>

namespace hv {
namespace {

// A dialog placed by coordinates, as the entry editor is: a field and a
// button on the form, a check box inside a group box, a field on a tab page.
struct Form {
  QDialog dialog;
  QLineEdit* edit = new QLineEdit(&dialog);
  QPushButton* button = new QPushButton("Ok", &dialog);
  QGroupBox* group = new QGroupBox("Type", &dialog);
  QCheckBox* check = new QCheckBox("Hex", group);
  QTabWidget* tabs = new QTabWidget(&dialog);
  QWidget* page = new QWidget;
  QLineEdit* pageEdit = new QLineEdit(page);

  Form() {
    dialog.resize(400, 300);
    edit->setGeometry(10, 20, 200, 24);
    button->setGeometry(300, 260, 80, 30);
    group->setGeometry(200, 100, 180, 150);
    check->setGeometry(10, 30, 100, 20);
    tabs->addTab(page, "Page");
    tabs->setGeometry(10, 60, 180, 180);
  }
  void Resize(int w, int h) {
    dialog.resize(w, h);
    QCoreApplication::processEvents();
  }
};

QRect Scaled(QRect r, double fx, double fy) {
  return QRect(int(std::lround(r.x() * fx)), int(std::lround(r.y() * fy)), int(std::lround(r.width() * fx)),
               int(std::lround(r.height() * fy)));
}

TEST(Resizer, ScalesControlsAndNestedControlsInProportion) {
  Form f;
  f.dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.dialog));
  TResizer resizer;
  resizer.Attach(&f.dialog);
  const QRect page0 = f.pageEdit->geometry();
  const QSize pageSize0 = f.page->size();

  const struct {
    int w, h;
  } sizes[] = {{800, 600}, {200, 150}, {520, 330}, {400, 300}};
  for (const auto& s : sizes) {
    f.Resize(s.w, s.h);
    ASSERT_EQ(f.dialog.size(), QSize(s.w, s.h));
    const double fx = s.w / 400.0, fy = s.h / 300.0;
    EXPECT_EQ(f.edit->geometry(), Scaled(QRect(10, 20, 200, 24), fx, fy)) << s.w;
    EXPECT_EQ(f.button->geometry(), Scaled(QRect(300, 260, 80, 30), fx, fy)) << s.w;
    const QRect group = Scaled(QRect(200, 100, 180, 150), fx, fy);
    EXPECT_EQ(f.group->geometry(), group) << s.w;
    // Inside the group box: against the group box's new size.
    EXPECT_EQ(f.check->geometry(), Scaled(QRect(10, 30, 100, 20), group.width() / 180.0, group.height() / 150.0))
        << s.w;
    // On the tab page: against the page's new size.
    const QSize page = f.page->size();
    EXPECT_EQ(f.pageEdit->geometry(),
              Scaled(page0, double(page.width()) / pageSize0.width(), double(page.height()) / pageSize0.height()))
        << s.w;
  }
  // Back at the first size, everything is where it started: the fractions
  // are never taken again from rounded positions.
  EXPECT_EQ(f.edit->geometry(), QRect(10, 20, 200, 24));
  EXPECT_EQ(f.check->geometry(), QRect(10, 30, 100, 20));
  EXPECT_EQ(f.pageEdit->geometry(), page0);
}

TEST(Resizer, ControlsAddedLaterAreLeftAlone) {
  Form f;
  f.dialog.show();
  TResizer resizer;
  resizer.Attach(&f.dialog);
  auto* late = new QLineEdit(&f.dialog);
  late->setGeometry(5, 5, 50, 20);
  late->show();
  f.Resize(800, 600);
  EXPECT_EQ(late->geometry(), QRect(5, 5, 50, 20));
  EXPECT_EQ(f.edit->geometry(), QRect(20, 40, 400, 48));
}

// Without recordNow, the first resize event only records; the next applies.
TEST(Resizer, FirstResizeEventOnlyRecords) {
  Form f;
  TResizer resizer;
  resizer.Attach(&f.dialog, false);
  EXPECT_FALSE(resizer.Recorded());
  f.dialog.show();  // its first layout brings the first resize event
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.dialog));
  EXPECT_TRUE(resizer.Recorded());
  EXPECT_EQ(f.edit->geometry(), QRect(10, 20, 200, 24));
  f.Resize(200, 600);
  EXPECT_EQ(f.edit->geometry(), QRect(5, 40, 100, 48));
}

// Whether every text of the form shows whole: labels, buttons and check
// boxes at least their size hint, group boxes at least their title.
void ExpectTextsWhole(const Form& f, const char* when) {
  for (const QWidget* w : std::initializer_list<const QWidget*>{f.button, f.check}) {
    EXPECT_GE(w->width(), w->sizeHint().width()) << when << " " << w->metaObject()->className();
    EXPECT_GE(w->height(), w->sizeHint().height()) << when << " " << w->metaObject()->className();
  }
  EXPECT_GE(f.group->width(), f.group->minimumSizeHint().width()) << when;
}

// The smallest readable size keeps each text whole, on the form and inside
// a group box; a design with room to spare may shrink below itself.
TEST(Resizer, SmallestReadableSizeKeepsEveryTextWhole) {
  const struct {
    const char* check;
    const char* group;
    const char* button;
  } cases[] = {
      {"Hex", "Type", "Ok"},
      {"A check box whose caption is much longer than its place", "Type", "Ok"},
      {"Hex", "A group box title that is far too long for it", "Ok"},
      {"Hex", "Type", "A button caption that needs more room"},
  };
  for (const auto& c : cases) {
    Form f;
    f.check->setText(c.check);
    f.group->setTitle(c.group);
    f.button->setText(c.button);
    f.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.dialog));
    TResizer resizer;
    resizer.Attach(&f.dialog);
    const QSize smallest = resizer.SmallestReadableSize();
    f.dialog.setMinimumSize(smallest);
    f.Resize(1, 1);
    ASSERT_EQ(f.dialog.size(), smallest) << c.check;
    ExpectTextsWhole(f, c.check);
    // Tight: a little narrower or lower, and some text would be cut.
    f.dialog.setMinimumSize(0, 0);
    f.Resize(smallest.width() * 9 / 10, smallest.height());
    const bool cut = f.button->width() < f.button->sizeHint().width() ||
                     f.check->width() < f.check->sizeHint().width() ||
                     f.group->width() < f.group->minimumSizeHint().width();
    EXPECT_TRUE(cut) << c.check;
  }
  Form roomy;
  roomy.button->setGeometry(260, 260, 120, 30);
  roomy.dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&roomy.dialog));
  TResizer resizer;
  resizer.Attach(&roomy.dialog);
  EXPECT_LT(resizer.SmallestReadableSize().width(), 400);
  EXPECT_LT(resizer.SmallestReadableSize().height(), 300);
}

}  // namespace
}  // namespace hv
