/*
 * Shared painting helpers: a seeded xorshift random source, hashed lattice value noise and its
 * fractal sum, colour mixing, and image operations. Blur turns a premultiplied image into float
 * channels, runs three separable running-sum box passes each way and writes back. Glow and Sparkle
 * paint onto a caller's QPainter; Glow paints the path into its own transparent image, blurs it,
 * and draws it back in device coordinates. TextPath and Font build centred, unhinted lettering
 * outlines.
 */
#include "content/pictures/paint_util.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace paint {

// Three shift-xor steps; a nonzero state never becomes zero, which the constructor's zero-seed
// replacement relies on.
uint32_t Random::NextU32() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

namespace {

// Hashes a lattice point and seed to a repeatable value; the low 24 bits are scaled so the result
// lies in [0, 1].
float Lattice(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFFu) * (1.0f / 16777215.0f);
}

// Quintic easing with zero first and second derivatives at 0 and 1, so cells join without visible
// creases.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// One horizontal then one vertical running-sum box pass of the given radius.
void BoxPass(std::vector<float>& v, int w, int h, int r, bool horizontal) {
  // Each call blurs in one direction only; a line is a row when horizontal and a column otherwise,
  // and step is the float distance between neighbours along it.
  const int len = horizontal ? w : h, lines = horizontal ? h : w;
  const size_t step = horizontal ? 4 : size_t(w) * 4;
  std::vector<float> line(size_t(len) * 4);
  const float inv = 1.0f / float(2 * r + 1);
  for (int l = 0; l < lines; ++l) {
    float* base = v.data() + (horizontal ? size_t(l) * w * 4 : size_t(l) * 4);
    // The line is copied first because results are written back into the same buffer while later
    // sums still need the unblurred values.
    for (int i = 0; i < len; ++i)
      for (int c = 0; c < 4; ++c) line[size_t(i) * 4 + c] = base[size_t(i) * step + c];
    float sum[4] = {0, 0, 0, 0};
    // Samples outside the image count as zero, so edges fade toward transparent rather than
    // repeating the border.
    auto at = [&](int i, int c) { return (i < 0 || i >= len) ? 0.0f : line[size_t(i) * 4 + c]; };
    for (int i = -r; i <= r; ++i)
      for (int c = 0; c < 4; ++c) sum[c] += at(i, c);
    // Sliding window: each output is the mean of 2r+1 samples, then the sum adds the sample
    // entering on the right and drops the one leaving on the left.
    for (int i = 0; i < len; ++i) {
      for (int c = 0; c < 4; ++c) {
        base[size_t(i) * step + c] = sum[c] * inv;
        sum[c] += at(i + r + 1, c) - at(i - r, c);
      }
    }
  }
}

}  // namespace

// Bilinear blend of the four surrounding lattice values with eased weights; since each corner lies
// in [0, 1], so does the result.
float ValueNoise(float x, float y, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  const float tx = Fade(x - fx), ty = Fade(y - fy);
  const float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
  const float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
  // First lerps the top and bottom edges by tx, then lerps between those two results by ty.
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Octave o uses seed + 101·o so octaves are uncorrelated; coordinates roughly double each octave
// while weights halve.
float Fbm(float x, float y, int octaves, uint32_t seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * ValueNoise(x, y, seed + uint32_t(o) * 101u);
    total += weight;
    // Each octave turned by about 37 degrees so the lattice does not show.
    const float nx = 0.8f * x - 0.6f * y, ny = 0.6f * x + 0.8f * y;
    x = nx * 2.03f + 17.1f;
    y = ny * 2.03f + 5.3f;
    weight *= 0.5f;
  }
  // Dividing by the summed weights keeps the result in [0, 1] for any octave count; zero octaves
  // divides zero by zero.
  return sum / total;
}

float Smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

QColor Mix(const QColor& a, const QColor& b, float t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Starting fully transparent lets later painting and blurring treat untouched pixels as empty.
QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void Blur(QImage& image, int radius) {
  if (radius < 1) return;
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = image.width(), h = image.height();
  std::vector<float> v(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      float* p = &v[(size_t(y) * w + x) * 4];
      p[0] = qRed(row[x]);
      p[1] = qGreen(row[x]);
      p[2] = qBlue(row[x]);
      p[3] = qAlpha(row[x]);
    }
  }
  // Three box passes of radius r spread about 3r pixels; halving keeps that reach near 1.5 times
  // radius. Example: radius 6 gives r = 3, a 7-wide box.
  const int r = std::max(1, radius / 2);
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(v, w, h, r, true);
    BoxPass(v, w, h, r, false);
  }
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const float* p = &v[(size_t(y) * w + x) * 4];
      // Channels are clamped to alpha so the written pixel stays a valid premultiplied value after
      // rounding.
      auto c = [](float f) { return std::clamp(int(std::lround(f)), 0, 255); };
      const int a = c(p[3]);
      row[x] = qRgba(std::min(c(p[0]), a), std::min(c(p[1]), a), std::min(c(p[2]), a), a);
    }
  }
}

