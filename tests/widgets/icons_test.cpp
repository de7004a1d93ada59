/*
 * Checks the toolbar icon set by rendering icons to pixels. Picture turns an icon into an ARGB32
 * image of a given size, mode and state, and OpaquePixels counts the pixels that are more than
 * half covered. The tests use these to check several things: every listed name yields a drawn
 * picture at three sizes from both ToolbarIcon and DrawnIcon, and unknown names yield null icons.
 * The alias names render exactly like "down", all drawn pictures differ, and the disabled mode
 * turns a coloured picture grey without making any pixel more opaque.
 */
#include "widgets/icons.h"

#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <string>

namespace hv {
namespace {

QImage Picture(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off) {
  // Converting every pixmap to one format makes pixel reads and image equality behave alike,
  // whatever format the pixmap came in.
  return icon.pixmap(QSize(size, size), mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

int OpaquePixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 128;
  return n;
}

TEST(ToolbarIcon, EveryNameHasAPictureAtEverySize) {
  ASSERT_FALSE(ToolbarIconNames().empty());
  for (const std::string_view name : ToolbarIconNames()) {
    // Both sources are held to the same standard for every name.
    for (const QIcon& icon : {ToolbarIcon(name), DrawnIcon(name)}) {
      ASSERT_FALSE(icon.isNull()) << name;
      for (const int size : {16, 24, 32}) {
        const QImage image = Picture(icon, size);
        ASSERT_FALSE(image.isNull()) << name;
        const int opaque = OpaquePixels(image);
        // Something is drawn, and not merely a filled square.
        EXPECT_GT(opaque, size * size / 20) << name << " " << size;
        // Fewer than size * size means at least one pixel stays at or below alpha 128, so a solid
        // square fails.
        EXPECT_LT(opaque, size * size) << name << " " << size;
      }
    }
  }
}

TEST(ToolbarIcon, UnknownNameGivesNoIconAndAliasesGiveTheArrow) {
  EXPECT_TRUE(ToolbarIcon("no-such-icon").isNull());
  EXPECT_TRUE(DrawnIcon("").isNull());
  const QImage down = Picture(DrawnIcon("down"), 16);
  // Equal images at 16 pixels show that both alias names fall back to the same arrow picture.
  EXPECT_EQ(Picture(DrawnIcon("root-key-down"), 16), down);
  EXPECT_EQ(Picture(DrawnIcon("parameter-down"), 16), down);
}

// The drawn pictures tell the commands apart.
TEST(ToolbarIcon, DrawnPicturesDifferFromOneAnother) {
  std::map<std::string, QImage> seen;
  for (const std::string_view name : ToolbarIconNames()) {
    if (name == "registry") continue;  // the regedit picture, also used as a mark
    const QImage image = Picture(DrawnIcon(name), 24);
    // Each picture is compared against all earlier ones, so n names give n(n-1)/2 comparisons, and
    // a failure names both look-alikes.
    for (const auto& [other, picture] : seen) EXPECT_NE(image, picture) << name << " looks like " << other;
    seen.emplace(std::string(name), image);
  }
  // An opened category looks different from a closed one.
  EXPECT_NE(Picture(DrawnIcon("category"), 24, QIcon::Normal, QIcon::On),
            Picture(DrawnIcon("category"), 24, QIcon::Normal, QIcon::Off));
}

TEST(ToolbarIcon, DisabledPictureIsGreyAndFainter) {
  for (const std::string_view name : {"modify", "delete-key", "exit"}) {
    const QIcon icon = DrawnIcon(name);
    const QImage normal = Picture(icon, 24);
    const QImage disabled = Picture(icon, 24, QIcon::Disabled);
    bool coloured = false;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const QRgb n = normal.pixel(x, y), d = disabled.pixel(x, y);
        if (qAlpha(d) > 64) {  // fainter pixels lose precision when unpremultiplied
          // Grey here means the three channels lie within 4 of each other, checked only where
          // alpha is high enough for the channels to be reliable.
          EXPECT_LE(std::abs(qRed(d) - qGreen(d)), 4) << name;
          EXPECT_LE(std::abs(qGreen(d) - qBlue(d)), 4) << name;
        }
        // The disabled form may fade a pixel but never makes it more opaque than the normal form.
        EXPECT_LE(qAlpha(d), qAlpha(n)) << name;
        // Without a coloured normal pixel, the grey check would pass trivially on a picture that
        // was already grey.
        coloured |= qRed(n) != qGreen(n) || qGreen(n) != qBlue(n);
      }
    }
    EXPECT_TRUE(coloured) << name;
  }
}

}  // namespace
}  // namespace hv
