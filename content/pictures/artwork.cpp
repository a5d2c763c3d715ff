/*
 * Paints the game's artwork with Qt: a background picture for each world, a glowing star sprite,
 * the title and logo, and the stage-clear and fall banners. Helpers in the anonymous namespace
 * build shapes (stars, ridges, houses, trees, clouds, crystals) and layers (gradient skies, mist
 * bands, soft discs, noise blends), and each world painter stacks them from back to front on one
 * image. Random choices come from paint::Random objects built from fixed seeds. Within one
 * painter, several steps draw from the same Random, so a step that takes more or fewer values
 * changes what every later step receives. Each per-pixel pass here runs while no QPainter is
 * active on the image: painters are created after it, or ended before it and begun again after.
 * World() maps a world number to its painter.
 */
#include "content/pictures/artwork.h"

#include "content/pictures/paint_util.h"
#include "formats/stage_file.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace artwork {

using paint::Mix;
using paint::Random;
using paint::Smoothstep;

namespace {

// Angles are in radians with y growing downward, so -kPi / 2 points straight up on screen.
constexpr float kPi = 3.14159265f;

// Font family names handed to paint::Font; the Japanese family is used only when a banner is
// painted with `japanese` set.
const QString kLatinDisplay = QStringLiteral("Noto Serif Display");
const QString kLatinSans = QStringLiteral("Noto Sans");
const QString kJapanese = QStringLiteral("Noto Sans CJK JP");

// Unpacks a 0xRRGGBB value byte by byte, e.g. 0x123456 gives red 0x12 = 18, green 0x34 = 52, blue
// 0x56 = 86; `alpha` runs from 0 (clear) to 1 (opaque).
QColor Rgb(unsigned rgb, float alpha = 1.0f) {
  QColor c((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  c.setAlphaF(alpha);
  return c;
}

// Lettering with a glow, a dark outline, a light rim and a vertical gradient fill.
struct Lettering {
  QColor glow, outline, rim;
  QGradientStops fill;
  // glowRadius and outlineWidth are passed straight to paint::Glow. The widths are pen widths in
  // pixels, and a rim narrower than the outline leaves a band of outline showing outside the rim.
  int glowRadius = 24;
  qreal outlineWidth = 16, rimWidth = 5;
};

// Draws in this order: glow, wide outline, narrower rim, fill, gloss. Strokes are centred on the
// path, so the fill hides their inner halves. With the defaults (outline 16, rim 5), the rim shows
// 2.5 px outside the letters and the outline shows from 2.5 to 8 px.
void DrawLettering(QPainter& p, const QPainterPath& path, const Lettering& style) {
  paint::Glow(p, path, style.glow, style.glowRadius, style.outlineWidth);
  p.setPen(QPen(style.outline, style.outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(QPen(style.rim, style.rimWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  // The fill gradient spans the path's own bounding box, so stop 0 lands on the top of the letters
  // and stop 1 on the bottom, wherever the path sits.
  const QRectF box = path.boundingRect();
  QLinearGradient g(box.topLeft(), box.bottomLeft());
  g.setStops(style.fill);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(path);
  // A soft gloss over the upper half of the letters.
  p.save();
  // save/restore keeps this clip from reaching later drawing on the same painter.
  p.setClipPath(path);
  QLinearGradient gloss(box.topLeft(), QPointF(box.left(), box.center().y()));
  gloss.setColorAt(0, QColor(255, 255, 255, 120));
  gloss.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(gloss);
  p.drawRect(QRectF(box.left(), box.top(), box.width(), box.height() * 0.5));
  p.restore();
}

// Ten points alternate outer and inner radius, 36° (kPi / 5) apart, starting straight up. With
// outer 10 and inner 4.5, point 0 is 10 px above the centre and point 1 is 4.5 px out, 54° above
// the right-hand horizontal.
QPainterPath StarShape(QPointF c, qreal outer, qreal inner) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    const qreal a = -kPi / 2 + i * kPi / 5;
    // Odd indices are the notches between the five tips.
    const qreal r = (i % 2) ? inner : outer;
    const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  path.closeSubpath();
  return path;
}

// An opaque image filled by a vertical gradient of (position, colour) stops.
QImage Sky(QSize size, const QGradientStops& stops) {
  // fillRect covers every pixel with the gradient, so the new image's uninitialised contents never
  // show.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  QLinearGradient g(0, 0, 0, size.height());
  g.setStops(stops);
  p.fillRect(image.rect(), g);
  return image;
}

// A band of mist from clear at `top` to `alpha` at `full` and below (fractions of the height).
void Mist(QPainter& p, QSize s, float top, float full, unsigned rgb, float alpha) {
  // The gradient runs between the two fractions of the height. With height 600, top 0.7 and full
  // 1.0, it runs from clear at y 420 to `alpha` at y 600.
  QLinearGradient g(0, s.height() * top, 0, s.height() * full);
  g.setColorAt(0, Rgb(rgb, 0.0f));
  g.setColorAt(1, Rgb(rgb, alpha));
  // The filled rectangle runs from `top` to the bottom edge. Below `full`, the gradient's end
  // colour carries on, so the mist stays at `alpha` there.
  p.fillRect(QRectF(0, s.height() * top, s.width(), s.height() * (1 - top)), g);
}

// A radial gradient from `colour` at the centre to the same colour with zero alpha at `radius`
// gives a disc with no hard edge. It leaves the pen off and the brush on this gradient, so callers
// that draw afterwards set their own brush.
void SoftDisc(QPainter& p, QPointF c, qreal radius, const QColor& colour) {
  QRadialGradient g(c, radius);
  QColor edge = colour;
  edge.setAlphaF(0);
  g.setColorAt(0, colour);
  g.setColorAt(1, edge);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, radius, radius);
}

// Blends `colour` over the image where fbm noise rises above a threshold (clouds, smoke, mist).
void NoiseLayer(QImage& image, uint32_t seed, float scaleX, float scaleY, float lo, float hi, const QColor& colour,
                float strength, float top, float bottom) {
  // Works on the pixels directly, so it is called while no QPainter is active on `image`. `top`
  // and `bottom` are fractions of the height bounding the band that may be tinted.
  const float h = float(image.height());
  paint::ForEachPixel(image, [&](int x, int y, float* rgb) {
    const float v = y / h;
    // `band` ramps in between top - 0.1 and top + 0.05 and ramps out between bottom - 0.05 and
    // bottom + 0.1, so the tinted band has soft upper and lower edges.
    const float band = Smoothstep(top - 0.1f, top + 0.05f, v) * (1.0f - Smoothstep(bottom - 0.05f, bottom + 0.1f, v));
    // Rows outside the band return before the costly noise lookup.
    if (band <= 0) return;
    const float n = paint::Fbm(x / scaleX, y / scaleY, 5, seed);
    const float a = Smoothstep(lo, hi, n) * strength * band;
    // Each channel moves toward `colour` by the fraction `a`: at a = 0 the pixel is unchanged, at
    // a = 1 it becomes `colour`. The alpha of `colour` plays no part.
    rgb[0] += (colour.redF() - rgb[0]) * a;
    rgb[1] += (colour.greenF() - rgb[1]) * a;
    rgb[2] += (colour.blueF() - rgb[2]) * a;
  });
}

// A skyline height profile: fbm ridges between two heights (fractions of the image height).
float RidgeY(QSize size, uint32_t seed, float high, float low, float detail, float sharp, float x) {
  // The fixed second coordinate samples one horizontal line of the noise. `high` and `low` are
  // fractions of the height, and n = 0 lands on `low` while n = 1 lands on `high`. With height
  // 600, high 0.56, low 0.8 and n 0.5, the result is 600 × (0.8 − 0.24 × 0.5) = 408.
  const float n = std::pow(paint::Fbm(x / detail, 3.7f, 6, seed), sharp);
  return size.height() * (low + (high - low) * n);
}

// A closed shape from the bottom-left corner along the profile, sampled every 4 px, to the
// bottom-right corner. It can be filled as solid ground below the ridge. Callers that pass the
// same seed and heights to RidgeY get points on this same outline.
QPainterPath Ridge(QSize size, uint32_t seed, float high, float low, float detail, float sharp) {
  QPainterPath path;
  path.moveTo(0, size.height());
  for (int x = 0; x <= size.width(); x += 4) path.lineTo(x, RidgeY(size, seed, high, low, detail, sharp, x));
  path.lineTo(size.width(), size.height());
  path.closeSubpath();
  return path;
}

// A row of house silhouettes with gabled roofs and chimneys; windows lit with `window` (optional).
struct HouseRow {
  // baseY and the two heights are fractions of the image height; the two widths are fractions of
  // the image width.
  float baseY, minHeight, maxHeight, minWidth, maxWidth;
  QColor body, window;
  // Chance that each window cell is lit; 0 skips windows entirely, so `window` is then unused.
  float litShare = 0;
  bool broken = false;
};

// Walks left to right, placing houses until x passes the right edge. Each house's walls run down
// to the image bottom whatever baseY is, so rows painted later hide the feet of earlier rows.
void DrawHouses(QPainter& p, QSize size, const HouseRow& row, uint32_t seed) {
  Random rnd(seed);
  const float w = size.width(), h = size.height();
  float x = -rnd.Range(0, row.maxWidth);
  p.setPen(Qt::NoPen);
  while (x < w) {
    // Width and height are drawn anew for each house from the row's ranges.
    const float bw = rnd.Range(row.minWidth, row.maxWidth) * w;
    const float bh = rnd.Range(row.minHeight, row.maxHeight) * h;
    const float base = row.baseY * h;
    const float roof = bw * rnd.Range(0.25f, 0.45f);
    QPainterPath house;
    house.moveTo(x, h);
    house.lineTo(x, base - bh);
    // In a broken row, about half the roofs get the bitten outline instead of a single gable
    // point.
    if (row.broken && rnd.Unit() < 0.5f) {
      // A roof with a bite taken out of it.
      house.lineTo(x + bw * 0.3f, base - bh - roof * 0.6f);
      house.lineTo(x + bw * 0.42f, base - bh - roof * 0.2f);
      house.lineTo(x + bw * 0.5f, base - bh - roof * 0.75f);
      house.lineTo(x + bw * 0.62f, base - bh - roof * 0.35f);
    } else {
      house.lineTo(x + bw * 0.5f, base - bh - roof);
    }
    house.lineTo(x + bw, base - bh);
    house.lineTo(x + bw, h);
    house.closeSubpath();
    // The brush is set again for every house because lit windows leave it on the window colour.
    p.setBrush(row.body);
    p.drawPath(house);
    // The chimney uses the house's body brush. It reaches down into the roof, so no gap shows.
    if (rnd.Unit() < 0.6f) {  // chimney
      const float cx = x + bw * rnd.Range(0.62f, 0.8f);
      p.drawRect(QRectF(cx, base - bh - roof * 0.9f, bw * 0.08f, roof * 0.7f));
    }
    if (row.litShare > 0) {
      // Windows are 12% of the house width by 14% of its height, laid on a grid with 2.2× spacing.
      // Every cell uses one random number, so the grid size shifts later houses' random values.
      const float ww = bw * 0.12f, wh = bh * 0.14f;
      for (float wy = base - bh + wh; wy < base - wh; wy += wh * 2.2f)
        for (float wx = x + ww; wx < x + bw - ww * 1.5f; wx += ww * 2.2f)
          if (rnd.Unit() < row.litShare) {
            p.setBrush(row.window);
            p.drawRect(QRectF(wx, wy, ww, wh));
          }
    }
    // The next house starts 2–25% of this width before this one ends, so houses overlap with no
    // gaps.
    x += bw - rnd.Range(0.02f, 0.25f) * bw;
  }
}

// Flakes sit uniformly over the whole image, each a SoftDisc with alpha between 120 and 240.
void DrawSnowfall(QPainter& p, QSize size, uint32_t seed, int count) {
  Random rnd(seed);
  for (int i = 0; i < count; ++i) {
    const QPointF c(rnd.Range(0, size.width()), rnd.Range(0, size.height()));
    // Cubing the random value keeps most flakes small: u = 0.5 gives r = 1 + 4 × 0.125 = 1.5, and
    // only u near 1 reaches 5. The disc drawn is 1.6 × r.
    const qreal r = 1.0 + 4.0 * std::pow(rnd.Unit(), 3.0f);
    SoftDisc(p, c, r * 1.6, QColor(255, 255, 255, int(120 + 120 * rnd.Unit())));
  }
}

// A bare tree drawn as recursive branches.
void Branch(QPainter& p, Random& rnd, QPointF from, qreal angle, qreal length, qreal width, int depth) {
  // Draws one segment, then recurses from its end with 2 or 3 children at shorter length and
  // thinner width until `depth` reaches 0. The total number of segments grows with depth.
  const QPointF to(from.x() + length * std::cos(angle), from.y() + length * std::sin(angle));
  // The pen colour comes from the painter's current brush, so callers set the brush to the tree
  // colour before the first call.
  p.setPen(QPen(p.brush().color(), width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  if (depth == 0) return;
  // About 30% of segments fork into three instead of two.
  const int n = 2 + (rnd.Unit() < 0.3f ? 1 : 0);
  for (int i = 0; i < n; ++i)
    Branch(p, rnd, to, angle + rnd.Range(-0.7f, 0.7f), length * rnd.Range(0.6f, 0.78f), width * 0.68, depth - 1);
}

// ---------------------------------------------------------------- worlds

QImage BrickStreet(QSize s) {
  // A dusk sky, a pink cloud band, a sun with a wide glow, then three house rows, farthest first.
  QImage image = Sky(s, {{0.0, Rgb(0x1b2150)},
                         {0.32, Rgb(0x5a3a78)},
                         {0.52, Rgb(0xd9785a)},
                         {0.64, Rgb(0xf8b45c)},
                         {1.0, Rgb(0xffd98a)}});
  // Runs on the bare sky before the painter below is opened on the image.
  NoiseLayer(image, 11, 260, 70, 0.52f, 0.78f, Rgb(0xf3a0a0), 0.55f, 0.05f, 0.5f);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF sun(s.width() * 0.36, s.height() * 0.6);
  SoftDisc(p, sun, s.height() * 0.45, Rgb(0xffe2a0, 0.55f));
  SoftDisc(p, sun, s.height() * 0.07, Rgb(0xfff4d0, 1.0f));
  // Farther rows sit higher, use lighter bodies and fewer lit windows; each row has its own seed
  // so their layouts differ.
  DrawHouses(p, s, {0.72f, 0.08f, 0.16f, 0.05f, 0.09f, Rgb(0x6a4a6e), Rgb(0xffd27a, 0.6f), 0.08f}, 21);
  DrawHouses(p, s, {0.84f, 0.1f, 0.22f, 0.07f, 0.12f, Rgb(0x3e2430), Rgb(0xffc860), 0.22f}, 22);
  DrawHouses(p, s, {0.98f, 0.12f, 0.2f, 0.1f, 0.16f, Rgb(0x28161c), Rgb(0xffb84a), 0.3f}, 23);
  // Brick courses catch the last light on the nearest row.
  p.setPen(QPen(Rgb(0x5a2e26, 0.35f), 1.0));
  // Horizontal lines every 7 px from 80% of the height to the bottom.
  for (int y = int(s.height() * 0.8); y < s.height(); y += 7) p.drawLine(0, y, s.width(), y);
  return image;
}

QImage IceAndSnow(QSize s) {
  QImage image = Sky(s, {{0.0, Rgb(0x6f9ccc)}, {0.45, Rgb(0xaecde8)}, {0.7, Rgb(0xe4f0f8)}, {1.0, Rgb(0xf4f8fc)}});
  NoiseLayer(image, 31, 300, 90, 0.55f, 0.8f, Rgb(0xf6fbff), 0.5f, 0.0f, 0.45f);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  SoftDisc(p, QPointF(s.width() * 0.72, s.height() * 0.22), s.height() * 0.3, Rgb(0xffffff, 0.55f));
  SoftDisc(p, QPointF(s.width() * 0.72, s.height() * 0.22), s.height() * 0.04, Rgb(0xffffff, 1.0f));
  struct Layer {
    float base, minPeak, maxPeak;
    int peaks;
    unsigned rock, snow;
  };
  // Three mountain ranges, farthest first: each nearer range has a lower base line and more peaks.
  const Layer layers[] = {{0.66f, 0.16f, 0.36f, 9, 0x8ea6c4, 0xdde9f5},
                          {0.78f, 0.12f, 0.3f, 11, 0x6a86ac, 0xeef4fa},
                          {0.92f, 0.1f, 0.24f, 13, 0x4a6790, 0xf8fbff}};
  // Incremented per range, so each range gets its own peaks, and seed + 7 and seed + 9 give it its
  // own noise.
  uint32_t seed = 41;
  for (const Layer& l : layers) {
    // Jagged peaks: the highest of several triangles, roughened by noise.
    Random rnd(seed);
    std::vector<QPointF> peaks;
    for (int i = 0; i < l.peaks; ++i)
      peaks.emplace_back(rnd.Range(-0.1f, 1.1f) * s.width(), rnd.Range(l.minPeak, l.maxPeak) * s.height());
    std::vector<QPointF> top;
    for (int x = 0; x <= s.width(); x += 3) {
      qreal rise = 0;
      // Each peak is a triangle whose slopes reach 1.6 × its height to each side. A peak 100 px
      // high at x 500 gives 100 × (1 − 80 / 160) = 50 at x 580. The maximum over all peaks forms
      // the skyline, and starting from 0 drops the negative values far from any peak.
      for (const QPointF& pk : peaks) rise = std::max(rise, pk.y() * (1.0 - std::abs(x - pk.x()) / (pk.y() * 1.6)));
      // Noise centred on 0.5 and scaled by 3% of the height roughens the straight triangle sides.
      rise += (paint::Fbm(x / 40.0f, 1.3f, 4, seed + 7) - 0.5f) * s.height() * 0.03;
      top.emplace_back(x, s.height() * l.base - rise);
    }
    QPainterPath body, snowCap;
    body.moveTo(0, s.height());
    for (const QPointF& pt : top) body.lineTo(pt);
    body.lineTo(s.width(), s.height());
    body.closeSubpath();
    // The rock gradient starts at the highest a peak can reach, so the colour ramp matches for
    // every layout.
    QLinearGradient g(0, s.height() * (l.base - l.maxPeak), 0, s.height());
    g.setColorAt(0, Rgb(l.rock).lighter(115));
    g.setColorAt(1, Rgb(l.rock).darker(125));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(body);
    // Snow from each summit down to a ragged line.
    snowCap.moveTo(top.front());
    for (const QPointF& pt : top) snowCap.lineTo(pt);
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
      // The snow line runs back along the skyline, lowered by 45% of the local rise, scaled by
      // noise between 0.6 and 1.4. High summits get deep snow and low ground gets almost none.
      const qreal depth = (s.height() * l.base - it->y()) * 0.45 *
                          (0.6 + 0.8 * paint::Fbm(it->x() / 70.0f, 7.7f, 3, seed + 9));
      snowCap.lineTo(it->x(), it->y() + depth);
    }
    snowCap.closeSubpath();
    p.setBrush(Rgb(l.snow));
    p.drawPath(snowCap);
    ++seed;
  }
  // Mist and snowfall come after all three ranges so they lie over every one.
  Mist(p, s, 0.7f, 1.0f, 0xffffff, 0.75f);
  DrawSnowfall(p, s, 43, 700);
  return image;
}

// Sunbeams, a sun, a smog layer with the sun burning through, smokestacks and a crane, then two
// banks of scrap heaps with a rim light.
QImage Scrap(QSize s) {
  QImage image = Sky(s, {{0.0, Rgb(0x2a211e)}, {0.4, Rgb(0x6e3f26)}, {0.7, Rgb(0xc07a3c)}, {1.0, Rgb(0xe2b26a)}});
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The Scrap world's god rays spread from this point (kScrapSunOnScreen).
  const QPointF sun(s.width() * 0.62, s.height() * 0.42);
  // Sunbeams through the smog.
  Random rnd(51);
  p.setPen(Qt::NoPen);
  // Each beam is a thin wedge from the sun, `wdt` radians to either side of angle `a`. The radial
  // gradient fades it out with distance.
  for (int i = 0; i < 14; ++i) {
    const qreal a = rnd.Range(0.0f, 2 * kPi), wdt = rnd.Range(0.02f, 0.06f);
    QPainterPath beam;
    beam.moveTo(sun);
    beam.lineTo(sun + QPointF(std::cos(a - wdt), std::sin(a - wdt)) * s.width());
    beam.lineTo(sun + QPointF(std::cos(a + wdt), std::sin(a + wdt)) * s.width());
    beam.closeSubpath();
    QRadialGradient g(sun, s.width() * 0.8);
    g.setColorAt(0, Rgb(0xffd890, 0.28f));
    g.setColorAt(1, Rgb(0xffd890, 0.0f));
    p.setBrush(g);
    p.drawPath(beam);
  }
  SoftDisc(p, sun, s.height() * 0.35, Rgb(0xffc070, 0.5f));
  SoftDisc(p, sun, s.height() * 0.06, Rgb(0xfff0c8, 0.95f));
  // The painter is ended so the smog pass below works on the pixels with no painter active.
  // begin() resets painter settings, so antialiasing is turned on again.
  p.end();
  NoiseLayer(image, 52, 220, 110, 0.45f, 0.8f, Rgb(0x3a2a22), 0.6f, 0.0f, 0.55f);
  p.begin(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The sun's glare burns through the smog.
  SoftDisc(p, sun, s.height() * 0.32, Rgb(0xffe0a0, 0.8f));
  SoftDisc(p, sun, s.height() * 0.14, Rgb(0xfff6e0, 1.0f));
  // Smokestacks and a crane behind the heaps.
  p.setPen(Qt::NoPen);
  p.setBrush(Rgb(0x3a2620));
  for (float fx : {0.12f, 0.18f, 0.83f}) {
    // 0.0125 of the width is half a stack's width of 0.025, so the smoke rises from the middle of
    // the stack top at 38% of the height.
    const QPointF top(s.width() * (fx + 0.0125f), s.height() * 0.38);
    for (int k = 0; k < 24; ++k) {  // smoke drifting up and to the right
      const float t = k / 24.0f;
      // Puff k of 24 sits t = k/24 along a path that drifts 12% of the width right and 34% of the
      // height up. It grows from radius 10 to about 58 and fades from alpha 0.35 toward 0. The
      // stack is drawn after, so it covers the base of the smoke.
      SoftDisc(p, top + QPointF(t * s.width() * 0.12 + rnd.Range(-8, 8), -t * s.height() * 0.34),
               10 + 50 * t, Rgb(0x2a201c, 0.35f * (1 - t)));
    }
    // SoftDisc left the brush on its gradient, so the stack colour is set again.
    p.setBrush(Rgb(0x3a2620));
    p.drawRect(QRectF(s.width() * fx, s.height() * 0.38, s.width() * 0.025, s.height()));
  }
  const QPointF mast(s.width() * 0.3, s.height() * 0.3);
  // The mast is 12 px wide and runs from 30% of the height to below the bottom edge.
  p.drawRect(QRectF(mast.x() - 6, mast.y(), 12, s.height()));
  p.setPen(QPen(Rgb(0x3a2620), 5));
  const QPointF tip = mast + QPointF(s.width() * 0.2, -s.height() * 0.06);
  p.drawLine(mast, tip);
  p.drawLine(mast - QPointF(s.width() * 0.06, -s.height() * 0.01), mast);
  p.setPen(QPen(Rgb(0x3a2620), 2));
  for (int i = 1; i < 10; ++i) {
    const QPointF a = mast + (tip - mast) * (i / 10.0);
    // Hangers along the jib alternate between 16 px and 4 px long.
    p.drawLine(a, a + QPointF(0, 10 + 6 * ((i % 2) ? 1 : -1)));
  }
  p.drawLine(tip, tip + QPointF(0, s.height() * 0.25));
  // Heaps of scrap, with beams and wheels sticking out of their tops.
  const unsigned heapColours[] = {0x4a2e22, 0x2a1a14};
  // Layer 0 is the far bank, between 56% and 80% of the height; layer 1 is the near bank, between
  // 66% and 95%.
  for (int layer = 0; layer < 2; ++layer) {
    const float high = layer ? 0.66f : 0.56f, low = layer ? 0.95f : 0.8f;
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(heapColours[layer]));
    for (int i = 0; i < 30; ++i) {
      const qreal x = rnd.Range(0, s.width());
      // Debris is placed 4–22 px below this layer's ridge line, with the same seed as the Ridge
      // drawn after it. Filling the ridge then hides each piece's lower part, so only its top
      // sticks out.
      const qreal y = RidgeY(s, 53 + layer, high, low, 150, 1.0f, x) + rnd.Range(4, 22);
      p.save();
      p.translate(x, y);
      p.rotate(rnd.Range(-70, 70));
      // About 35% of the pieces are wheels, drawn as stroked rings; the rest are beams 30–80 px
      // above their pivot.
      if (rnd.Unit() < 0.35f) {
        p.setPen(QPen(Rgb(heapColours[layer]), 6));
        p.setBrush(Qt::NoBrush);
        const qreal r = rnd.Range(10, 24);
        p.drawEllipse(QPointF(0, -r * 0.6), r, r);
      } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Rgb(heapColours[layer]));
        p.drawRect(QRectF(-4, -rnd.Range(30, 80), rnd.Range(6, 14), 90));
      }
      p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(heapColours[layer]));
    p.drawPath(Ridge(s, 53 + layer, high, low, 150, 1.0f));
  }
  // Rust-coloured rim light along the nearest heap.
  p.setPen(QPen(Rgb(0xd08040, 0.35f), 2));
  p.setBrush(Qt::NoBrush);
  // Same seed and heights as the near layer's Ridge, so this stroke traces that heap's outline.
  p.drawPath(Ridge(s, 54, 0.66f, 0.95f, 150, 1.0f));
  return image;
}

// A night sky and moon, dark cloud cover, a row of broken houses, bare trees, a nearer row of
// broken houses, then ground mist.
QImage AbandonedHouses(QSize s) {
  QImage image = Sky(s, {{0.0, Rgb(0x141c28)}, {0.45, Rgb(0x34434e)}, {0.72, Rgb(0x66766f)}, {1.0, Rgb(0x8d9a8e)}});
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF moon(s.width() * 0.24, s.height() * 0.2);
  SoftDisc(p, moon, s.height() * 0.28, Rgb(0xc8d8d0, 0.35f));
  p.setPen(Qt::NoPen);
  p.setBrush(Rgb(0xe8eee0));
  p.drawEllipse(moon, s.height() * 0.05, s.height() * 0.05);
  // Ended for the per-pixel cloud pass and begun again after, with antialiasing set again.
  p.end();
  NoiseLayer(image, 61, 260, 80, 0.42f, 0.75f, Rgb(0x2a3440), 0.7f, 0.0f, 0.5f);
  p.begin(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // litShare 0 means no windows are drawn, so the invalid window colour is never used.
  DrawHouses(p, s, {0.74f, 0.1f, 0.2f, 0.06f, 0.1f, Rgb(0x3a4648), QColor(), 0.0f, true}, 62);
  // Bare trees between the houses.
  Random rnd(63);
  // Branch takes its pen colour from the brush, so this brush sets the trees' colour.
  p.setBrush(Rgb(0x1e2628));
  for (int i = 0; i < 6; ++i) {
    const QPointF root(s.width() * rnd.Range(0.0f, 1.0f), s.height() * 0.92);
    // Trunks point up within ±0.1 rad and start 9 px wide. After five levels, width is 9 × 0.68⁵ ≈
    // 1.3 px.
    Branch(p, rnd, root, -kPi / 2 + rnd.Range(-0.1f, 0.1f), s.height() * rnd.Range(0.12f, 0.2f), 9, 5);
  }
  p.setPen(Qt::NoPen);
  // Painted after the trees so the near houses stand in front of them.
  DrawHouses(p, s, {0.95f, 0.12f, 0.24f, 0.1f, 0.16f, Rgb(0x1e2628), QColor(), 0.0f, true}, 64);
  Mist(p, s, 0.65f, 1.0f, 0xa8b4a8, 0.6f);
  return image;
}

// A puffy cloud: a shadowed under-layer of circles, then lit circles over it.
void Cloud(QPainter& p, Random& rnd, QPointF centre, qreal width, qreal height, const QColor& shadow,
           const QColor& light) {
  struct Puff {
    QPointF c;
    qreal r;
  };
  std::vector<Puff> puffs;
  // Wider clouds get more puffs; the ratio is truncated, so width 3.2 × height gives 12 + 3 × 5 =
  // 27.
  const int n = 12 + int(width / height) * 5;
  for (int i = 0; i < n; ++i) {
    const qreal u = rnd.Range(-1, 1);
    // Puffs shrink toward the ends, by up to 45% at u = ±1, which tapers the cloud.
    const qreal r = height * rnd.Range(0.35f, 0.6f) * (1.0 - 0.45 * std::abs(u));
    // Offsetting by u × (width/2 − r) keeps each puff inside the width. The upward lift is largest
    // at the middle and zero at the ends, giving a domed top.
    puffs.push_back({centre + QPointF(u * (width / 2 - r), -rnd.Range(0, 1) * height * 0.45 * (1 - std::abs(u))), r});
  }
  p.setPen(Qt::NoPen);
  // Every shadow is drawn before any lit puff, so no shadow lands on a lit face. Shadows are
  // offset down and slightly right.
  for (const Puff& f : puffs) {
    p.setBrush(shadow);
    p.drawEllipse(f.c + QPointF(f.r * 0.08, f.r * 0.22), f.r, f.r);
  }
  for (const Puff& f : puffs) {
    // The highlight centre sits up and to the right of each puff, so the clouds look lit from that
    // side.
    QRadialGradient g(f.c + QPointF(f.r * 0.3, -f.r * 0.45), f.r * 1.4);
    g.setColorAt(0, Rgb(0xffffff));
    g.setColorAt(1, light);
    p.setBrush(g);
    p.drawEllipse(f.c, f.r, f.r);
  }
}

// A blue sky with streaky cloud, a sun with a glow and a faint ring, a few high clouds, then three
// rows of cloud sea from far to near.
QImage SkyWorld(QSize s) {
  QImage image = Sky(s, {{0.0, Rgb(0x1f5cc8)}, {0.45, Rgb(0x5fa4ee)}, {0.75, Rgb(0xb8dcfa)}, {1.0, Rgb(0xeaf6ff)}});
  NoiseLayer(image, 71, 320, 40, 0.55f, 0.8f, Rgb(0xffffff), 0.4f, 0.05f, 0.45f);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = s.width(), h = s.height();
  const QPointF sun(w * 0.8, h * 0.14);
  SoftDisc(p, sun, h * 0.5, Rgb(0xffffff, 0.45f));
  SoftDisc(p, sun, h * 0.06, Rgb(0xffffff, 1.0f));
  p.setPen(QPen(Rgb(0xffffff, 0.18f), 3));
  p.setBrush(Qt::NoBrush);
  // A thin ring at 0.16 of the height around the sun.
  p.drawEllipse(sun, h * 0.16, h * 0.16);
  Random rnd(72);
  // A few clouds drifting high up, then the sea of clouds below, far rows first.
  for (int i = 0; i < 5; ++i)
    Cloud(p, rnd, QPointF(rnd.Range(0.05f, 0.95f) * w, rnd.Range(0.18f, 0.45f) * h), rnd.Range(0.1f, 0.2f) * w,
          rnd.Range(0.06f, 0.1f) * h, Rgb(0xa9c6e8), Rgb(0xdce9f7));
  // Lower rows have larger clouds and darker shadows, so nearer rows look closer.
  const struct {
    float y, size;
    unsigned shadow, light;
  } rows[] = {{0.66f, 0.08f, 0xa8c4e6, 0xd6e6f6}, {0.76f, 0.11f, 0xa0bde2, 0xdde9f7}, {0.88f, 0.15f, 0x98b6dc, 0xe4eef9}};
  for (const auto& row : rows) {
    QLinearGradient base(0, row.y * h, 0, h);
    base.setColorAt(0, Rgb(row.light));
    base.setColorAt(1, Rgb(row.shadow));
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    // The solid band under each row fills the gaps between cloud bottoms down to the image bottom.
    p.drawRect(QRectF(0, row.y * h, w, h));
    // Steps are 1.4–2.2 cloud heights, but clouds are 2.5–4 heights wide, so neighbours always
    // overlap. Starting at −10% and ending at 110% of the width keeps the row edges off-screen.
    for (qreal x = -0.1 * w; x < 1.1 * w; x += row.size * h * rnd.Range(1.4f, 2.2f))
      Cloud(p, rnd, QPointF(x, row.y * h + rnd.Range(-0.01f, 0.03f) * h), row.size * h * rnd.Range(2.5f, 4.0f),
            row.size * h, Rgb(row.shadow), Rgb(row.light));
  }
  return image;
}

// Near-black sky with violet and teal noise nebulae, stars, glowing cracks, coloured lights and
// dark floating shards.
QImage DarkZone(QSize s) {
  QImage image = Sky(s, {{0.0, Rgb(0x040208)}, {0.6, Rgb(0x0a0614)}, {1.0, Rgb(0x140a22)}});
  // Two noise fields add violet and teal on top of the sky; the additions are not clamped here.
  paint::ForEachPixel(image, [&](int x, int y, float* rgb) {
    const float a = paint::Fbm(x / 300.0f, y / 200.0f, 6, 81);
    const float b = paint::Fbm(x / 180.0f + 9, y / 260.0f, 5, 82);
    const float violet = Smoothstep(0.5f, 0.85f, a) * 0.5f, teal = Smoothstep(0.58f, 0.85f, b) * 0.3f;
    rgb[0] += 0.42f * violet + 0.02f * teal;
    rgb[1] += 0.08f * violet + 0.3f * teal;
    rgb[2] += 0.6f * violet + 0.35f * teal;
  });
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  Random rnd(83);
  // Stars fill only the top 80% of the height.
  for (int i = 0; i < 260; ++i) {
    const QPointF c(rnd.Range(0, s.width()), rnd.Range(0, s.height() * 0.8f));
    SoftDisc(p, c, rnd.Range(0.8f, 2.6f), QColor(220, 210, 255, int(rnd.Range(60, 230))));
  }
  // Glowing fissures along the horizon.
  for (int k = 0; k < 5; ++k) {
    QPainterPath crack;
    QPointF pt(rnd.Range(0, s.width()), s.height() * rnd.Range(0.78f, 0.95f));
    crack.moveTo(pt);
    // Each crack takes 14 steps of 10–40 px to the right with up to 14 px of vertical jitter, so
    // it spans 140–560 px.
    for (int i = 0; i < 14; ++i) {
      pt += QPointF(rnd.Range(10, 40), rnd.Range(-14, 14));
      crack.lineTo(pt);
    }
    paint::Glow(p, crack, Rgb(0xb050ff, 0.9f), 10, 3, false);
    p.setPen(QPen(Rgb(0xf0c8ff), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(crack);
  }
  // Wandering lights.
  const unsigned lights[] = {0xffb060, 0xa070ff, 0x60e0ff, 0xff70c0, 0xfff0a0};
  // One light per listed colour: a wide tinted halo, then a small white core.
  for (unsigned colour : lights) {
    const QPointF c(rnd.Range(0.05f, 0.95f) * s.width(), rnd.Range(0.15f, 0.7f) * s.height());
    SoftDisc(p, c, rnd.Range(30, 60), Rgb(colour, 0.35f));
    SoftDisc(p, c, rnd.Range(4, 7), Rgb(0xffffff, 0.9f));
  }
  // Floating shards.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 12; ++i) {
    const QPointF c(rnd.Range(0, s.width()), s.height() * rnd.Range(0.3f, 0.85f));
    const qreal r = rnd.Range(8, 30);
    QPolygonF shard;
    // Four corners about a quarter turn apart, each jittered by up to 0.4 rad. Vertical reach is
    // stretched 1.8×, so shards are tall and thin.
    for (int k = 0; k < 4; ++k) {
      const qreal a = k * kPi / 2 + rnd.Range(-0.4f, 0.4f);
      shard << c + QPointF(std::cos(a), std::sin(a) * 1.8) * r * rnd.Range(0.6f, 1.0f);
    }
    p.setPen(QPen(Rgb(0x8a50c8, 0.6f), 1.2));
    p.setBrush(Rgb(0x07040c));
    p.drawPolygon(shard);
  }
  return image;
}

// A two-faced spire. Both polygons share the edge from the base through `mid` to the tip, so the
// lit left face and dark right face meet along one ridge. `lean` shifts the tip sideways, and the
// shoulders at 80% of the height shift by 0.8 × lean.
void Crystal(QPainter& p, QPointF base, qreal width, qreal height, qreal lean, const QBrush& light, const QBrush& dark) {
  const QPointF tip = base + QPointF(lean, -height);
  const QPointF shoulderL = base + QPointF(-width / 2 + lean * 0.8, -height * 0.8);
  const QPointF shoulderR = base + QPointF(width / 2 + lean * 0.8, -height * 0.8);
  const QPointF mid = base + QPointF(lean * 0.8 + width * 0.08, -height * 0.82);
  QPolygonF left({base + QPointF(-width / 2, 0), shoulderL, tip, mid, base + QPointF(width * 0.08, 0)});
  QPolygonF right({base + QPointF(width * 0.08, 0), mid, tip, shoulderR, base + QPointF(width / 2, 0)});
  p.setPen(QPen(QColor(255, 255, 255, 150), 1.2));
  p.setBrush(light);
  p.drawPolygon(left);
  p.setBrush(dark);
  p.drawPolygon(right);
}

// A violet sky, slanted light shafts, a central glow, a far rank of pale spires behind mist, a
// near rank of stronger spires, then sparkles.
QImage CrystalPalace(QSize s) {
  QImage image = Sky(s, {{0.0, Rgb(0x24185a)}, {0.4, Rgb(0x5a4cb8)}, {0.7, Rgb(0xb4a8ec)}, {1.0, Rgb(0xe6f2ff)}});
  NoiseLayer(image, 91, 280, 140, 0.55f, 0.85f, Rgb(0xf0d8ff), 0.35f, 0.0f, 0.6f);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Light shafts from above.
  Random rnd(92);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    const qreal x = rnd.Range(0, s.width()), wdt = rnd.Range(30, 90), slant = s.height() * 0.5;
    QLinearGradient g(0, 0, 0, s.height() * 0.8);
    g.setColorAt(0, Rgb(0xffffff, 0.22f));
    g.setColorAt(1, Rgb(0xffffff, 0.0f));
    p.setBrush(g);
    // Each shaft is wdt wide at the top and 2 × wdt at 80% of the height, shifted right by half
    // the height along the way.
    p.drawPolygon(QPolygonF({QPointF(x, 0), QPointF(x + wdt, 0), QPointF(x + wdt + slant, s.height() * 0.8),
                             QPointF(x + slant - wdt, s.height() * 0.8)}));
  }
  SoftDisc(p, QPointF(s.width() * 0.5, s.height() * 0.7), s.width() * 0.45, Rgb(0xfff0ff, 0.45f));
  // Two ranks of crystal spires, far and pale behind a haze, near and saturated.
  const unsigned tints[][2] = {{0xd8ccff, 0x8a74e0}, {0xffd0f0, 0xc070c8}, {0xc8f0ff, 0x5aa0d8}};
  // Rank 0 is far: 22 spires at random x with bases at 80–84% of the height and alpha 0.55. Rank 1
  // is near: 11 spires with bases at or below the bottom edge and alpha 0.9.
  for (int rank = 0; rank < 2; ++rank) {
    const int count = rank ? 11 : 22;
    for (int i = 0; i < count; ++i) {
      // Near spires each get their own slot across −5% to 105% of the width. For i = 0, offset 0.5
      // and count 11: 0.5 / 11 × 1.1 − 0.05 = 0, the left edge.
      const qreal x = (rank ? (i + rnd.Range(0.1f, 0.9f)) / count * 1.1f - 0.05f : rnd.Range(-0.05f, 1.05f)) * s.width();
      // 1 at the centre and 0.5 at either edge, so the height factor 0.6 + centreBoost runs from
      // 1.6 in the middle to 1.1 at the sides.
      const qreal centreBoost = 1.0 - std::abs(x / s.width() - 0.5);
      const qreal hgt = s.height() * (rank ? rnd.Range(0.14f, 0.3f) : rnd.Range(0.12f, 0.28f)) * (0.6 + centreBoost);
      const qreal base = s.height() * (rank ? rnd.Range(1.0f, 1.06f) : rnd.Range(0.8f, 0.84f));
      const auto& tint = tints[rnd.NextU32() % 3];
      const float alpha = rank ? 0.9f : 0.55f;
      QLinearGradient face(0, base - hgt, 0, base);
      face.setColorAt(0, Rgb(0xffffff, alpha));
      face.setColorAt(1, Rgb(tint[0], alpha));
      Crystal(p, QPointF(x, base), hgt * rnd.Range(0.22f, 0.32f), hgt, rnd.Range(-0.15f, 0.15f) * hgt, QBrush(face),
              QBrush(Rgb(tint[1], alpha)));
    }
    // Mist goes between the ranks, so it veils only the far spires.
    if (rank == 0) {
      Mist(p, s, 0.68f, 0.9f, 0xf4f0ff, 0.85f);
    }
  }
  // Sparkles come last, over both ranks.
  for (int i = 0; i < 40; ++i)
    paint::Sparkle(p, QPointF(rnd.Range(0, s.width()), rnd.Range(0, s.height())), rnd.Range(4, 16),
                   QColor(255, 255, 255, int(rnd.Range(120, 255))));
  return image;
}

// A sea gradient with caustic ripples near the top, light rays from above, rocks, kelp and rising
// bubble columns.
QImage Underwater(QSize s) {
  QImage image = Sky(s, {{0.0, Rgb(0x3fc0d0)}, {0.25, Rgb(0x168aa8)}, {0.65, Rgb(0x0a4a74)}, {1.0, Rgb(0x031a34)}});
  // Caustic ripples near the surface.
  paint::ForEachPixel(image, [&](int x, int y, float* rgb) {
    const float v = float(y) / s.height();
    const float fade = 1.0f - Smoothstep(0.0f, 0.45f, v);
    if (fade <= 0) return;
    const float n = paint::Fbm(x / 70.0f, y / 40.0f, 3, 101);
    // The ridge peaks sharply where the noise is 0.5: n = 0.5 gives 1, while n = 0.6 gives 0.8⁸ ≈
    // 0.17. This leaves thin bright lines.
    const float ridge = std::pow(1.0f - std::abs(2.0f * n - 1.0f), 8.0f);
    const float a = ridge * 0.5f * fade;
    rgb[0] += (0.85f - rgb[0]) * a;
    rgb[1] += (1.0f - rgb[1]) * a;
    rgb[2] += (1.0f - rgb[2]) * a;
  });
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  Random rnd(102);
  p.setPen(Qt::NoPen);
  // The rays fan from a point above the image, pointing downward within ±0.5 rad, and are long
  // enough to cross the whole picture.
  const QPointF source(s.width() * 0.45, -s.height() * 0.4);
  for (int i = 0; i < 12; ++i) {
    const qreal a = kPi / 2 + rnd.Range(-0.5f, 0.5f), wdt = rnd.Range(0.01f, 0.03f);
    QPainterPath ray;
    ray.moveTo(source);
    ray.lineTo(source + QPointF(std::cos(a - wdt), std::sin(a - wdt)) * s.height() * 1.6);
    ray.lineTo(source + QPointF(std::cos(a + wdt), std::sin(a + wdt)) * s.height() * 1.6);
    ray.closeSubpath();
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, Rgb(0xd8ffff, 0.3f));
    g.setColorAt(1, Rgb(0xd8ffff, 0.0f));
    p.setBrush(g);
    p.drawPath(ray);
  }
  // Rocks and swaying kelp at the bottom.
  p.setBrush(Rgb(0x04223a));
  // Rocks go down before the kelp, so the stalks rise in front of them.
  p.drawPath(Ridge(s, 103, 0.78f, 0.95f, 200, 1.2f));
  for (int i = 0; i < 22; ++i) {
    const qreal x = rnd.Range(0, s.width()), hgt = s.height() * rnd.Range(0.2f, 0.5f);
    QPainterPath kelp;
    // Roots start just below the bottom edge so no stalk end shows.
    const QPointF root(x, s.height() * 1.02);
    kelp.moveTo(root);
    const qreal sway = rnd.Range(-60, 60);
    // The control points sway one way, then the other, giving an S-shaped stalk that ends half a
    // sway off its root.
    kelp.cubicTo(root + QPointF(sway, -hgt * 0.35), root + QPointF(-sway, -hgt * 0.7), root + QPointF(sway * 0.5, -hgt));
    // Every third stalk (i % 3 == 0) uses the second green.
    p.setPen(QPen(i % 3 ? Rgb(0x0a3c3a) : Rgb(0x0e4e3c), rnd.Range(5, 11), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(kelp);
  }
  // Bubbles rising in loose columns.
  for (int col = 0; col < 6; ++col) {
    const qreal x0 = rnd.Range(0, s.width());
    qreal y = s.height() * rnd.Range(0.6f, 1.0f);
    // A column starts somewhere in the lower 40% of the image and climbs 18–60 px per bubble until
    // it passes the top.
    while (y > 0) {
      const qreal r = rnd.Range(2, 9);
      const QPointF c(x0 + rnd.Range(-14, 14), y);
      p.setPen(QPen(Rgb(0xe0ffff, 0.55f), 1.2));
      p.setBrush(Rgb(0xc0f0ff, 0.12f));
      p.drawEllipse(c, r, r);
      p.setPen(Qt::NoPen);
      p.setBrush(Rgb(0xffffff, 0.8f));
      p.drawEllipse(c + QPointF(-r * 0.35, -r * 0.35), r * 0.25, r * 0.25);
      y -= rnd.Range(18, 60);
    }
  }
  return image;
}

}  // namespace

// Premultiplied sprite computed per pixel: a bright core, a softer halo and four thin rays along
// the axes, faded to clear near the edge.
QImage Star(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  const float half = side / 2.0f;
  for (int y = 0; y < side; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) {
      // Pixel centres are mapped to −1…1 on each axis, with 0 at the middle of the image.
      const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Gaussian core and half-strength halo. At the centre pixel, r ≈ 0, so core ≈ 1, halo ≈ 0.5
      // and alpha clamps to 1.
      const float core = std::exp(-(r * r) / (0.16f * 0.16f));
      const float halo = 0.5f * std::exp(-(r * r) / (0.42f * 0.42f));
      // Each ray is a narrow Gaussian across one axis times (1 − distance along the axis)³, so the
      // spikes thin out toward the edges.
      const float rays = 0.7f * std::exp(-(dy * dy) / (0.035f * 0.035f)) * std::pow(std::max(0.0f, 1 - std::abs(dx)), 3.0f) +
                         0.7f * std::exp(-(dx * dx) / (0.035f * 0.035f)) * std::pow(std::max(0.0f, 1 - std::abs(dy)), 3.0f);
      // Fades alpha to zero between r = 0.8 and 1, so the edges and corners of the square are
      // clear.
      const float window = 1.0f - Smoothstep(0.8f, 1.0f, r);
      const float a = std::min(1.0f, core + halo + rays) * window;
      // White in the middle, a cool blue-white in the halo.
      const float white = std::min(1.0f, core * 1.5f + rays * 0.5f);
      const float rgb[3] = {0.8f + 0.2f * white, 0.88f + 0.12f * white, 1.0f};
      auto c = [](float f) { return std::clamp(int(std::lround(f * 255.0f)), 0, 255); };
      // Colour channels are multiplied by alpha before storing, as the premultiplied format
      // requires.
      row[x] = qRgba(c(rgb[0] * a), c(rgb[1] * a), c(rgb[2] * a), c(a));
    }
  }
  return image;
}

// Builds the name and digit as text paths at the origin, measures them, and fits them side by side
// into 90% of the width. They are then drawn with silver and gold lettering, an underline with a
// diamond, and two sparkles.
QImage Title(QSize size) {
  QImage image = paint::Blank(size.width(), size.height());
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = size.width(), h = size.height();
  const QFont word = paint::Font(kLatinDisplay, int(h * 0.4), QFont::Black);
  const QFont digit = paint::Font(kLatinDisplay, int(h * 0.56), QFont::Black, true);
  QPainterPath name, three;
  name.addText(0, 0, word, QStringLiteral("Marrowvale"));
  three.addText(0, 0, digit, QStringLiteral("3"));
  const QRectF nb = name.boundingRect(), tb = three.boundingRect();
  const qreal gap = h * 0.03, total = nb.width() + gap + tb.width();
  // Text is only ever shrunk, never enlarged. With w = 1000 and total = 1200, scale = 900 / 1200 =
  // 0.75 and left = (1000 − 900) / 2 = 50.
  const qreal scale = std::min(1.0, w * 0.9 / total);
  const qreal left = (w - total * scale) / 2, baseline = h * 0.6;
  // Transforms apply in reverse order: each path is first shifted so its bounding-box left edge
  // sits at x = 0, then scaled, then moved to its place on the baseline.
  QTransform tn, t3;
  tn.translate(left, baseline);
  tn.scale(scale, scale);
  tn.translate(-nb.left(), 0);
  // The digit starts after the scaled name width plus gap and sits 0.04 × h lower than the name.
  t3.translate(left + (nb.width() + gap) * scale, baseline + h * 0.04);
  t3.scale(scale, scale);
  t3.translate(-tb.left(), 0);
  name = tn.map(name);
  three = t3.map(three);

  // Aggregate order is glow, outline, rim, fill, glowRadius, outlineWidth, rimWidth. The fill is
  // left empty here and set on the next line.
  Lettering silver{Rgb(0x58c8ff, 0.8f), Rgb(0x0a1330), Rgb(0x78d8ff), {}, 26, h * 0.045, h * 0.014};
  silver.fill = {{0.0, Rgb(0xffffff)}, {0.46, Rgb(0xd6f2ff)}, {0.54, Rgb(0x7fb4ff)}, {1.0, Rgb(0x2448b0)}};
  Lettering gold{Rgb(0xffa030, 0.85f), Rgb(0x341600), Rgb(0xffe08a), {}, 26, h * 0.05, h * 0.015};
  gold.fill = {{0.0, Rgb(0xfff8c8)}, {0.45, Rgb(0xffd64a)}, {0.55, Rgb(0xf0a010)}, {1.0, Rgb(0xb05a00)}};
  DrawLettering(p, name, silver);
  DrawLettering(p, three, gold);

  // An underline with a diamond in the middle.
  const qreal lineY = h * 0.8;
  // The line fades from clear at both ends to opaque at the middle, where the diamond sits.
  QLinearGradient line(w * 0.15, 0, w * 0.85, 0);
  line.setColorAt(0, Rgb(0x9ad8ff, 0.0f));
  line.setColorAt(0.5, Rgb(0xe8f6ff, 1.0f));
  line.setColorAt(1, Rgb(0x9ad8ff, 0.0f));
  p.setPen(QPen(QBrush(line), h * 0.008));
  p.drawLine(QPointF(w * 0.15, lineY), QPointF(w * 0.85, lineY));
  p.setPen(QPen(Rgb(0x0a1330), 2));
  p.setBrush(Rgb(0xffd64a));
  const qreal d = h * 0.03;
  p.drawPolygon(QPolygonF({QPointF(w / 2, lineY - d), QPointF(w / 2 + d, lineY), QPointF(w / 2, lineY + d),
                           QPointF(w / 2 - d, lineY)}));
  // One sparkle near the top-left of the name, the other near the top-right corner of the placed
  // digit.
  paint::Sparkle(p, QPointF(left + nb.width() * scale * 0.06, baseline - nb.height() * scale * 0.85), h * 0.07,
                 Rgb(0xffffff));
  paint::Sparkle(p, three.boundingRect().topRight() + QPointF(-h * 0.03, h * 0.05), h * 0.09, Rgb(0xfff4c0));
  return image;
}

// An emblem of a glowing isometric tile with a crate on it, circled by an orbit with one gem per
// world, and the game name in silver underneath.
QImage Logo(QSize size) {
  QImage image = paint::Blank(size.width(), size.height());
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = size.width(), h = size.height(), s = h * 0.15;
  const QPointF c(w / 2, h * 0.42);
  // The eight worlds as gems on an orbit around the emblem.
  const unsigned gems[kWorldCount] = {0xe0704a, 0xc8ecff, 0xd09050, 0x8ea884,
                                     0x60b0ff, 0xa060f0, 0xf0b0ff, 0x40d0d0};
  // The orbit is centred 0.55 × s below the emblem centre and is twice as wide as it is tall.
  const qreal rx = h * 0.42, ry = h * 0.2;
  p.setPen(QPen(Rgb(0xbfe6ff, 0.5f), 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c + QPointF(0, s * 0.55), rx, ry);
  for (int i = 0; i < kWorldCount; ++i) {
    // Gems start at the bottom of the orbit (+kPi / 2 with y downward) and are spaced evenly by 2π
    // / kWorldCount.
    const qreal a = kPi / 2 + i * 2 * kPi / kWorldCount;
    const QPointF g = c + QPointF(0, s * 0.55) + QPointF(std::cos(a) * rx, std::sin(a) * ry);
    SoftDisc(p, g, h * 0.035, Rgb(gems[i], 0.7f));
    p.setPen(QPen(Rgb(0xffffff, 0.9f), 1.5));
    p.setBrush(Rgb(gems[i]));
    p.drawEllipse(g, h * 0.012, h * 0.012);
  }
  // A glowing goal tile with a crate on it.
  const qreal k = 0.866;
  // Maps isometric units to pixels: x is scaled by 0.866 (√3/2) and both axes by s, around the
  // emblem centre.
  auto iso = [&](qreal x, qreal y) { return c + QPointF(x * k * s, y * s); };
  // A diamond under the crate, wider than the crate's footprint, so a glowing margin shows around
  // it.
  QPolygonF tile({iso(0, -0.25), iso(1.75, 0.625), iso(0, 1.5), iso(-1.75, 0.625)});
  QPainterPath tilePath;
  tilePath.addPolygon(tile);
  tilePath.closeSubpath();
  paint::Glow(p, tilePath, Rgb(0xffd060, 0.7f), 30, 6);
  p.setPen(QPen(Rgb(0xfff0b0), 3));
  p.setBrush(Rgb(0x3a3320, 0.9f));
  p.drawPolygon(tile);
  QPolygonF inner({iso(0, 0.15), iso(1.05, 0.625), iso(0, 1.1), iso(-1.05, 0.625)});
  p.setPen(QPen(Rgb(0xffd060), 3, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(inner);
  // The three visible faces share the corner iso(0, 0). Filled top, left, right in that order with
  // three shades, they read as one box lit from above.
  const QPolygonF top({iso(0, -1), iso(1, -0.5), iso(0, 0), iso(-1, -0.5)});
  const QPolygonF left({iso(-1, -0.5), iso(0, 0), iso(0, 1), iso(-1, 0.5)});
  const QPolygonF right({iso(0, 0), iso(1, -0.5), iso(1, 0.5), iso(0, 1)});
  p.setPen(QPen(Rgb(0x3a1e08), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Rgb(0xe8b070));
  p.drawPolygon(top);
  p.setBrush(Rgb(0xbc7a3e));
  p.drawPolygon(left);
  p.setBrush(Rgb(0x915628));
  p.drawPolygon(right);
  // Planks and braces.
  p.setPen(QPen(Rgb(0x3a1e08, 0.8f), 2));
  // Plank lines at one-third and two-thirds across each side face, and across the top face.
  for (qreal t : {0.33, 0.66}) {
    p.drawLine(iso(-1, -0.5 + t), iso(0, t));
    p.drawLine(iso(0, t), iso(1, -0.5 + t));
    p.drawLine(iso(-1 + t, -0.5 - 0.5 * t), iso(t, -0.5 * t));
  }
  p.setPen(QPen(Rgb(0x5a3212), 5, Qt::SolidLine, Qt::RoundCap));
  // Two diagonal braces, one on each side face.
  p.drawLine(iso(-0.92, -0.42), iso(-0.08, 0.92));
  p.drawLine(iso(0.08, 0.92), iso(0.92, -0.42));

  const QPainterPath word =
      paint::TextPath(QStringLiteral("Marrowvale3"), paint::Font(kLatinDisplay, int(h * 0.15), QFont::Black), QPointF(w / 2, h * 0.82), w * 0.7);
  Lettering silver{Rgb(0x58c8ff, 0.7f), Rgb(0x0a1330), Rgb(0x78d8ff), {}, 18, h * 0.02, h * 0.007};
  silver.fill = {{0.0, Rgb(0xffffff)}, {0.46, Rgb(0xd6f2ff)}, {0.54, Rgb(0x7fb4ff)}, {1.0, Rgb(0x2448b0)}};
  DrawLettering(p, word, silver);
  // A sparkle just above the crate's right corner.
  paint::Sparkle(p, iso(1, -0.5) + QPointF(s * 0.1, -s * 0.1), s * 0.35, Rgb(0xffffff));
  return image;
}

// A radial purple background, a sunburst, confetti, sparkles, a gold double frame, three stars,
// the banner text in gold lettering, and a ribbon line.
QImage StageClear(QSize size, bool japanese) {
  const qreal w = size.width(), h = size.height();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(w / 2, h * 0.47);
  QRadialGradient bg(c, w * 0.62);
  bg.setColorAt(0, Rgb(0x4a34a0));
  bg.setColorAt(0.55, Rgb(0x1c134e));
  bg.setColorAt(1, Rgb(0x07061a));
  p.fillRect(image.rect(), bg);
  // Sunburst.
  p.setPen(Qt::NoPen);
  // Only even slices of 24 are drawn, so 12 wedges of 15° alternate with gaps.
  for (int i = 0; i < 24; i += 2) {
    const qreal a0 = i * 2 * kPi / 24, a1 = (i + 1) * 2 * kPi / 24;
    QPainterPath wedge;
    wedge.moveTo(c);
    wedge.lineTo(c + QPointF(std::cos(a0), std::sin(a0)) * w);
    wedge.lineTo(c + QPointF(std::cos(a1), std::sin(a1)) * w);
    wedge.closeSubpath();
    QRadialGradient g(c, w * 0.7);
    g.setColorAt(0, Rgb(0xffe08a, 0.22f));
    g.setColorAt(1, Rgb(0xffe08a, 0.0f));
    p.setBrush(g);
    p.drawPath(wedge);
  }
  Random rnd(111);
  const unsigned confetti[] = {0xff5a7a, 0xffd04a, 0x5ad0ff, 0x7aff8a, 0xd08aff};
  // Colours cycle through the five entries in order; only position, angle and alpha are random.
  for (int i = 0; i < 90; ++i) {
    p.save();
    p.translate(rnd.Range(0, w), rnd.Range(0, h));
    p.rotate(rnd.Range(0, 360));
    p.setBrush(Rgb(confetti[i % 5], rnd.Range(0.35f, 0.85f)));
    p.drawRect(QRectF(-7, -3, 14, 6));
    p.restore();
  }
  for (int i = 0; i < 30; ++i)
    paint::Sparkle(p, QPointF(rnd.Range(0, w), rnd.Range(0, h)), rnd.Range(5, 16), QColor(255, 250, 220, int(rnd.Range(120, 240))));
  // Gold frame.
  QLinearGradient frame(0, 0, w, h);
  frame.setColorAt(0, Rgb(0xfff0a0));
  frame.setColorAt(0.5, Rgb(0xd09020));
  frame.setColorAt(1, Rgb(0xffe080));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(frame), h * 0.012));
  // A thick outer frame and a thin inner frame, both stroked with the same diagonal gold gradient.
  p.drawRoundedRect(QRectF(w * 0.02, h * 0.035, w * 0.96, h * 0.93), h * 0.04, h * 0.04);
  p.setPen(QPen(QBrush(frame), h * 0.003));
  p.drawRoundedRect(QRectF(w * 0.035, h * 0.06, w * 0.93, h * 0.88), h * 0.03, h * 0.03);
  // Three stars over the lettering.
  for (int i = -1; i <= 1; ++i) {
    // The middle star is larger (0.1 × h against 0.075 × h) and higher than its neighbours; the
    // neighbours sit 0.22 × h to each side. Inner points are at 45% of the outer radius.
    const qreal r = (i == 0 ? 0.1 : 0.075) * h;
    const QPainterPath star = StarShape(QPointF(w / 2 + i * h * 0.22, h * (i == 0 ? 0.2 : 0.24)), r, r * 0.45);
    paint::Glow(p, star, Rgb(0xffc040, 0.8f), 16, 4);
    p.setPen(QPen(Rgb(0x4a2400), h * 0.008, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(star.boundingRect().topLeft(), star.boundingRect().bottomLeft());
    g.setColorAt(0, Rgb(0xfffbe0));
    g.setColorAt(0.5, Rgb(0xffd040));
    g.setColorAt(1, Rgb(0xe08a00));
    p.setBrush(g);
    p.drawPath(star);
  }
  const QFont font = japanese ? paint::Font(kJapanese, int(h * 0.2), QFont::Black)
                              : paint::Font(kLatinSans, int(h * 0.21), QFont::Black, true);
  const QString text = japanese ? QStringLiteral("ステージクリア") : QStringLiteral("STAGE CLEAR");
  const QPainterPath word = paint::TextPath(text, font, QPointF(w / 2, h * 0.53), w * 0.86);
  Lettering gold{Rgb(0xff9a20, 0.9f), Rgb(0x3a1800), Rgb(0xfff0a0), {}, 30, h * 0.035, h * 0.012};
  gold.fill = {{0.0, Rgb(0xfffbe0)}, {0.45, Rgb(0xffd84a)}, {0.55, Rgb(0xf5a412)}, {1.0, Rgb(0xc06000)}};
  DrawLettering(p, word, gold);
  // The Japanese banner adds a letter-spaced Latin subtitle, drawn as a dark stroke with a light
  // fill.
  if (japanese) {
    const QPainterPath sub = paint::TextPath(QStringLiteral("S T A G E   C L E A R"),
                                             paint::Font(kLatinSans, int(h * 0.06), QFont::Bold), QPointF(w / 2, h * 0.76), w * 0.6);
    p.setPen(QPen(Rgb(0x1a1040), h * 0.01, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(sub);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0xfff4d0));
    p.drawPath(sub);
  }
  // A ribbon line under it all.
  const qreal y = h * 0.85;
  // Fades from clear at a quarter of the width to full at the middle and clear again at three
  // quarters.
  QLinearGradient ribbon(w * 0.25, 0, w * 0.75, 0);
  ribbon.setColorAt(0, Rgb(0xffe08a, 0.0f));
  ribbon.setColorAt(0.5, Rgb(0xffe08a, 1.0f));
  ribbon.setColorAt(1, Rgb(0xffe08a, 0.0f));
  p.setPen(QPen(QBrush(ribbon), h * 0.006));
  p.drawLine(QPointF(w * 0.25, y), QPointF(w * 0.75, y));
  return image;
}

// A dark red background, downward speed lines, faint chevrons, a vignette and a border, then
// tilted red lettering and a subtitle.
QImage Fall(QSize size, bool japanese) {
  const qreal w = size.width(), h = size.height();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 0, h);
  bg.setColorAt(0, Rgb(0x3a070c));
  bg.setColorAt(0.6, Rgb(0x1c0307));
  bg.setColorAt(1, Rgb(0x070104));
  p.fillRect(image.rect(), bg);
  // Speed lines streaming downward.
  Random rnd(121);
  p.setPen(Qt::NoPen);
  // Each line is a narrow triangle, clear at its point and strongest at its wide lower end. Tops
  // may start above the image, so some lines enter from the top edge.
  for (int i = 0; i < 110; ++i) {
    const qreal x = rnd.Range(0, w), len = rnd.Range(0.15f, 0.6f) * h, top = rnd.Range(-0.3f, 1.0f) * h;
    const qreal wd = rnd.Range(1.0f, 4.0f);
    QLinearGradient g(0, top, 0, top + len);
    g.setColorAt(0, Rgb(0xff8a8a, 0.0f));
    g.setColorAt(1, Rgb(0xffd0d0, rnd.Range(0.12f, 0.4f)));
    p.setBrush(g);
    p.drawPolygon(QPolygonF({QPointF(x, top), QPointF(x + wd / 2, top + len), QPointF(x - wd / 2, top + len)}));
  }
  // Big faint chevrons pointing down.
  p.setBrush(Qt::NoBrush);
  // Three chevrons, each lower one stronger in alpha.
  for (int i = 0; i < 3; ++i) {
    const qreal y = h * (0.12 + 0.3 * i), d = h * 0.12;
    p.setPen(QPen(Rgb(0xff4a5a, 0.12f + 0.06f * i), h * 0.03, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(w * 0.5 - d * 2, y), QPointF(w * 0.5, y + d), QPointF(w * 0.5 + d * 2, y)}));
  }
  // Clear out to half the radius, darkening to alpha 0.7 at 0.65 × w; past that radius the
  // gradient's end colour carries on into the corners.
  QRadialGradient vignette(QPointF(w / 2, h / 2), w * 0.65);
  vignette.setColorAt(0.5, Rgb(0x000000, 0.0f));
  vignette.setColorAt(1, Rgb(0x000000, 0.7f));
  p.setPen(Qt::NoPen);
  p.fillRect(image.rect(), vignette);
  // Border.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Rgb(0xff5060, 0.9f), h * 0.008));
  p.drawRect(QRectF(w * 0.02, h * 0.035, w * 0.96, h * 0.93));

  const QFont font = japanese ? paint::Font(kJapanese, int(h * 0.3), QFont::Black)
                              : paint::Font(kLatinSans, int(h * 0.24), QFont::Black, true);
  const QString text = japanese ? QStringLiteral("落下！") : QStringLiteral("YOU FELL!");
  // The painter is moved and tilted so the text is built around the origin and appears at (w/2,
  // 0.45 × h), rotated 4° against the clock. restore() keeps the subtitle upright.
  p.save();
  p.translate(w / 2, h * 0.45);
  p.rotate(-4);
  const QPainterPath word = paint::TextPath(text, font, QPointF(0, 0), w * 0.8);
  Lettering red{Rgb(0xff2030, 0.9f), Rgb(0x3a0006), Rgb(0xff7080), {}, 30, h * 0.04, h * 0.012};
  red.fill = {{0.0, Rgb(0xffffff)}, {0.5, Rgb(0xffe0e0)}, {0.56, Rgb(0xffa0a8)}, {1.0, Rgb(0xe04050)}};
  DrawLettering(p, word, red);
  p.restore();
  const QString subText = japanese ? QStringLiteral("ステージをやり直します") : QStringLiteral("The stage starts again");
  const QFont subFont = japanese ? paint::Font(kJapanese, int(h * 0.065), QFont::Bold) : paint::Font(kLatinSans, int(h * 0.065), QFont::Bold);
  const QPainterPath sub = paint::TextPath(subText, subFont, QPointF(w / 2, h * 0.77), w * 0.7);
  p.setPen(QPen(Rgb(0x200004), h * 0.012, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(sub);
  p.setPen(Qt::NoPen);
  p.setBrush(Rgb(0xffe4e6));
  p.drawPath(sub);
  return image;
}

// Maps a world number to its painter; each painter fills an image of `size`.
QImage World(int world, QSize size) {
  switch (world) {
    case WORLD_BRICK_STREET: return BrickStreet(size);
    case WORLD_ICE_AND_SNOW: return IceAndSnow(size);
    case WORLD_SCRAP: return Scrap(size);
    case WORLD_ABANDONED_HOUSES: return AbandonedHouses(size);
    case WORLD_SKY: return SkyWorld(size);
    case WORLD_DARK_ZONE: return DarkZone(size);
    case WORLD_CRYSTAL_PALACE: return CrystalPalace(size);
    case WORLD_UNDERWATER: return Underwater(size);
    // Numbers outside the listed worlds give a null QImage.
    default: return QImage();
  }
}

}  // namespace artwork