void ForEachPixel(QImage& image, const std::function<void(int, int, float*)>& fn) {
  for (int y = 0; y < image.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      float rgb[3] = {qRed(row[x]) / 255.0f, qGreen(row[x]) / 255.0f, qBlue(row[x]) / 255.0f};
      fn(x, y, rgb);
      auto c = [](float f) { return std::clamp(int(std::lround(f * 255.0f)), 0, 255); };
      // qRgb writes alpha 255, so any transparency in the image is lost here.
      row[x] = qRgb(c(rgb[0]), c(rgb[1]), c(rgb[2]));
    }
  }
}

QFont Font(const QString& family, int pixelSize, QFont::Weight weight, bool italic) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  font.setItalic(italic);
  // Unhinted, antialiased outlines keep letter shapes the same at every size and scale.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QPainterPath TextPath(const QString& text, const QFont& font, QPointF centre, qreal maxWidth) {
  QPainterPath path;
  // Text is laid out at a baseline origin, so the bounding box rather than the origin is centred
  // below.
  path.addText(0, 0, font, text);
  const QRectF box = path.boundingRect();
  // Only shrinks, never enlarges. Example: a 1000-wide box with maxWidth 800 gives scale 0.8.
  const qreal scale = box.width() > maxWidth ? maxWidth / box.width() : 1.0;
  QTransform t;
  t.translate(centre.x(), centre.y());
  t.scale(scale, scale);
  t.translate(-box.center().x(), -box.center().y());
  return t.map(path);
}

void Glow(QPainter& p, const QPainterPath& path, const QColor& colour, int radius, qreal spread, bool fill) {
  // Only the part of the picture the glow can reach is painted and blurred.
  const int margin = int(std::ceil(spread)) + 2 * radius + 2;
  const QRect area = p.worldTransform()
                         .mapRect(path.boundingRect())
                         .toAlignedRect()
                         .adjusted(-margin, -margin, margin, margin)
                         .intersected(QRect(0, 0, p.device()->width(), p.device()->height()));
  if (area.isEmpty()) return;
  QImage glow = Blank(area.width(), area.height());
  {
    QPainter g(&glow);
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(-area.topLeft());
    // Composing the caller's transform after the offset draws the path where it lands on the
    // device, shifted into the small image.
    g.setTransform(p.worldTransform(), true);
    g.setPen(QPen(colour, spread * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(fill ? QBrush(colour) : QBrush(Qt::NoBrush));
    g.drawPath(path);
  }
  Blur(glow, radius);
  p.save();
  // The glow is already in device coordinates, so it is drawn with no transform at the area's
  // corner.
  p.resetTransform();
  p.drawImage(area.topLeft(), glow);
  p.restore();
}

void Sparkle(QPainter& p, QPointF centre, qreal size, const QColor& colour) {
  p.save();
  p.setPen(Qt::NoPen);
  // Soft core radius is 0.35 of size, fading from the colour to fully transparent at its edge.
  QRadialGradient core(centre, size * 0.35);
  QColor edge = colour;
  edge.setAlphaF(0);
  core.setColorAt(0, colour);
  core.setColorAt(1, edge);
  p.setBrush(core);
  p.drawEllipse(centre, size * 0.35, size * 0.35);
  p.setBrush(colour);
  for (int k = 0; k < 2; ++k) {
    QPainterPath ray;
    const qreal l = size, t = size * 0.09;
    // Each ray is a thin lens spanning 2·size, built from two quadratic curves bowing to either
    // side of the centre line.
    if (k == 0) {
      ray.moveTo(centre.x() - l, centre.y());
      ray.quadTo(centre.x(), centre.y() - t, centre.x() + l, centre.y());
      ray.quadTo(centre.x(), centre.y() + t, centre.x() - l, centre.y());
    } else {
      ray.moveTo(centre.x(), centre.y() - l);
      ray.quadTo(centre.x() + t, centre.y(), centre.x(), centre.y() + l);
      ray.quadTo(centre.x() - t, centre.y(), centre.x(), centre.y() - l);
    }
    p.drawPath(ray);
  }
  p.restore();
}

}  // namespace paint
