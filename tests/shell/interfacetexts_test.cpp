// The interface text table on real widgets: each role lands where it
// belongs, the root itself can be named, and a name the form lacks is
// passed over without touching the rest.
#include "shell/interfacetexts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include "support/qt_app.h"

namespace hv {
namespace {

TEST(InterfaceTexts, EachRoleLandsWhereThatKindOfObjectShowsIt) {
  test::App();
  QWidget form;
  form.setObjectName("Form");
  auto* label = new QLabel(&form);
  label->setObjectName("Label");
  auto* box = new QCheckBox(&form);
  box->setObjectName("Box");
  auto* menu = new QMenu(&form);
  menu->setObjectName("Menu");
  auto* action = new QAction(&form);
  action->setObjectName("Action");
  auto* group = new QGroupBox(&form);
  group->setObjectName("Group");
  auto* framed = new QGroupBox(&form);
  framed->setObjectName("Framed");

  const TInterfaceText table[] = {
      {"Form", 1},  {"Label", 2}, {"Label", 3, TTextRole::ToolTip}, {"Box", 4},
      {"Menu", 5},  {"Action", 6}, {"Action", 7, TTextRole::ToolTip}, {"Missing", 8},
      {"Group", 9}, {"Framed", 10, TTextRole::Framed},
  };
  ApplyInterfaceTexts(form, table, [](int k) { return QString("T%1").arg(k); });

  EXPECT_EQ(form.windowTitle(), "T1");
  EXPECT_EQ(label->text(), "T2");
  EXPECT_EQ(label->toolTip(), "T3");
  EXPECT_EQ(box->text(), "T4");
  EXPECT_EQ(menu->title(), "T5");
  EXPECT_EQ(action->text(), "T6");
  // An action's hint shows as its tool tip and in the status bar.
  EXPECT_EQ(action->toolTip(), "T7");
  EXPECT_EQ(action->statusTip(), "T7");
  EXPECT_EQ(group->title(), "T9");
  EXPECT_EQ(framed->title(), " T10 ");
}

}  // namespace
}  // namespace hv
