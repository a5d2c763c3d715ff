/*
 * Paints the game's cell icons, plus a mouse and a gamepad, with QPainter vector shapes only.
 * Every drawing routine works in a unit square, and UnitBox maps that square onto the caller's
 * rectangle. UnitBox also saves the painter state and restores it on scope exit, so callers get
 * their painter back unchanged. Cell icons are looked up by string key in a map built once on
 * first use. The small helpers (tiles, floor, bricks, crate, straight and curved arrows) are
 * layered inside the map's lambdas, with later shapes painting over earlier ones.
 */
#include "content/manuals/cell_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Everything below draws in a unit square.
QColor Rgb(unsigned rgb, int alpha = 255) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha); }

// Widths are in unit-square units and scale with the box. For example, 0.03 on a 64-pixel box is
// about 2 pixels.
QPen Line(unsigned rgb, qreal width, int alpha = 255) {
  return QPen(Rgb(rgb, alpha), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The 0.03 inset keeps the 0.03-wide edge stroke, which reaches 0.015 either side of the line,
// inside the square.
void Tile(QPainter& p, unsigned fill, unsigned edge) {
  p.setPen(Line(edge, 0.03));
  p.setBrush(Rgb(fill));
  p.drawRoundedRect(QRectF(0.03, 0.03, 0.94, 0.94), 0.08, 0.08);
  // A bevel: light along the top and left, dark along the bottom and right.
  p.setPen(Line(0xffffff, 0.025, 110));
  // Each polyline covers two sides, and they meet at the corners (0.1, 0.1) and (0.9, 0.9).
  p.drawPolyline(QPolygonF({QPointF(0.1, 0.9), QPointF(0.1, 0.1), QPointF(0.9, 0.1)}));
  p.setPen(Line(0x000000, 0.025, 60));
  p.drawPolyline(QPolygonF({QPointF(0.1, 0.9), QPointF(0.9, 0.9), QPointF(0.9, 0.1)}));
}

void Floor(QPainter& p) {
  Tile(p, 0xcdbb9c, 0x7a6a50);
  p.setPen(Line(0x9a8868, 0.015));
  p.drawLine(QPointF(0.5, 0.12), QPointF(0.5, 0.88));
  p.drawLine(QPointF(0.12, 0.5), QPointF(0.88, 0.5));
}

// Builds a seven-point outline: a shaft `width` across, then a head 1.6 × width long that spreads
// 1.6 × width to each side of the axis. For example, going from (0.5, 0.86) to (0.5, 0.14) with
// width 0.2 gives u = (0, -1), a head base at y = 0.46, a shaft half-width of 0.1 and a head
// half-width of 0.32.
void Arrow(QPainter& p, QPointF from, QPointF to, unsigned fill, qreal width) {
  const QPointF d = to - from;
  const qreal len = std::hypot(d.x(), d.y());
  const QPointF u = d / len, n(-u.y(), u.x());
  const qreal head = width * 1.6;
  QPolygonF shape({from + n * width / 2, to - u * head + n * width / 2, to - u * head + n * head, to,
                   to - u * head - n * head, to - u * head - n * width / 2, from - n * width / 2});
  p.setPen(Line(0x202020, 0.03));
  p.setBrush(Rgb(fill));
  p.drawPolygon(shape);
}

// The alpha applies to every colour, so the wall can also be drawn faded.
void Bricks(QPainter& p, int alpha) {
  p.setPen(Line(0x5a2a1a, 0.03, alpha));
  p.setBrush(Rgb(0xa8583c, alpha));
  p.drawRoundedRect(QRectF(0.03, 0.03, 0.94, 0.94), 0.06, 0.06);
  p.setPen(Line(0xe8d0b8, 0.025, alpha));
  // Horizontal mortar lines sit at y = 0.22, 0.41, 0.60 and 0.79.
  for (int row = 1; row < 5; ++row) p.drawLine(QPointF(0.05, row * 0.19 + 0.03), QPointF(0.95, row * 0.19 + 0.03));
  for (int row = 0; row < 5; ++row) {
    const qreal y0 = row * 0.19 + 0.04, y1 = y0 + 0.18, off = (row % 2) ? 0.15 : 0.0;
    // Joints fall at x = 0.3, 0.6 and 0.9 on even rows and at 0.45 and 0.75 on odd rows, which
    // staggers the bricks.
    for (qreal x = 0.3 + off; x < 0.95; x += 0.3) p.drawLine(QPointF(x, y0), QPointF(x, y1));
  }
}

// The inset is equal on all sides. Two plank lines divide the face into thirds, and a brace runs
// corner to corner, pulled in by 0.04.
void Crate(QPainter& p, qreal inset) {
  const QRectF r(inset, inset, 1 - 2 * inset, 1 - 2 * inset);
  p.setPen(Line(0x3e220c, 0.04));
  p.setBrush(Rgb(0xc08448));
  p.drawRoundedRect(r, 0.04, 0.04);
  p.setPen(Line(0x6a3e18, 0.02));
  for (int i = 1; i < 3; ++i) p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 3), QPointF(r.right(), r.top() + r.height() * i / 3));
  p.setPen(Line(0x5a3212, 0.05));
  p.drawLine(r.topLeft() + QPointF(0.04, 0.04), r.bottomRight() - QPointF(0.04, 0.04));
}

