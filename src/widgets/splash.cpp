/*
 * Builds the splash window and the wave animation inside it. TWavePanel counts timer ticks in
 * step_ and repaints after each one, drawing three sine curves whose phase is the step times each
 * wave's speed. TSplashGradient sets a gradient fill inside a one-pixel dark border and stacks
 * three items on it: the product label, the stretching wave panel and the info label. Show places
 * and paints the window before it returns. Hide stops the waves first. TSplashNotice turns
 * busy-notice message numbers into text and passes that text to the splash.
 */
#include "widgets/splash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <numbers>

#include "widgets/gradientfill.h"
#include "widgets/qttext.h"

namespace hv {


// ---- TWavePanel -------------------------------------------------------------

TWavePanel::TWavePanel(QWidget* parent) : QWidget(parent) {
  // 40 ms per tick gives 25 wave steps a second.
  timer_.setInterval(40);
  connect(&timer_, &QTimer::timeout, this, &TWavePanel::Advance);
  setMinimumHeight(28);
}

void TWavePanel::Start() {
  // Calling QTimer::start on a running timer restarts its interval, so a repeated Start would
  // delay the next tick.
  if (!timer_.isActive()) timer_.start();
}

void TWavePanel::Stop() { timer_.stop(); }

void TWavePanel::Advance() {
  // update only schedules a paint, so several ticks before the next paint are drawn as one.
  ++step_;
  update();
}

void TWavePanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = width();
  const double h = height();
  const double mid = h / 2.0;
  // Three waves of different length and speed, brightest in front.
  struct Wave {
    double length;  // in pixels
    double speed;   // radians per step
    double amplitude;
    int alpha;
    double pen;
  };
  // Length is a share of the panel width and amplitude a share of its height. At the 320×44 size
  // hint, the front wave repeats every 144 px and swings about 9.7 px. The second wave has a
  // negative speed, so it moves the other way. The waves are drawn in this order, so the brightest
  // alpha lands on top.
  const Wave waves[] = {{w * 0.9, 0.09, 0.36, 70, 1.2}, {w * 0.6, -0.13, 0.28, 110, 1.4}, {w * 0.45, 0.17, 0.22, 200, 1.8}};
  for (const Wave& wave : waves) {
    QPainterPath path;
    const double phase = step_ * wave.speed;
    // Sampling every second pixel keeps the path short. When the width is even, the last point
    // lands on the right edge.
    for (int x = 0; x <= width(); x += 2) {
      // At x equal to the wave's length, the argument has grown by 2π, so each wave repeats once
      // per length.
      const double y = mid + std::sin(x / wave.length * 2 * std::numbers::pi + phase) * wave.amplitude * h;
      if (x == 0)
        path.moveTo(x, y);
      else
        path.lineTo(x, y);
    }
    p.setPen(QPen(QColor(255, 255, 255, wave.alpha), wave.pen));
    p.drawPath(path);
  }
}

// ---- TSplashGradient --------------------------------------------------------

TSplashGradient::TSplashGradient(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("SplashGradient");
  // The window appears without taking focus from the window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // A dark line around the gradient.
  setAutoFillBackground(true);
  QPalette frame = palette();
  frame.setColor(QPalette::Window, QColor(0x0a, 0x1a, 0x33));
  setPalette(frame);

  auto* outer = new QVBoxLayout(this);
  // The one-pixel margins leave the frame palette's Window colour visible around Background as the
  // border.
  outer->setContentsMargins(1, 1, 1, 1);
  Background = new TGradientFill(QColor(0x0d, 0x2c, 0x5e), QColor(0x1c, 0x86, 0xb5),
                                 TGradientFill::TDirection::Vertical, this);
  outer->addWidget(Background);

  QPalette light = palette();
  light.setColor(QPalette::WindowText, Qt::white);

  auto* layout = new QVBoxLayout(Background);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(10);
  ProductLabel = new QLabel(Background);
  ProductLabel->setObjectName("ProductLabel");
  ProductLabel->setPalette(light);
  QFont big = ProductLabel->font();
  big.setPointSizeF(big.pointSizeF() * 1.9);
  big.setBold(true);
  ProductLabel->setFont(big);
  layout->addWidget(ProductLabel);

  WavePanel = new TWavePanel(Background);
  WavePanel->setObjectName("WavePanel");
  // Stretch 1 gives the wave panel all height the two labels do not use.
  layout->addWidget(WavePanel, 1);

  InfoLabel = new QLabel(Background);
  InfoLabel->setObjectName("InfoLabel");
  InfoLabel->setPalette(light);
  // Plain text keeps an info line containing markup characters from being read as rich text.
  InfoLabel->setTextFormat(Qt::PlainText);
  layout->addWidget(InfoLabel);

  // With a fixed size, the layouts share out exactly 440×200, whatever the labels' hints ask for.
  setFixedSize(440, 200);
}

void TSplashGradient::SetProductLine(const std::string& text) { ProductLabel->setText(ToQt(text)); }

void TSplashGradient::SetInfoLine(const std::string& text) { InfoLabel->setText(ToQt(text)); }

std::string TSplashGradient::ProductLine() const { return FromQt(ProductLabel->text()); }

std::string TSplashGradient::InfoLine() const { return FromQt(InfoLabel->text()); }

void TSplashGradient::Show(const std::string& infoLine) {
  SetInfoLine(infoLine);
  Show();
}

void TSplashGradient::Show() {
  QWidget* owner = parentWidget();
  QRect area;
  // A hidden owner is skipped. If there is no primary screen either, area stays invalid and the
  // window keeps its position.
  if (owner && owner->isVisible()) {
    area = owner->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  // For a screen area of (0,0,1920×1080), area.center() is (959,539) and rect().center() is
  // (219,99), so the window moves to (740,440).
  if (area.isValid()) move(area.center() - rect().center());
  show();
  raise();
  WavePanel->Start();
  // The caller goes on working without returning to the event loop, so the
  // window must be on the screen and painted now: wait (briefly) until the
  // window system has mapped it, then paint it at once.
  if (QWindow* window = windowHandle()) {
    QElapsedTimer waited;
    waited.start();
    // User input is left queued, so clicks made during the wait reach no widget yet. The wait is
    // capped at 500 ms in total.
    while (!window->isExposed() && waited.elapsed() < 500)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  }
  // repaint paints synchronously, unlike update, which needs the event loop the caller is not
  // returning to.
  repaint();
}

void TSplashGradient::Hide() {
  WavePanel->Stop();
  hide();
}

// ---- TSplashNotice ----------------------------------------------------------

TSplashNotice::TSplashNotice(TSplashGradient& splash, TMessageText messageText)
    : splash_(splash), messageText_(std::move(messageText)) {}

void TSplashNotice::Show(int messageNumber) {
  // Without a look-up function, the splash shows an empty info line.
  splash_.Show(messageText_ ? messageText_(messageNumber) : std::string());
}

void TSplashNotice::Hide() { splash_.Hide(); }

}  // namespace hv
