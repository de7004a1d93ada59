/*
 * Chooses the main window's opening rectangle: the stored geometry if it is big enough and its
 * title bar, the titleBarHeight strip above the inside, lies on a screen; otherwise the designed
 * size, shrunk to fit the primary screen's available area and centred there below its title bar.
 */
#include "shell/placement_rules.h"

#include <algorithm>

namespace hv {
namespace {

// Each screen is checked on its own. The strip must meet one screen over its full height and over
// min(width, 100) pixels, so a bar split across two screens can fail.
bool TitleBarReachable(const QRect& window, int titleBarHeight, const std::vector<QRect>& screens) {
  const QRect titleBar(window.left(), window.top() - titleBarHeight, window.width(), titleBarHeight);
  const int needed = std::min(window.width(), kGraspableTitleWidth);
  return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
    const QRect seen = screen.intersected(titleBar);
    return seen.height() == titleBarHeight && seen.width() >= needed;
  });
}

}  // namespace

QRect PlaceMainWindow(const TWindowGeometry& stored, const TScreenAreas& areas, QSize designed, int titleBarHeight) {
  titleBarHeight = std::max(titleBarHeight, 1);
  const QRect kept(stored.Left, stored.Top, stored.Width, stored.Height);
  const bool haveKept =
      stored.Width >= kSmallestRestoredSize.width() && stored.Height >= kSmallestRestoredSize.height();
  if (areas.screens.empty() || areas.primary.isEmpty())
    return haveKept ? kept : QRect(QPoint(0, titleBarHeight), designed);
  if (haveKept && TitleBarReachable(kept, titleBarHeight, areas.screens)) return kept;

  const QRect& screen = areas.primary;
  const QSize size(std::min(designed.width(), screen.width()),
                   std::min(designed.height(), std::max(screen.height() - titleBarHeight, 1)));
  // The frame, title bar included, is what is centred.
  const int left = screen.left() + (screen.width() - size.width()) / 2;
  // Worked example: with a screen 1080 high at top 0, a height of 800 and a 30-pixel bar, top =
  // (1080 - 800 - 30) / 2 + 30 = 155, so the frame spans 125..955 and leaves 125 pixels above and
  // below.
  const int top = screen.top() + (screen.height() - size.height() - titleBarHeight) / 2 + titleBarHeight;
  return QRect(QPoint(left, std::max(top, screen.top() + titleBarHeight)), size);
}

}  // namespace hv
