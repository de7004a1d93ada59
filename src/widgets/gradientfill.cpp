#include "widgets/gradientfill.h"

#include <QLinearGradient>
#include <QPainter>

namespace hv {

TGradientFill::TGradientFill(QWidget* parent)
    : TGradientFill(QColor(0, 0, 128), QColor(0, 0, 0), TDirection::Horizontal, parent) {}

TGradientFill::TGradientFill(const QColor& start, const QColor& end, TDirection direction, QWidget* parent)
    : QWidget(parent), start_(start), end_(end), direction_(direction) {
  // Every pixel is painted, so Qt need not clear the area first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGradientFill::SetStartColor(const QColor& color) { SetColors(color, end_); }

void TGradientFill::SetEndColor(const QColor& color) { SetColors(start_, color); }

void TGradientFill::SetColors(const QColor& start, const QColor& end) {
  start_ = start;
  end_ = end;
  update();
}

void TGradientFill::SetDirection(TDirection direction) {
  direction_ = direction;
  update();
}

void TGradientFill::PaintGradient(QPainter& painter, const QRect& rect, const QColor& start, const QColor& end,
                                  TDirection direction) {
  if (rect.isEmpty()) return;
  // The gradient runs between the centres of the first and the last pixel
  // column (or row), so both end colours are painted exactly.
  const QPointF from(rect.left() + 0.5, rect.top() + 0.5);
  const QPointF to = direction == TDirection::Horizontal ? QPointF(rect.right() + 0.5, rect.top() + 0.5)
                                                         : QPointF(rect.left() + 0.5, rect.bottom() + 0.5);
  QLinearGradient gradient(from, to);
  gradient.setColorAt(0, start);
  gradient.setColorAt(1, end);
  painter.fillRect(rect, gradient);
}

void TGradientFill::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintGradient(painter, rect(), start_, end_, direction_);
}

}  // namespace hv
