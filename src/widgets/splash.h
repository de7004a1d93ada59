#pragma once
// The splash window TSplashGradient: a frameless window on a gradient with
// the product line, an animated TWavePanel and one line of information. It
// is shown during start-up and long operations and never waits for the
// user: Show returns at once and the caller goes on working.
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "core/busynotice.h"

class QLabel;

namespace hv {

class TGradientFill;

// A panel of moving waves, stepped by a timer while it runs.
class TWavePanel : public QWidget {
  Q_OBJECT

 public:
  explicit TWavePanel(QWidget* parent = nullptr);

  void Start();
  void Stop();
  bool Running() const { return timer_.isActive(); }
  // Steps taken since construction; each timer tick moves the waves one step.
  int Step() const { return step_; }
  void SetInterval(int milliseconds) { timer_.setInterval(milliseconds); }

  QSize sizeHint() const override { return {320, 44}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Advance();

  QTimer timer_;
  int step_ = 0;
};

class TSplashGradient : public QWidget {
  Q_OBJECT

 public:
  explicit TSplashGradient(QWidget* parent = nullptr);

  // Texts are ANSI bytes, as the language pack gives them.
  void SetProductLine(const std::string& text);
  void SetInfoLine(const std::string& text);
  std::string ProductLine() const;
  std::string InfoLine() const;

  // Shows the window centred on the screen (on the parent when it is
  // visible) with the waves running, painted before the call returns.
  void Show(const std::string& infoLine);
  void Show();
  void Hide();

  TGradientFill* Background = nullptr;
  QLabel* ProductLabel = nullptr;
  TWavePanel* WavePanel = nullptr;
  QLabel* InfoLabel = nullptr;
};

// The splash as the busy notice of long file operations: the message
// number is turned into its text (the language pack's message look-up).
class TSplashNotice : public TBusyNotice {
 public:
  using TMessageText = std::function<std::string(int number)>;
  TSplashNotice(TSplashGradient& splash, TMessageText messageText);

  void Show(int messageNumber) override;
  void Hide() override;

 private:
  TSplashGradient& splash_;
  TMessageText messageText_;
};

}  // namespace hv
