#pragma once
// Small painting helpers for the picture and manual generators: a repeatable random source,
// value noise, blur and glow, and outlined lettering.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <functional>

class QPainter;

namespace paint {

// Repeatable random numbers (xorshift32); the same seed gives the same pictures everywhere.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t NextU32();
  float Unit() { return (NextU32() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint32_t state_;
};

// Smooth value noise in [0, 1] and its fractal sum (octaves halve in size and weight).
float ValueNoise(float x, float y, uint32_t seed);
float Fbm(float x, float y, int octaves, uint32_t seed);

float Smoothstep(float edge0, float edge1, float x);
QColor Mix(const QColor& a, const QColor& b, float t);

// Transparent ARGB32 premultiplied image of the given size.
QImage Blank(int width, int height);

// Three box passes in each direction on a premultiplied image: close to a Gaussian of the radius.
void Blur(QImage& image, int radius);

// Runs fn(x, y, rgb) for every pixel of an opaque ARGB32 image; rgb holds the pixel as floats
// 0..1 and is written back.
void ForEachPixel(QImage& image, const std::function<void(int, int, float*)>& fn);

// A font of an installed family at a pixel size and weight.
QFont Font(const QString& family, int pixelSize, QFont::Weight weight, bool italic = false);

// The outline of a text line centred on `centre`, scaled down to at most maxWidth wide.
QPainterPath TextPath(const QString& text, const QFont& font, QPointF centre, qreal maxWidth);

// Soft glow: the path (filled, or only its line) in `colour`, widened by `spread`, blurred by
// `radius`, drawn under what follows.
void Glow(QPainter& p, const QPainterPath& path, const QColor& colour, int radius, qreal spread, bool fill = true);

// A four-pointed sparkle with a soft core.
void Sparkle(QPainter& p, QPointF centre, qreal size, const QColor& colour);

}  // namespace paint
