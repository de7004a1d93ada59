// Where the main window opens, for stored geometries and screen layouts.
#include "shell/placement_rules.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// The size the window opens with when no stored geometry stands; every expected rect is the inside
// of the window, without its title bar.
constexpr QSize kDesigned(820, 560);
// Title bar height. kCentred follows from it: x = (1920 - 820) / 2 = 550, and the 820 x 590 frame
// gets top (1040 - 590) / 2 = 225, so the inside starts at 225 + 30 = 255.
constexpr int kTitle = 30;

// A wide primary screen with a task bar at the bottom, a second one to its right.
const QRect kPrimary(0, 0, 1920, 1040);
const QRect kSecond(1920, 0, 1280, 1024);
// The first member is the primary screen's area, the second lists every area; kOneScreen is the
// same layout after the second screen is gone.
const TScreenAreas kTwoScreens{kPrimary, {kPrimary, kSecond}};
const TScreenAreas kOneScreen{kPrimary, {kPrimary}};
const QRect kCentred(550, 255, 820, 560);  // the frame (title bar and inside) centred on kPrimary

// Builds a stored geometry from left and top, 800 x 600 unless given; the splitter width plays no
// part in where the window goes.
TWindowGeometry Stored(int left, int top, int width = 800, int height = 600) {
  return {.Splitter = kDesignedSplitterWidth, .Top = top, .Left = left, .Width = width, .Height = height};
}

// The cases fix the reach rule. The title bar runs from top - kTitle to top and must lie fully
// inside an area vertically, so top may range from 30 to 1040 on the primary. At least 100 px of
// it must lie inside horizontally: left 1820 leaves 1920 - 1820 = 100 px, while 1821 leaves only
// 99. Otherwise the window is centred. A width of 200 or a height of 0 is refused even where the
// title bar is on screen.
TEST(PlaceMainWindow, StoredGeometryOnlyWhenItsTitleBarCanBeReached) {
  const struct {
    const char* what;
    TWindowGeometry stored;
    // A reference is enough here, since each case binds one of the layouts above and they outlive
    // the loop.
    const TScreenAreas& areas;
    QRect expected;
  } cases[] = {
      {"first start", TWindowGeometry{}, kTwoScreens, kCentred},
      {"on the primary screen", Stored(100, 100), kTwoScreens, QRect(100, 100, 800, 600)},
      {"title bar just on the top edge", Stored(0, kTitle), kTwoScreens, QRect(0, kTitle, 800, 600)},
      {"title bar above the screen", Stored(0, 0), kTwoScreens, kCentred},
      {"title bar one pixel above", Stored(0, kTitle - 1), kTwoScreens, kCentred},
      {"on the second screen", Stored(2000, 100), kTwoScreens, QRect(2000, 100, 800, 600)},
      {"on a screen no longer there", Stored(4000, 100), kTwoScreens, kCentred},
      {"second screen gone", Stored(2000, 100), kOneScreen, kCentred},
      {"title bar 100 px on the right edge", Stored(1820, 100), kOneScreen, QRect(1820, 100, 800, 600)},
      {"title bar 99 px on the right edge", Stored(1821, 100), kOneScreen, kCentred},
      {"title bar 100 px on the left edge", Stored(-700, 100), kOneScreen, QRect(-700, 100, 800, 600)},
      {"title bar on the bottom edge", Stored(100, 1040), kOneScreen, QRect(100, 1040, 800, 600)},
      {"title bar below the bottom edge", Stored(100, 1041), kOneScreen, kCentred},
      {"across both screens", Stored(1500, 100, 1000, 700), kTwoScreens, QRect(1500, 100, 1000, 700)},
      {"too small to be a window left there", Stored(100, 100, 200, 600), kTwoScreens, kCentred},
      {"no height", Stored(100, 100, 800, 0), kTwoScreens, kCentred},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceMainWindow(c.stored, c.areas, kDesigned, kTitle), c.expected) << c.what;
}

// With nothing stored, the frame is centred on the primary area and clipped to it. On 1280,0
// 1920x1080, x = 1280 + 550 = 1830 and y = (1080 - 590) / 2 + 30 = 275. An 800 x 500 screen leaves
// 800 x 470 below the 30 px title bar. With a title of 0, y is (1040 - 560) / 2 = 240.
TEST(PlaceMainWindow, TheDesignedSizeFitsThePrimaryScreen) {
  const struct {
    const char* what;
    TScreenAreas areas;
    int title;
    QRect expected;
  } cases[] = {
      {"primary right of another screen",
       {QRect(1280, 0, 1920, 1080), {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)}},
       kTitle,
       QRect(1830, 275, 820, 560)},
      {"small screen", {QRect(0, 0, 800, 500), {QRect(0, 0, 800, 500)}}, kTitle, QRect(0, 30, 800, 470)},
      {"task bar on top", {QRect(0, 40, 1024, 728), {QRect(0, 40, 1024, 728)}}, kTitle, QRect(102, 139, 820, 560)},
      {"no frame known", {kPrimary, {kPrimary}}, 0, QRect(550, 240, 820, 560)},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceMainWindow({}, c.areas, kDesigned, c.title), c.expected) << c.what;
}

// With no areas nothing can be checked, so a stored geometry is kept even far off to the left, and
// a first start puts the designed size just below a title bar at the origin.
TEST(PlaceMainWindow, WithoutScreensTheStoredGeometryStands) {
  EXPECT_EQ(PlaceMainWindow(Stored(-5000, 10), {}, kDesigned, kTitle), QRect(-5000, 10, 800, 600));
  EXPECT_EQ(PlaceMainWindow({}, {}, kDesigned, kTitle), QRect(QPoint(0, kTitle), kDesigned));
}

}  // namespace
}  // namespace hv
