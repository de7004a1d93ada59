#pragma once
// TGradientFill: a control that paints a two-colour gradient over its whole
// area, from StartColor at the left (or top) edge to EndColor at the right
// (or bottom) edge. The about box and the splash window stand on one.
#include <QColor>
#include <QWidget>

namespace hv {

class TGradientFill : public QWidget {
  Q_OBJECT

 public:
  enum class TDirection { Horizontal, Vertical };

  explicit TGradientFill(QWidget* parent = nullptr);
  TGradientFill(const QColor& start, const QColor& end, TDirection direction, QWidget* parent = nullptr);

  QColor StartColor() const { return start_; }
  QColor EndColor() const { return end_; }
  TDirection Direction() const { return direction_; }
  void SetStartColor(const QColor& color);
  void SetEndColor(const QColor& color);
  void SetColors(const QColor& start, const QColor& end);
  void SetDirection(TDirection direction);

  // Paints the gradient into rect of any painter, for windows that draw
  // their own background.
  static void PaintGradient(QPainter& painter, const QRect& rect, const QColor& start, const QColor& end,
                            TDirection direction);

  QSize sizeHint() const override { return {100, 40}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor start_;
  QColor end_;
  TDirection direction_;
};

}  // namespace hv