// Angles follow Qt's arc convention: degrees counter-clockwise from three o'clock, with a negative
// span turning clockwise.
void CurvedArrow(QPainter& p, qreal startDeg, qreal spanDeg, qreal radius, unsigned colour) {
  const QPointF c(0.5, 0.5);
  QPainterPath arc;
  arc.arcMoveTo(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), startDeg);
  arc.arcTo(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), startDeg, spanDeg);
  p.setPen(Line(colour, 0.09));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arc);
  // The head at the arc's end, pointing along it.
  const qreal end = (startDeg + spanDeg) * M_PI / 180.0;
  // The y term is subtracted because screen y grows downward.
  const QPointF tip(c.x() + radius * std::cos(end), c.y() - radius * std::sin(end));
  const qreal dir = spanDeg > 0 ? 1 : -1;
  // t is the tangent in the direction of travel; differentiating (cos a, -sin a) gives (-sin a,
  // -cos a) for a positive span. n points outward along the radius.
  const QPointF t(-std::sin(end) * dir, -std::cos(end) * dir), n(std::cos(end), -std::sin(end));
  p.setPen(Qt::NoPen);
  p.setBrush(Rgb(colour));
  // The triangle's base spans 0.12 to each side of the arc across it, and its apex lies 0.14 ahead
  // along the direction of travel.
  p.drawPolygon(QPolygonF({tip + t * 0.14, tip + n * 0.12, tip - n * 0.12}));
}

