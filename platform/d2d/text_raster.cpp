/*
 * Rasterises text with Qt. EnsureTextRasterizer makes the GUI application object that fonts need.
 * RasterizeTextRun builds a QFont from a TextRunFont, lays the text out in lines of the wrap
 * width, paints it into an 8-bit alpha image sized to the ink and copies that out row by row.
 * FontCoversText checks, character by character, whether any listed family has a glyph. Each of
 * the three entry points holds an UpperVectorRegistersCleared for its whole body.
 */
#include "platform/d2d/text_raster.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

#include <cmath>
#include <cstdlib>

#include "platform/d2d/text_rules.h"
#include "platform/sys/cpu_check.h"

namespace {

QFont MakeFont(const TextRunFont& spec) {
  QFont font;
  QStringList families;
  for (const std::string& f : spec.families) families << QString::fromStdString(f);
  font.setFamilies(families);
  // Rounds to whole pixels, with at least 1: 23.6 gives 24 and 0.3 gives 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.pixelSize))));
  font.setWeight(static_cast<QFont::Weight>(spec.weight));
  font.setStyle(QFont::StyleNormal);
  font.setStretch(QFont::Unstretched);
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace

TextRunFont TextRunFontForFace(const std::string& face, float pixelSize, int weight) {
  TextRunFont font;
  font.families = FontFamiliesForFace(face);
  font.pixelSize = pixelSize;
  font.weight = weight;
  return font;
}

void EnsureTextRasterizer() {
  // Any existing application object, made here or elsewhere, is reused, so only the first call
  // creates one.
  if (QCoreApplication::instance() != nullptr) return;
  // The offscreen platform is chosen only when no platform is set and no X11 or Wayland display is
  // named; the 0 passed to setenv keeps any value already set.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // These are static because Qt's application object keeps references to argc and argv for its
  // whole lifetime.
  static int argc = 1;
  static char name[] = "marrowvale3";
  static char* argv[] = {name, nullptr};
  const UpperVectorRegistersCleared cleared;  // Qt's start leaves them in use
  // Created once and never deleted, so it lives until the process ends.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

TextRunImage RasterizeTextRun(const std::string& utf8, const TextRunFont& spec, float wrapWidth) {
  const UpperVectorRegistersCleared cleared;  // as Qt's first layout leaves them
  TextRunImage out;
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // Text made only of whitespace gives the default image: width 0 and empty coverage.
  if (text.trimmed().isEmpty()) return out;

  QTextLayout layout(text, MakeFont(spec));
  // The paragraph takes the direction of its first strong character, so Arabic and Urdu lines
  // read right to left (their closing stop on the left); every line starts at the box's left.
  QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
  option.setTextDirection(Qt::LayoutDirectionAuto);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  qreal y = 0;
  // Each line gets the full wrap width and is placed directly below the previous one, so y ends at
  // the total height.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(wrapWidth);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();

  // Ink bounds: the lines' natural extent and every glyph's box (some scripts reach far above
  // the ascent or below the descent).
  QRectF bounds;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    bounds |= QRectF(line.x(), line.y(), line.naturalTextWidth(), line.height());
  }
  // Glyph boxes can reach past the line rectangles, so the bounds join both.
  for (const QGlyphRun& run : layout.glyphRuns()) bounds |= run.boundingRect();
  if (bounds.isEmpty()) return out;
  // Floor and ceil to whole pixels, then add one pixel of margin: a left of 0.3 and a right of
  // 99.2 give -1 and 101, so the image is 102 wide.
  const int left = static_cast<int>(std::floor(bounds.left())) - 1;
  const int top = static_cast<int>(std::floor(bounds.top())) - 1;
  const int right = static_cast<int>(std::ceil(bounds.right())) + 1;
  const int bottom = static_cast<int>(std::ceil(bounds.bottom())) + 1;

  QImage image(right - left, bottom - top, QImage::Format_Alpha8);
  image.fill(0);
  {
    // The painter is scoped so that painting ends before the image is read.
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(QColor(255, 255, 255, 255));
    // Shifts the layout so that its point (left, top) lands on pixel (0, 0).
    layout.draw(&painter, QPointF(-left, -top));
  }
  out.width = image.width();
  out.height = image.height();
  out.left = left;
  out.top = top;
  out.coverage.resize(size_t(out.width) * out.height);
  // Copies row by row because QImage rows are padded to 32-bit boundaries, while coverage packs
  // exactly width bytes per row.
  for (int row = 0; row < out.height; ++row) {
    const uchar* src = image.constScanLine(row);
    std::copy(src, src + out.width, out.coverage.begin() + size_t(row) * out.width);
  }
  return out;
}

bool FontCoversText(const TextRunFont& spec, const std::string& utf8) {
  const UpperVectorRegistersCleared cleared;
  std::vector<QRawFont> fonts;
  for (const std::string& family : spec.families) {
    // Each family is loaded at a fixed 24 pixels, since only whether a glyph exists matters here.
    QFont f(QString::fromStdString(family));
    f.setPixelSize(24);
    QRawFont raw = QRawFont::fromFont(f);
    // Qt substitutes another family when the one asked for is missing; the name check keeps only
    // families that match the request.
    if (raw.isValid() && raw.familyName() == QString::fromStdString(family)) fonts.push_back(raw);
  }
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  for (char32_t c : text.toUcs4()) {
    // Spaces and invisible format characters need no glyph, so empty or blank text returns true.
    if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format) continue;
    bool found = false;
    // A character counts as covered when any kept family has it; if no family was kept, the first
    // visible character fails.
    for (const QRawFont& raw : fonts) found = found || raw.supportsCharacter(c);
    if (!found) return false;
  }
  return true;
}
