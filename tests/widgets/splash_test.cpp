/*
 * Checks the splash window and the scoped busy notice built on it. TSplashGradient::Show sets the
 * info line, makes the frameless window visible and starts the wave panel, then returns without a
 * modal loop. Hide reverses all three. SetInfoLine and InfoLine take and return byte strings in
 * the ANSI code page, while the labels hold the converted Unicode text. TSplashNotice turns a
 * message number into text through a supplied function, and TBusyScope shows that text for the
 * lifetime of the scope, including when the scope is left by an exception.
 */
#include "widgets/splash.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <stdexcept>

namespace hv {
namespace {

TEST(SplashGradient, ShowReturnsAtOnceWithTheLineAndHideRemovesIt) {
  TSplashGradient splash;
  splash.SetProductLine("Hivetrimmer 1.6.2");
  splash.Show("Loading the data file...");
  // The caller goes on while it is visible: nothing modal is running.
  EXPECT_TRUE(splash.isVisible());
  // No active modal widget shows that Show did not enter a modal loop of its own.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(splash.InfoLine(), "Loading the data file...");
  EXPECT_EQ(splash.InfoLabel->text(), "Loading the data file...");
  EXPECT_EQ(splash.ProductLabel->text(), "Hivetrimmer 1.6.2");
  EXPECT_TRUE(splash.WavePanel->Running());

  // A second Show while already visible only replaces the info text.
  splash.Show("Starting Hivetrimmer...");
  EXPECT_EQ(splash.InfoLabel->text(), "Starting Hivetrimmer...");

  splash.Hide();
  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(splash.WavePanel->Running());
}

TEST(SplashGradient, LinesAreAnsiTexts) {
  TSplashGradient splash;
  splash.SetInfoLine("Lade \xC4nderungen");  // "Ä" in the ANSI code page
  // The label holds the Unicode form of the byte, written here in UTF-8.
  EXPECT_EQ(splash.InfoLabel->text(), QString::fromUtf8("Lade \xC3\x84nderungen"));
  // InfoLine gives back the original single byte, so the conversion round-trips.
  EXPECT_EQ(splash.InfoLine(), "Lade \xC4nderungen");
}

TEST(SplashGradient, WavesMoveWhileTheEventLoopRunsAndStopWhenHidden) {
  TSplashGradient splash;
  // A short interval lets three steps pass well within the 10000 ms that qWaitFor allows.
  splash.WavePanel->SetInterval(5);
  splash.Show("Working");
  const int before = splash.WavePanel->Step();
  // Steps advance only while the event loop runs, which qWaitFor keeps doing until the condition
  // holds or the timeout ends.
  EXPECT_TRUE(QTest::qWaitFor([&] { return splash.WavePanel->Step() >= before + 3; }, 10000));
  splash.Hide();
  const int stopped = splash.WavePanel->Step();
  // Running the event loop for another 50 ms after Hide gives a still-running timer the chance to
  // step.
  QTest::qWait(50);
  EXPECT_EQ(splash.WavePanel->Step(), stopped);
}

TEST(SplashGradient, IsCentredOnTheScreen) {
  TSplashGradient splash;
  splash.Show("x");
  const QRect screen = splash.screen()->availableGeometry();
  // A tolerance of one pixel absorbs rounding when an odd width or height is halved.
  EXPECT_LE(std::abs(splash.geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(splash.geometry().center().y() - screen.center().y()), 1);
  splash.Hide();
}

// The busy notice of the file readers: the message number becomes its
// text, and the window is gone on every way out of the scope.
TEST(SplashNotice, ShowsTheMessageForItsNumberDuringTheScope) {
  TSplashGradient splash;
  int asked = 0;
  // The lookup records the number it was asked for, so the test can see which number the scope
  // passed in.
  TSplashNotice notice(splash, [&](int number) {
    asked = number;
    return "M" + std::to_string(number) + " text";
  });
  {
    // Constructing the scope shows the splash; leaving the block hides it.
    TBusyScope scope(&notice, 55);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(asked, 55);
    EXPECT_EQ(splash.InfoLine(), "M55 text");
  }
  EXPECT_FALSE(splash.isVisible());

  try {
    TBusyScope scope(&notice, 58);
    EXPECT_TRUE(splash.isVisible());
    // The exception leaves the scope through stack unwinding, and the scope's destructor must
    // still hide the window and stop the waves.
    throw std::runtime_error("read failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(splash.WavePanel->Running());
}

}  // namespace
}  // namespace hv
