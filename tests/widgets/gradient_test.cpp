/*
 * These tests render a TGradientFill offscreen and sample its pixels. Pixels at the two ends of
 * the gradient's direction must match its start and end colours within a small tolerance. The
 * middle must lie near their average, and points across the direction must match the middle. The
 * second test checks that colours and direction set after construction show on the next paint.
 */
#include "widgets/gradientfill.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

namespace hv {
namespace {

using TDirection = TGradientFill::TDirection;

::testing::AssertionResult Near(QColor actual, QColor expected, int tolerance = 3) {
  // Each channel may differ by up to the tolerance; alpha is not compared. For example, (250,3,0)
  // is near (255,0,0) with tolerance 5, but not with tolerance 3.
  if (std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
      std::abs(actual.blue() - expected.blue()) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << actual.name().toStdString() << ", want "
                                       << expected.name().toStdString();
}

// grab paints the widget into a pixmap without it being shown, which works on the offscreen
// platform.
QImage Painted(TGradientFill& fill) { return fill.grab().toImage(); }

struct GradientCase {
  QColor start, end;
  TDirection direction;
  QSize size;
};

// Each end of the gradient has its colour, the middle lies between them,
// and the colour does not change across the gradient's direction.
TEST(GradientFill, PaintsItsTwoColoursAtItsEnds) {
  const GradientCase cases[] = {
      {QColor(255, 0, 0), QColor(0, 0, 255), TDirection::Horizontal, {200, 30}},
      {QColor(0, 0, 128), QColor(0, 0, 0), TDirection::Horizontal, {64, 64}},
      {QColor(10, 200, 30), QColor(250, 250, 250), TDirection::Vertical, {40, 300}},
      {QColor(0, 0, 0), QColor(255, 255, 255), TDirection::Vertical, {120, 90}},
  };
  for (const auto& c : cases) {
    TGradientFill fill(c.start, c.end, c.direction);
    fill.resize(c.size);
    const QImage image = Painted(fill);
    ASSERT_EQ(image.size(), c.size);
    const int w = c.size.width(), h = c.size.height();
    const bool across = c.direction == TDirection::Horizontal;
    // The ends are sampled at the middle of the cross axis, so that the across-axis checks below
    // start from the same line.
    const QPoint first = across ? QPoint(0, h / 2) : QPoint(w / 2, 0);
    const QPoint last = across ? QPoint(w - 1, h / 2) : QPoint(w / 2, h - 1);
    const QPoint middle = across ? QPoint(w / 2, h / 2) : QPoint(w / 2, h / 2);
    EXPECT_TRUE(Near(image.pixelColor(first), c.start));
    EXPECT_TRUE(Near(image.pixelColor(last), c.end));
    const QColor mid = image.pixelColor(middle);
    // For red to blue this expects about (127,0,127). The tolerance is 6 because the pixel at w/2
    // is not exactly halfway between pixel 0 and pixel w-1.
    EXPECT_TRUE(Near(mid, QColor((c.start.red() + c.end.red()) / 2, (c.start.green() + c.end.green()) / 2,
                                 (c.start.blue() + c.end.blue()) / 2),
                     6));
    // Same colour along the other axis.
    const QPoint otherEdge = across ? QPoint(w / 2, 0) : QPoint(0, h / 2);
    const QPoint otherEdge2 = across ? QPoint(w / 2, h - 1) : QPoint(w - 1, h / 2);
    // A tolerance of 1 allows only rounding: the colour may not vary across the direction.
    EXPECT_TRUE(Near(image.pixelColor(otherEdge), mid, 1));
    EXPECT_TRUE(Near(image.pixelColor(otherEdge2), mid, 1));
  }
}

TEST(GradientFill, NewColoursAndDirectionShowOnTheNextPaint) {
  // The fill is built with defaults, and its colours and direction are set only after sizing, so
  // the paint must use the later values.
  TGradientFill fill;
  fill.resize(100, 50);
  fill.SetColors(QColor(0, 255, 0), QColor(255, 0, 255));
  fill.SetDirection(TDirection::Vertical);
  const QImage image = Painted(fill);
  EXPECT_TRUE(Near(image.pixelColor(50, 0), QColor(0, 255, 0)));
  EXPECT_TRUE(Near(image.pixelColor(50, 49), QColor(255, 0, 255)));
  // In a vertical gradient, row 0 must be one colour from left to right.
  EXPECT_TRUE(Near(image.pixelColor(0, 0), image.pixelColor(99, 0), 1));
  fill.SetEndColor(QColor(0, 0, 0));
  // SetEndColor changes only the end, and the next grab must show it.
  EXPECT_TRUE(Near(Painted(fill).pixelColor(50, 49), QColor(0, 0, 0)));
}

}  // namespace
}  // namespace hv
