/*
 * Produces the program's icons by name, painting each picture with QPainter on a 24 by 24 grid
 * rather than loading image files. A name is looked up in kNames, then in kAliases, to get a
 * TGlyph. DrawnIcon wraps that glyph in a TGlyphEngine, which redraws it at whatever size and
 * device pixel ratio is asked for and fades it for the disabled mode. ToolbarIcon first tries the
 * current style's standard icon for three glyphs and falls back to the drawn one. Composite glyphs
 * draw a base picture shrunk into the upper left with Small, then a mark over the lower right. An
 * unknown name gives a null QIcon.
 */
#include "widgets/icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace hv {

namespace {

// One value per picture. A new value also needs a name in kNames and a case in Draw, whose switch
// has no default branch.
enum class TGlyph {
  Load,
  Save,
  Modify,
  DeleteParameter,
  DeleteKey,
  FindKey,
  FindCategory,
  FindParameter,
  Configuration,
  About,
  Help,
  Exit,
  Regedit,
  Down,
  Category,
  Entry,
  StringValue,
  BinaryValue,
  Registry,
};

struct TNamed {
  std::string_view name;
  TGlyph glyph;
};

// The canonical names, and the only ones ToolbarIconNames lists; "regedit" and "registry" are
// separate entries but draw the same picture.
constexpr TNamed kNames[] = {
    {"load", TGlyph::Load},
    {"save", TGlyph::Save},
    {"modify", TGlyph::Modify},
    {"delete-parameter", TGlyph::DeleteParameter},
    {"delete-key", TGlyph::DeleteKey},
    {"find-key", TGlyph::FindKey},
    {"find-category", TGlyph::FindCategory},
    {"find-parameter", TGlyph::FindParameter},
    {"configuration", TGlyph::Configuration},
    {"about", TGlyph::About},
    {"help", TGlyph::Help},
    {"exit", TGlyph::Exit},
    {"regedit", TGlyph::Regedit},
    {"down", TGlyph::Down},
    {"category", TGlyph::Category},
    {"entry", TGlyph::Entry},
    {"string-value", TGlyph::StringValue},
    {"binary-value", TGlyph::BinaryValue},
    {"registry", TGlyph::Registry},
};

// Extra names that map onto existing glyphs. Find accepts them, but ToolbarIconNames leaves them
// out.
constexpr TNamed kAliases[] = {
    {"root-key-down", TGlyph::Down},
    {"parameter-down", TGlyph::Down},
};

// Exact, case-sensitive linear search. kNames is searched before kAliases and the first match
// wins; on failure glyph is left untouched.
bool Find(std::string_view name, TGlyph& glyph) {
  for (const auto& n : kNames) {
    if (n.name == name) {
      glyph = n.glyph;
      return true;
    }
  }
  for (const auto& n : kAliases) {
    if (n.name == name) {
      glyph = n.glyph;
      return true;
    }
  }
  return false;
}

// ---- Drawing, on a 24 x 24 grid -------------------------------------------

const QColor kOutline(0x3b, 0x46, 0x54);

// Shared outline pen with round caps and joins; its width is in grid units, so it grows with the
// icon.
QPen Outline(double width = 1.0) { return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A vertical shade from r's top edge to its bottom edge, the same across its whole width.
QLinearGradient Shade(const QRectF& r, const QColor& top, const QColor& bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

// A value card: a sheet with a coloured band and text lines (or bits).
void DrawCard(QPainter& p, const QColor& accent, bool bits = false) {
  // The half-unit offsets put 1-unit strokes on pixel centres; at 24 px the card's left edge,
  // centred at 4.5, covers exactly pixel column 4.
  const QRectF card(4.5, 3.5, 15, 17);
  p.setPen(Outline());
  p.setBrush(Shade(card, Qt::white, QColor(0xe4, 0xea, 0xf1)));
  p.drawRoundedRect(card, 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(accent);
  // The band is inset half a unit inside the card's outline and is drawn without a pen.
  p.drawRect(QRectF(5, 4, 14, 3.5));
  if (bits) {
    p.setBrush(accent.darker(130));
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 4; ++col) {
        // Because row * 3 is a multiple of 3, the test reduces to col % 3 == 1, which skips column
        // 1 in every row and leaves 9 of the 12 cells.
        if ((row * 3 + col) % 3 == 1) continue;
        // Cells start at x 7, 9.6, 12.2 and 14.8 and at y 10, 13.2 and 16.4.
        p.drawRect(QRectF(7 + col * 2.6, 10 + row * 3.2, 1.8, 2.2));
      }
    }
  } else {
    p.setPen(QPen(QColor(0x7d, 0x8a, 0x99), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7.5, 10.5), QPointF(16.5, 10.5));
    p.drawLine(QPointF(7.5, 13.5), QPointF(16.5, 13.5));
    p.drawLine(QPointF(7.5, 16.5), QPointF(13.5, 16.5));
  }
}

void DrawKey(QPainter& p) {
  const QColor gold(0xe0, 0xa8, 0x1e);
  QPainterPath key;
  key.addEllipse(QPointF(7, 12), 5, 5);
  key.addRect(QRectF(11, 10.5, 11, 3));
  key.addRect(QRectF(16.5, 13, 2, 3.5));
  key.addRect(QRectF(20, 13, 2, 4.5));
  // simplified() merges the ring, shaft and teeth into one outline so their overlaps draw no inner
  // edges; the hole, 1 unit left of the ring's centre, is cut afterwards.
  key = key.simplified();
  QPainterPath hole;
  hole.addEllipse(QPointF(6, 12), 1.8, 1.8);
  key = key.subtracted(hole);
  p.setPen(QPen(QColor(0x8a, 0x60, 0x08), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The shade spans the key's whole bounds, from the ring at y 7 to the lowest tooth near y 17.5.
  p.setBrush(Shade(QRectF(2, 7, 20, 11), gold.lighter(125), gold.darker(115)));
  p.drawPath(key);
}

void DrawFolder(QPainter& p, bool open = false) {
  const QColor body(0xf2, 0xc1, 0x4e);
  p.setPen(QPen(QColor(0x9a, 0x6c, 0x12), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath back;
  back.moveTo(2.5, 5.5);
  back.lineTo(9, 5.5);
  back.lineTo(11, 7.5);
  back.lineTo(21.5, 7.5);
  back.lineTo(21.5, 19.5);
  back.lineTo(2.5, 19.5);
  back.closeSubpath();
  // The back panel is darker than the front, so the front panel stands out.
  p.setBrush(body.darker(112));
  p.drawPath(back);
  QPainterPath front;
  // The open front panel starts lower, at y 10.5, and slants: its top edge reaches x 23, past the
  // back panel, while its bottom stays at the back's corners.
  if (open) {
    front.moveTo(5, 10.5);
    front.lineTo(23, 10.5);
    front.lineTo(20.5, 19.5);
    front.lineTo(2.5, 19.5);
  } else {
    front.moveTo(2.5, 9.5);
    front.lineTo(21.5, 9.5);
    front.lineTo(21.5, 19.5);
    front.lineTo(2.5, 19.5);
  }
  front.closeSubpath();
  p.setBrush(Shade(QRectF(2, 9, 20, 11), body.lighter(118), body));
  p.drawPath(front);
}

void DrawMagnifier(QPainter& p) {
  // The handle is drawn first so the lens covers its inner end.
  p.setPen(QPen(QColor(0x2b, 0x2b, 0x2b), 3.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(18.6, 18.6), QPointF(22, 22));
  p.setPen(QPen(QColor(0x2b, 0x2b, 0x2b), 1.8));
  p.setBrush(QColor(0xcf, 0xe8, 0xff, 220));
  p.drawEllipse(QPointF(15, 15), 4.6, 4.6);
  p.setPen(QPen(Qt::white, 1.0, Qt::SolidLine, Qt::RoundCap));
  // drawArc takes angles in sixteenths of a degree: the arc starts at 100 degrees and spans 70, a
  // highlight on the lens's upper left.
  p.drawArc(QRectF(12.2, 12.2, 5.6, 5.6), 100 * 16, 70 * 16);
}

void DrawCross(QPainter& p) {
  const QPointF a(14.5, 14.5), b(21.5, 21.5), c(21.5, 14.5), d(14.5, 21.5);
  // The wide white stroke goes first and the red one over it, leaving a 1-unit white edge on each
  // side ((4.6 - 2.6) / 2) that parts the cross from the picture beneath.
  p.setPen(QPen(Qt::white, 4.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(a, b);
  p.drawLine(c, d);
  p.setPen(QPen(QColor(0xd0, 0x21, 0x21), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(a, b);
  p.drawLine(c, d);
}

void DrawPencil(QPainter& p) {
  // The pencil is built along the local y axis, with its tip at y 7.6, then turned 45 degrees
  // about (17, 13); save and restore keep the transform from reaching later drawing.
  p.save();
  p.translate(17, 13);
  p.rotate(45);
  p.setPen(QPen(QColor(0x5a, 0x40, 0x10), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(0xf0, 0x8c, 0x9a));
  p.drawRect(QRectF(-2.2, -11, 4.4, 2.6));
  p.setBrush(QColor(0xf6, 0xc3, 0x2c));
  p.drawRect(QRectF(-2.2, -8.4, 4.4, 11.4));
  QPolygonF tip;
  tip << QPointF(-2.2, 3) << QPointF(2.2, 3) << QPointF(0, 7.6);
  p.setBrush(QColor(0xf1, 0xdc, 0xb4));
  p.drawPolygon(tip);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x30, 0x30, 0x30));
  QPolygonF point;
  point << QPointF(-0.8, 6) << QPointF(0.8, 6) << QPointF(0, 7.6);
  p.drawPolygon(point);
  p.restore();
}

// The base picture smaller, in the upper left, to leave room for a mark.
template <class Draw>
void Small(QPainter& p, Draw draw) {
  // The translation comes before the scale, so it is in full-size units; the 0 to 24 grid then
  // lands at about -0.5 to 18.2.
  p.save();
  p.translate(-0.5, -0.5);
  p.scale(0.78, 0.78);
  draw();
  p.restore();
}

void DrawGear(QPainter& p) {
  const QPointF c(12, 12);
  QPainterPath gear;
  const int teeth = 8;
  // Sixteen arcs, each 22.5 degrees (pi / 8) wide and centred at i * 22.5 degrees, alternate
  // between radius 10.5 for tooth tips and 8 for gaps; the lines joining them form the teeth's
  // flanks.
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = (i - 0.5) * std::numbers::pi / teeth;
    const double a1 = (i + 0.5) * std::numbers::pi / teeth;
    const double r = i % 2 == 0 ? 10.5 : 8.0;
    const QPointF p0(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
    const QPointF p1(c.x() + r * std::cos(a1), c.y() + r * std::sin(a1));
    if (i == 0)
      gear.moveTo(p0);
    else
      gear.lineTo(p0);
    gear.lineTo(p1);
  }
  gear.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(c, 3.4, 3.4);
  // The hole is subtracted from the path rather than painted, so the centre stays transparent.
  gear = gear.subtracted(hole);
  p.setPen(Outline());
  p.setBrush(Shade(QRectF(1, 1, 22, 22), QColor(0xa9, 0xb7, 0xc6), QColor(0x5d, 0x6d, 0x7e)));
  p.drawPath(gear);
}

void DrawRoundBadge(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour.darker(140), 1.0));
  p.setBrush(Shade(QRectF(1.5, 1.5, 21, 21), colour.lighter(135), colour));
  p.drawEllipse(QPointF(12, 12), 10, 10);
}

void DrawAbout(QPainter& p) {
  DrawRoundBadge(p, QColor(0x2e, 0x6f, 0xd1));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12, 7.2), 1.7, 1.7);
  p.drawRoundedRect(QRectF(10.5, 10, 3, 8.5), 1, 1);
}

void DrawHelp(QPainter& p) {
  DrawRoundBadge(p, QColor(0x23, 0x8a, 0x5a));
  QPainterPath q;
  // QPainterPath arcs take whole degrees. The arc starts at 160 and sweeps -250, clockwise, to
  // -90, the bottom of the rectangle at (12, 11.8); the stem then drops to y 14.4.
  q.arcMoveTo(QRectF(8.6, 5.2, 6.8, 6.6), 160);
  q.arcTo(QRectF(8.6, 5.2, 6.8, 6.6), 160, -250);
  q.lineTo(12, 14.4);
  p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(q);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12, 18), 1.5, 1.5);
}

void DrawExit(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(QColor(0xe9, 0xed, 0xf2));
  p.drawRect(QRectF(3.5, 2.5, 10, 19));
  QPolygonF leaf;
  // The door leaf reaches 1.5 units below the frame at its free edge, which shows it swung open.
  leaf << QPointF(3.5, 2.5) << QPointF(10, 4.5) << QPointF(10, 23) << QPointF(3.5, 21.5);
  p.setPen(QPen(QColor(0x5e, 0x36, 0x12), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Shade(QRectF(3, 2, 8, 21), QColor(0xb3, 0x74, 0x3c), QColor(0x7a, 0x45, 0x1a)));
  p.drawPolygon(leaf);
  const QColor green(0x2e, 0x9b, 0x3e);
  p.setPen(QPen(green.darker(130), 3.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12.5, 12), QPointF(19, 12));
  QPolygonF head;
  head << QPointF(17.5, 7.5) << QPointF(22.8, 12) << QPointF(17.5, 16.5);
  p.setPen(QPen(green.darker(130), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(green);
  p.drawPolygon(head);
  p.setPen(QPen(green, 1.6, Qt::SolidLine, Qt::RoundCap));
  // This last narrow stroke reaches x 18, past the head's back edge at 17.5, so it covers the
  // head's outline where the shaft joins it.
  p.drawLine(QPointF(12.5, 12), QPointF(18, 12));
}

void DrawRegistry(QPainter& p) {
  const QColor colours[4] = {QColor(0xd9, 0x48, 0x3b), QColor(0x3c, 0xa5, 0x4a), QColor(0x2f, 0x72, 0xd6),
                             QColor(0xf1, 0xb5, 0x2a)};
  // Four 9-unit squares in a 2 by 2 grid, 1 unit apart: 2.5 to 11.5 and 12.5 to 21.5 on each axis.
  const QPointF corners[4] = {QPointF(2.5, 2.5), QPointF(12.5, 2.5), QPointF(2.5, 12.5), QPointF(12.5, 12.5)};
  for (int i = 0; i < 4; ++i) {
    const QRectF r(corners[i], QSizeF(9, 9));
    p.setPen(QPen(colours[i].darker(150), 1.0));
    p.setBrush(Shade(r, colours[i].lighter(130), colours[i]));
    p.drawRoundedRect(r, 1.6, 1.6);
  }
}

void DrawDown(QPainter& p) {
  QPolygonF tri;
  tri << QPointF(6, 9) << QPointF(18, 9) << QPointF(12, 16);
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.drawPolygon(tri);
}

void DrawSave(QPainter& p) {
  const QRectF disk(3.5, 3.5, 17, 17);
  p.setPen(QPen(QColor(0x1e, 0x3d, 0x6b), 1.0));
  p.setBrush(Shade(disk, QColor(0x4a, 0x7f, 0xc9), QColor(0x2d, 0x5b, 0x9a)));
  p.drawRoundedRect(disk, 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6.5, 4, 11, 6.5));
  p.setBrush(QColor(0xc8, 0xd0, 0xd8));
  p.drawRect(QRectF(8, 14, 8, 6.5));
  p.setBrush(QColor(0x2d, 0x5b, 0x9a));
  p.drawRect(QRectF(13.5, 15, 1.6, 4));
}

void DrawLoad(QPainter& p) {
  // The arrow is drawn after the open folder, so it lies on top where the two overlap near y 10.
  DrawFolder(p, true);
  const QColor green(0x2e, 0x9b, 0x3e);
  QPolygonF arrow;
  arrow << QPointF(14, 1.5) << QPointF(19.5, 6.5) << QPointF(16.2, 6.5) << QPointF(16.2, 10) << QPointF(11.8, 10)
        << QPointF(11.8, 6.5) << QPointF(8.5, 6.5);
  p.setPen(QPen(green.darker(140), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(green);
  p.drawPolygon(arrow);
}

// Only Category looks at state: On draws the open folder, and every other glyph ignores it.
void Draw(QPainter& p, TGlyph glyph, QIcon::State state) {
  switch (glyph) {
    case TGlyph::Load: DrawLoad(p); break;
    case TGlyph::Save: DrawSave(p); break;
    case TGlyph::Modify:
      // Composite glyphs shrink the base picture into the upper left so the mark drawn after it at
      // full size sits clear in the lower right.
      Small(p, [&] { DrawCard(p, QColor(0x2f, 0x72, 0xd6)); });
      DrawPencil(p);
      break;
    case TGlyph::DeleteParameter:
      Small(p, [&] { DrawCard(p, QColor(0x2f, 0x72, 0xd6)); });
      DrawCross(p);
      break;
    case TGlyph::DeleteKey:
      Small(p, [&] { DrawKey(p); });
      DrawCross(p);
      break;
    case TGlyph::FindKey:
      Small(p, [&] { DrawKey(p); });
      DrawMagnifier(p);
      break;
    case TGlyph::FindCategory:
      Small(p, [&] { DrawFolder(p); });
      DrawMagnifier(p);
      break;
    case TGlyph::FindParameter:
      Small(p, [&] { DrawCard(p, QColor(0x2f, 0x72, 0xd6)); });
      DrawMagnifier(p);
      break;
    case TGlyph::Configuration: DrawGear(p); break;
    case TGlyph::About: DrawAbout(p); break;
    case TGlyph::Help: DrawHelp(p); break;
    case TGlyph::Exit: DrawExit(p); break;
    case TGlyph::Regedit: DrawRegistry(p); break;
    case TGlyph::Down: DrawDown(p); break;
    case TGlyph::Category: DrawFolder(p, state == QIcon::On); break;
    case TGlyph::Entry: DrawCard(p, QColor(0x2a, 0x9d, 0x8f)); break;
    case TGlyph::StringValue: DrawCard(p, QColor(0xc0, 0x39, 0x2b)); break;
    case TGlyph::BinaryValue: DrawCard(p, QColor(0x2f, 0x72, 0xd6), true); break;
    case TGlyph::Registry: DrawRegistry(p); break;
  }
}

// Paints a glyph at any size; disabled icons are drawn grey and faint.
class TGlyphEngine : public QIconEngine {
 public:
  explicit TGlyphEngine(TGlyph glyph) : glyph_(glyph) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    if (rect.isEmpty()) return;
    // The image is sized in device pixels: a 16 by 16 rect at ratio 1.5 gives a 24 by 24 image,
    // which makes the grid scale exactly 1.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage image((QSizeF(rect.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      // The painter lives only in this block, so it has finished with the image before Fade
      // changes the pixels.
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      // Each axis is scaled on its own, so a non-square rect stretches the picture instead of
      // cropping it.
      p.scale(image.width() / 24.0, image.height() / 24.0);
      Draw(p, glyph_, state);
    }
    // Only Disabled is altered; the Active and Selected modes draw like Normal.
    if (mode == QIcon::Disabled) Fade(image);
    // With the ratio set, drawImage maps the larger image onto rect at its logical size.
    image.setDevicePixelRatio(dpr);
    painter->drawImage(rect, image);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    pm.fill(Qt::transparent);  // the engine's default leaves the pixels undefined
    QPainter p(&pm);
    // QPixmap(size) has ratio 1, so paint renders it at exactly size pixels.
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }

  // The glyph is the engine's only state, so a clone needs nothing else.
  QIconEngine* clone() const override { return new TGlyphEngine(glyph_); }

 private:
  static void Fade(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = line[x];
        // Halves the opacity of every pixel.
        const int alpha = qAlpha(c) / 2;
        // Premultiplied: the grey must stay within the new alpha.
        const int grey = qGray(c) * alpha / std::max(1, qAlpha(c));
        line[x] = qRgba(grey, grey, grey, alpha);
      }
    }
  }

  TGlyph glyph_;
};

QIcon StyleIcon(QStyle::StandardPixmap which) {
  QStyle* style = QApplication::style();
  // Gives a null icon when no style is available.
  return style ? style->standardIcon(which) : QIcon();
}

}  // namespace

QIcon DrawnIcon(std::string_view name) {
  TGlyph glyph;
  // An unknown name gives a null icon, which callers can test with isNull().
  if (!Find(name, glyph)) return {};
  return QIcon(new TGlyphEngine(glyph));
}

QIcon ToolbarIcon(std::string_view name) {
  TGlyph glyph;
  if (!Find(name, glyph)) return {};
  QIcon icon;
  // Only Load, Save and Category try a style icon; alias names reach here too, and "root-key-down"
  // and "parameter-down" land on Down, which is always drawn.
  switch (glyph) {
    case TGlyph::Load: icon = StyleIcon(QStyle::SP_DialogOpenButton); break;
    case TGlyph::Save: icon = StyleIcon(QStyle::SP_DialogSaveButton); break;
    case TGlyph::Category: icon = StyleIcon(QStyle::SP_DirIcon); break;
    default: break;
  }
  // A style that gives a null icon still falls back to the drawn glyph.
  if (!icon.isNull()) return icon;
  return QIcon(new TGlyphEngine(glyph));
}

const std::vector<std::string_view>& ToolbarIconNames() {
  // Built once, on the first call; the views point at string literals, so they stay valid for the
  // whole program.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const auto& n : kNames) v.push_back(n.name);
    return v;
  }();
  return names;
}

}  // namespace hv
