#pragma once
// Where the main window opens: where it was left, as long as the user can
// still reach its title bar, else centred on the primary screen at its
// designed size.
#include <QRect>
#include <QSize>

#include <vector>

#include "settings/settingsstore.h"

namespace hv {

// Stored sizes below this are no window the user left; they count as none.
inline constexpr QSize kSmallestRestoredSize(201, 151);
// How much of the title bar's width must lie on a screen for the user to
// take hold of it.
inline constexpr int kGraspableTitleWidth = 100;

struct TScreenAreas {
  QRect primary;              // the primary screen's available area
  std::vector<QRect> screens;  // every screen's available area, the primary's among them
};

// The window's geometry (its inside, without the frame) to open with.
// stored: as the settings kept it (all zero on a first start). designed:
// the window's size as designed. titleBarHeight: the height of the frame
// above the inside (at least one pixel is taken). The stored geometry is
// used when its title bar lies on one screen's available area, fully in
// height and with kGraspableTitleWidth of its width (or all of a narrower
// window); else the designed size, shrunk to fit the primary screen, is
// centred there with its title bar. Without screens the stored geometry
// stands, or the designed size at the origin.
QRect PlaceMainWindow(const TWindowGeometry& stored, const TScreenAreas& areas, QSize designed, int titleBarHeight);

}  // namespace hv