const std::map<std::string, std::function<void(QPainter&)>>& Icons() {
  // Each entry paints the whole unit square. Adding an icon takes only a new key and drawing
  // function.
  static const std::map<std::string, std::function<void(QPainter&)>> icons = {
      {"cell.floor", Floor},
      {"cell.goal",
       [](QPainter& p) {
         Floor(p);
         p.setPen(Line(0xd89a10, 0.06));
         p.setBrush(Rgb(0xffd84a, 110));
         p.drawRect(QRectF(0.22, 0.22, 0.56, 0.56));
         p.setPen(Line(0xd89a10, 0.04));
         p.drawLine(QPointF(0.36, 0.36), QPointF(0.64, 0.64));
         p.drawLine(QPointF(0.64, 0.36), QPointF(0.36, 0.64));
       }},
      {"cell.baggage",
       [](QPainter& p) {
         Floor(p);
         Crate(p, 0.14);
       }},
      {"cell.wall", [](QPainter& p) { Bricks(p, 255); }},
      {"cell.ice",
       [](QPainter& p) {
         Tile(p, 0xbfe8fa, 0x5a9ec0);
         p.setPen(Line(0xffffff, 0.05, 230));
         p.drawLine(QPointF(0.2, 0.55), QPointF(0.55, 0.2));
         p.drawLine(QPointF(0.35, 0.75), QPointF(0.75, 0.35));
         p.setPen(Line(0xffffff, 0.025, 200));
         p.drawLine(QPointF(0.6, 0.82), QPointF(0.82, 0.6));
       }},
      {"cell.belt",
       [](QPainter& p) {
         Tile(p, 0x4c525c, 0x22262c);
         p.setPen(Line(0x6c737e, 0.02));
         for (qreal x : {0.25, 0.75}) p.drawLine(QPointF(x, 0.1), QPointF(x, 0.9));
         p.setPen(Line(0xffcc20, 0.07));
         p.setBrush(Qt::NoBrush);
         for (qreal y : {0.3, 0.52, 0.74})
           p.drawPolyline(QPolygonF({QPointF(0.3, y + 0.1), QPointF(0.5, y - 0.06), QPointF(0.7, y + 0.1)}));
       }},
      {"cell.reversal",
       [](QPainter& p) {
         Floor(p);
         p.setPen(Line(0x404858, 0.03));
         p.setBrush(Rgb(0xeef2f8));
         p.drawEllipse(QPointF(0.5, 0.5), 0.36, 0.36);
         // Two 150° clockwise arcs start 180° apart, so they chase each other round the disc.
         CurvedArrow(p, 200, -150, 0.22, 0x2a7ad8);
         CurvedArrow(p, 20, -150, 0.22, 0xe06a20);
       }},
      {"cell.hole",
       [](QPainter& p) {
         Floor(p);
         // The centre sits slightly above the middle, and the colour shades from near-black at the
         // centre to brown at the edge.
         QRadialGradient g(QPointF(0.5, 0.45), 0.45);
         g.setColorAt(0, Rgb(0x050302));
         g.setColorAt(1, Rgb(0x3a2c20));
         p.setPen(Line(0x2a1e14, 0.03));
         p.setBrush(g);
         p.drawRoundedRect(QRectF(0.17, 0.17, 0.66, 0.66), 0.08, 0.08);
       }},
      {"cell.oneway",
       [](QPainter& p) {
         Floor(p);
         Arrow(p, QPointF(0.5, 0.86), QPointF(0.5, 0.14), 0x3cc070, 0.2);
       }},
      {"cell.cracked",
       [](QPainter& p) {
         Floor(p);
         p.setPen(Line(0x201810, 0.04));
         p.setBrush(Qt::NoBrush);
         p.drawPolyline(QPolygonF({QPointF(0.12, 0.3), QPointF(0.35, 0.42), QPointF(0.48, 0.36), QPointF(0.62, 0.58),
                                   QPointF(0.88, 0.66)}));
         p.drawPolyline(QPolygonF({QPointF(0.48, 0.36), QPointF(0.56, 0.12)}));
         p.drawPolyline(QPolygonF({QPointF(0.62, 0.58), QPointF(0.5, 0.88)}));
         p.drawPolyline(QPolygonF({QPointF(0.35, 0.42), QPointF(0.24, 0.72)}));
       }},
      {"cell.crumbling",
       [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(Rgb(0x141820));
         p.drawRoundedRect(QRectF(0.03, 0.03, 0.94, 0.94), 0.08, 0.08);
         // The gaps between the four pieces leave the dark base showing as cracks.
         const QPolygonF pieces[] = {
             QPolygonF({QPointF(0.06, 0.06), QPointF(0.5, 0.06), QPointF(0.44, 0.4), QPointF(0.06, 0.5)}),
             QPolygonF({QPointF(0.56, 0.06), QPointF(0.94, 0.06), QPointF(0.94, 0.46), QPointF(0.5, 0.42)}),
             QPolygonF({QPointF(0.06, 0.56), QPointF(0.46, 0.46), QPointF(0.52, 0.94), QPointF(0.06, 0.94)}),
             QPolygonF({QPointF(0.52, 0.48), QPointF(0.94, 0.52), QPointF(0.94, 0.94), QPointF(0.58, 0.94)})};
         p.setPen(Line(0x6a5a40, 0.02));
         p.setBrush(Rgb(0xc8b288));
         for (const QPolygonF& piece : pieces) p.drawPolygon(piece);
         p.setPen(Qt::NoPen);
         p.setBrush(Rgb(0x8a7654));
         for (QPointF c : {QPointF(0.3, 0.28), QPointF(0.72, 0.7), QPointF(0.28, 0.74), QPointF(0.75, 0.24)})
           p.drawEllipse(c, 0.035, 0.035);
       }},
      {"cell.spring",
       [](QPainter& p) {
         Floor(p);
         p.setPen(Line(0x505860, 0.05));
         p.setBrush(Qt::NoBrush);
         QPolygonF coil;
         // Seven points alternate between x = 0.3 and x = 0.7 while rising from y = 0.78 to y =
         // 0.30, so the coil runs from the base plate to the bottom edge of the red plate.
         for (int i = 0; i <= 6; ++i) coil << QPointF(i % 2 ? 0.7 : 0.3, 0.78 - i * 0.08);
         p.drawPolyline(coil);
         p.setPen(Line(0x303438, 0.03));
         p.setBrush(Rgb(0x8a9098));
         p.drawRect(QRectF(0.2, 0.78, 0.6, 0.08));
         p.setBrush(Rgb(0xe04a3a));
         p.drawRect(QRectF(0.2, 0.2, 0.6, 0.1));
         Arrow(p, QPointF(0.5, 0.2), QPointF(0.5, 0.04), 0xffffff, 0.08);
       }},
      {"cell.magnet",
       [](QPainter& p) {
         Tile(p, 0x8c939e, 0x4a505a);
         QPainterPath u;
         u.moveTo(0.22, 0.2);
         u.lineTo(0.22, 0.52);
         // The arc is the lower half of a circle centred at (0.5, 0.52) with radius 0.28. It
         // begins at the point the line just reached, so no join segment is added.
         u.arcTo(QRectF(0.22, 0.24, 0.56, 0.56), 180, 180);
         u.lineTo(0.78, 0.2);
         // Flat caps end the stroke squarely, so the 0.16-wide pole tips drawn next line up
         // exactly with the band, which is centred at x = 0.22 and x = 0.78.
         p.setPen(QPen(Rgb(0xd8302a), 0.16, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
         p.setBrush(Qt::NoBrush);
         p.drawPath(u);
         p.setPen(Qt::NoPen);
         p.setBrush(Rgb(0xe8ecf0));
         p.drawRect(QRectF(0.14, 0.12, 0.16, 0.12));
         p.drawRect(QRectF(0.7, 0.12, 0.16, 0.12));
       }},
      {"cell.passable",
       [](QPainter& p) {
         Bricks(p, 150);
         p.setPen(QPen(Rgb(0x5a2a1a), 0.03, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRoundedRect(QRectF(0.03, 0.03, 0.94, 0.94), 0.06, 0.06);
         Arrow(p, QPointF(0.08, 0.5), QPointF(0.92, 0.5), 0xffffff, 0.16);
       }},
      {"cell.arrow",
       [](QPainter& p) {
         Floor(p);
         Crate(p, 0.1);
         Arrow(p, QPointF(0.5, 0.8), QPointF(0.5, 0.2), 0xffffff, 0.16);
         CurvedArrow(p, 60, 80, 0.44, 0x2a7ad8);
       }},
      {"cell.warp",
       [](QPainter& p) {
         p.setPen(Line(0x1a0a30, 0.03));
         p.setBrush(Rgb(0x2a1450));
         p.drawRoundedRect(QRectF(0.03, 0.03, 0.94, 0.94), 0.08, 0.08);
         QRadialGradient g(QPointF(0.5, 0.5), 0.4);
         g.setColorAt(0, Rgb(0x80f0ff));
         // The gradient fades to full transparency at radius 0.4, so the glow has no hard edge.
         g.setColorAt(1, Rgb(0x8040ff, 0));
         p.setPen(Qt::NoPen);
         p.setBrush(g);
         p.drawEllipse(QPointF(0.5, 0.5), 0.4, 0.4);
         QPainterPath spiral;
         for (int i = 0; i <= 60; ++i) {
           // The 61 points turn 0.22 radians each, about 2.1 turns in all, while the radius grows
           // from 0.02 to 0.368, staying inside the glow.
           const qreal a = i * 0.22, r = 0.02 + i * 0.0058;
           const QPointF pt(0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
           if (i == 0)
             spiral.moveTo(pt);
           else
             spiral.lineTo(pt);
         }
         p.setPen(Line(0xffffff, 0.035));
         p.setBrush(Qt::NoBrush);
         p.drawPath(spiral);
       }},
      {"cell.nofloor",
       [](QPainter& p) {
         p.setPen(QPen(Rgb(0x6a7080), 0.025, Qt::DashLine));
         p.setBrush(Rgb(0x0a0e1a));
         p.drawRoundedRect(QRectF(0.03, 0.03, 0.94, 0.94), 0.08, 0.08);
         p.setPen(Qt::NoPen);
         p.setBrush(Rgb(0xd0d8ff));
         for (QPointF c : {QPointF(0.25, 0.3), QPointF(0.7, 0.22), QPointF(0.55, 0.6), QPointF(0.3, 0.75),
                           QPointF(0.8, 0.78)})
           p.drawEllipse(c, 0.018, 0.018);
         Arrow(p, QPointF(0.5, 0.3), QPointF(0.5, 0.82), 0xff6060, 0.12);
       }},
  };
  return icons;
}

// Translating before scaling maps the unit point (x, y) to box.topLeft() + (x × width, y ×
// height). Pens scale as well, so a non-square box stretches line widths unevenly.
class UnitBox {
 public:
  UnitBox(QPainter& p, const QRectF& box) : p_(p) {
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing);
    p_.translate(box.topLeft());
    p_.scale(box.width(), box.height());
  }
  // Restores the transform, pen, brush and render hints saved by the constructor.
  ~UnitBox() { p_.restore(); }

 private:
  QPainter& p_;
};

}  // namespace

bool DrawCellIcon(QPainter& p, const QRectF& box, const std::string& key) {
  const auto it = Icons().find(key);
  // The lookup comes before UnitBox, so an unknown key leaves the painter untouched.
  if (it == Icons().end()) return false;
  UnitBox unit(p, box);
  it->second(p);
  return true;
}

void DrawMouseIcon(QPainter& p, const QRectF& box) {
  UnitBox unit(p, box);
  const QRectF body(0.22, 0.06, 0.56, 0.88);
  p.setPen(Line(0x303848, 0.04));
  p.setBrush(Rgb(0xf2f4f8));
  p.drawRoundedRect(body, 0.28, 0.28);
  QPainterPath left;
  left.moveTo(0.5, 0.06);
  left.lineTo(0.5, 0.42);
  left.lineTo(0.22, 0.42);
  left.lineTo(0.22, 0.3);
  // The control point at the body's top-left corner makes the blue patch follow the body's rounded
  // corner.
  left.quadTo(0.22, 0.06, 0.5, 0.06);
  p.setBrush(Rgb(0x3c8ce0));
  p.drawPath(left);
  // Draws the line dividing the buttons from the lower body.
  p.drawLine(QPointF(0.22, 0.42), QPointF(0.78, 0.42));
  p.setBrush(Rgb(0x606878));
  p.drawRoundedRect(QRectF(0.45, 0.14, 0.1, 0.18), 0.05, 0.05);
}

void DrawPadIcon(QPainter& p, const QRectF& box) {
  UnitBox unit(p, box);
  QPainterPath pad;
  pad.moveTo(0.2, 0.3);
  pad.lineTo(0.8, 0.3);
  pad.cubicTo(0.98, 0.3, 1.0, 0.85, 0.86, 0.86);
  pad.cubicTo(0.76, 0.87, 0.72, 0.68, 0.62, 0.68);
  pad.lineTo(0.38, 0.68);
  pad.cubicTo(0.28, 0.68, 0.24, 0.87, 0.14, 0.86);
  // The outline is mirror-symmetric about x = 0.5.
  pad.cubicTo(0.0, 0.85, 0.02, 0.3, 0.2, 0.3);
  p.setPen(Line(0x303848, 0.035));
  p.setBrush(Rgb(0xf2f4f8));
  p.drawPath(pad);
  p.setBrush(Rgb(0x606878));
  p.drawEllipse(QPointF(0.36, 0.56), 0.065, 0.065);
  p.drawEllipse(QPointF(0.64, 0.56), 0.065, 0.065);
  p.setPen(Qt::NoPen);
  // The two bars cross at (0.23, 0.45) to form the direction pad.
  p.drawRect(QRectF(0.17, 0.43, 0.12, 0.04));
  p.drawRect(QRectF(0.21, 0.39, 0.04, 0.12));
  const unsigned buttons[] = {0x3cc070, 0xe04a3a, 0x3c8ce0, 0xf0c020};
  // The four buttons sit 0.06 from (0.78, 0.44) in a diamond.
  const QPointF at[] = {QPointF(0.78, 0.5), QPointF(0.84, 0.44), QPointF(0.72, 0.44), QPointF(0.78, 0.38)};
  for (int i = 0; i < 4; ++i) {
    p.setBrush(Rgb(buttons[i]));
    p.drawEllipse(at[i], 0.03, 0.03);
  }
}
