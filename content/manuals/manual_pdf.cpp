/*
 * Renders the manual texts into an A4 PDF held in memory, and loads the pictures it shows.
 * RenderManual first checks every part's keys. It then opens one PDF writer and painter and, for
 * each part, builds a PartLayout that draws three pages in a fixed order, with each drawing step
 * advancing the layout's pen height `y_`. After each page the layout's overrun is checked, so a
 * text too long for its page fails the whole render. Once the writer is closed, the creation stamp
 * is overwritten so that repeated builds give identical bytes.
 */
#include "content/manuals/manual_pdf.h"

#include "archive/file_io.h"
#include "content/manuals/cell_icons.h"
#include "content/pictures/paint_util.h"
#include "content/pictures/picture_files.h"
#include "formats/stage_file.h"  // kWorldCount
#include "platform/texio/image.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// Page geometry in points (the writer works at 72 dots per inch).
constexpr qreal kPageWidth = 595.28, kPageHeight = 841.89;
// kBottomLimit (841.89 - 46 = 795.89) is where content must stop; the footer rule lies below it,
// 34 pt above the page bottom.
constexpr qreal kLeft = 40, kTop = 34, kBottomLimit = kPageHeight - 46;
// With 40 pt margins on each side, the text width is 595.28 - 80 = 515.28 pt.
constexpr qreal kWidth = kPageWidth - 2 * kLeft;
// Height of the dark header band on page 1; the controls page starts its content 10 pt below it.
constexpr qreal kBandHeight = 186;

// Colours for body text, headings, the accent of rules and footer, and muted notes and frames.
const QColor kInk(0x20, 0x24, 0x2c), kHeading(0x1b, 0x3a, 0x6b), kAccent(0xe0, 0x9a, 0x20), kMuted(0x6a, 0x70, 0x7c);

// The cells in the order page 2 draws them, two per row; each name is both a text key and the key
// DrawCellIcon draws.
const char* const kCellKeys[] = {"cell.floor", "cell.goal",     "cell.baggage",  "cell.wall",    "cell.ice",
                                 "cell.belt",  "cell.reversal", "cell.hole",     "cell.oneway",  "cell.cracked",
                                 "cell.crumbling", "cell.spring", "cell.magnet", "cell.passable", "cell.arrow",
                                 "cell.warp",  "cell.nofloor"};

// Converts a UTF-8 std::string to QString using its stored length.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Lays out one part (language) page by page; `y` is the pen's height on the current page.
class PartLayout {
 public:
  // Keeps references to the painter, text and pictures, so all three must outlive the layout;
  // Prepare must succeed before any page is drawn, since it sets direction, size and spacing.
  PartLayout(QPainter& p, const ManualText& text, const ManualPictures& pictures)
      : p_(p), t_(text), pictures_(pictures) {}

  bool Prepare(std::string& error) {
    const std::string& dir = t_.Get("direction");
    if (dir != "ltr" && dir != "rtl") return Fail(error, "direction must be ltr or rtl");
    rtl_ = dir == "rtl";
    // atof gives 0 for text that is not a number, and the negated range test also rejects NaN, so
    // such a size fails below.
    size_ = std::atof(t_.Get("size").c_str());
    if (!(size_ >= 6 && size_ <= 16)) return Fail(error, "size must be 6 to 16 points");
    family_ = Q(t_.Get("font"));
    // Line spacing is optional and stays 100 when absent; an unparsable value reads as 0 and fails
    // the range check.
    if (!t_.Get("linespacing").empty()) {
      lineSpacing_ = std::atoi(t_.Get("linespacing").c_str());
      if (lineSpacing_ < 100 || lineSpacing_ > 250) return Fail(error, "linespacing must be 100 to 250");
    }
    return true;
  }

  // Page 1: the header band, the introduction, the controls and the screen.
  void ControlsPage(const QString& contents) {
    // The band is drawn at the page top whatever y_ holds; the pen is then set below it, at 196
    // pt.
    Band();
    y_ = kBandHeight + 10;
    // Only a manual of several parts passes a non-empty contents line.
    if (!contents.isEmpty()) {
      Paragraph(contents, 0.85, kMuted, 6);
    }
    Paragraph(Q(t_.Get("intro")), 1.0, kInk, 10);
    Heading("controls");
    SubHeading("mouse", DrawMouseIcon);
    for (const char* key : {"mouse.left", "mouse.right", "mouse.wheel", "mouse.middle", "mouse.esc"}) Row(key);
    SubHeading("pad", DrawPadIcon);
    for (const char* key : {"pad.left", "pad.right", "pad.zoom", "pad.start", "pad.menu"}) Row(key);
    y_ += 2;
    Paragraph(Q(t_.Get("menus")), 1.0, kInk, 10);
    Heading("screen");
    Paragraph(Q(t_.Get("screen.text")), 1.0, kInk, 0);
  }

  // Page 2: every cell with its drawing.
  void CellsPage() {
    // Each page method resets the pen to the top margin, because y_ still holds where the previous
    // page ended.
    y_ = kTop;
    Heading("cells");
    Paragraph(Q(t_.Get("cells.intro")), 1.0, kInk, 10);
    // Each column is (515.28 - 16) / 2 = 249.64 pt wide, and the text starts 8 pt past the 34 pt
    // icon.
    const qreal gap = 16, colWidth = (kWidth - gap) / 2, icon = 34;
    const int count = int(std::size(kCellKeys));
    // With 17 keys this draws 9 rows; the last row holds only the final cell, because the inner
    // loop stops at count.
    for (int i = 0; i < count; i += 2) {
      qreal rowHeight = icon;
      for (int c = 0; c < 2 && i + c < count; ++c) {
        const qreal colLeft = kLeft + c * (colWidth + gap);
        const QRectF col = Mirror(QRectF(colLeft, y_, colWidth, 0));
        const QRectF iconBox = Mirror(QRectF(colLeft, y_, icon, icon));
        // A key without a drawing returns false and leaves the icon box empty, but its text is
        // still drawn.
        DrawCellIcon(p_, iconBox, kCellKeys[i + c]);
        const ManualEntry e = SplitEntry(t_.Get(kCellKeys[i + c]));
        // For right-to-left, the mirrored column's left edge starts the text, which leaves the
        // icon on the right.
        const QRectF textArea = rtl_ ? QRectF(col.left(), y_, colWidth - icon - 8, 0)
                                     : QRectF(col.left() + icon + 8, y_, colWidth - icon - 8, 0);
        qreal h = Text(textArea, Q(e.label), Font(1.0, true), kHeading);
        h += Text(textArea.translated(0, h), Q(e.text), Font(0.92), kInk);
        // A row is as tall as its taller column, and never shorter than the icon.
        rowHeight = std::max(rowHeight, h);
      }
      y_ += rowHeight + 9;
    }
  }

  // Page 3: the pause menu, the worlds and the tools.
  void WorldsPage() {
    y_ = kTop;
    Heading("pause");
    Paragraph(Q(t_.Get("pause.intro")), 1.0, kInk, 6);
    for (const char* key : {"pause.back", "pause.giveup", "pause.retry", "pause.end"}) Row(key);
    y_ += 8;
    Heading("worlds");
    Paragraph(Q(t_.Get("worlds.intro")), 1.0, kInk, 8);
    constexpr int kColumns = 4;  // the worlds in rows of four
    // Four thumbnails share 515.28 pt with three 10 pt gaps, so each is 121.32 pt wide and 68.24
    // pt high at 16:9.
    const qreal gap = 10, thumbWidth = (kWidth - (kColumns - 1) * gap) / kColumns, thumbHeight = thumbWidth * 9 / 16;
    // The row count is kWorldCount / 4, by integer division.
    for (int row = 0; row < kWorldCount / kColumns; ++row) {
      qreal rowHeight = 0;
      for (int c = 0; c < kColumns; ++c) {
        const int world = row * kColumns + c;
        const QRectF thumb = Mirror(QRectF(kLeft + c * (thumbWidth + gap), y_, thumbWidth, thumbHeight));
        // A world without a loaded picture still gets its frame and its texts.
        if (world < int(pictures_.worlds.size())) p_.drawImage(thumb, pictures_.worlds[size_t(world)]);
        p_.setPen(QPen(kMuted, 0.5));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(thumb);
        const ManualEntry e = SplitEntry(t_.Get("world." + std::to_string(world)));
        // The caption starts 3 pt under the mirrored thumbnail's left edge, so it follows the
        // picture in both reading directions.
        const QRectF area(thumb.left(), y_ + thumbHeight + 3, thumbWidth, 0);
        qreal h = Text(area, Q(e.label), Font(0.95, true), kHeading);
        h += Text(area.translated(0, h), Q(e.text), Font(0.85), kInk);
        rowHeight = std::max(rowHeight, thumbHeight + 3 + h);
      }
      y_ += rowHeight + 10;
    }
    Heading("tools");
    for (const char* key : {"tools.editor", "tools.settings"}) Row(key);
  }

  // `page` counts across all parts, so the first footer of the second part reads 4.
  void Footer(int page) {
    p_.setPen(QPen(kAccent, 0.8));
    p_.drawLine(QPointF(kLeft, kPageHeight - 34), QPointF(kLeft + kWidth, kPageHeight - 34));
    const QFont font = paint::Font("Noto Sans", 8, QFont::Normal);
    p_.setFont(font);
    p_.setPen(kMuted);
    p_.drawText(QRectF(kLeft, kPageHeight - 30, kWidth, 14), Qt::AlignCenter,
                QStringLiteral("Marrowvale3  ·  %1").arg(page));
  }

  // How far the page's content runs below its limit; 0 when it fits.
  qreal Overrun() const { return std::max<qreal>(0, y_ - kBottomLimit); }

 private:
  static bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
  }

  // The point size scales the part's base size: with size 10, a heading at 1.55 is 15.5 pt.
  QFont Font(qreal scale, bool bold = false) const {
    QFont font(family_);
    font.setPointSizeF(size_ * scale);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
  }

  // The height is zero because Text uses only the top-left corner and the width, and returns the
  // height it needs.
  QRectF Area(qreal left, qreal width) const { return QRectF(left, y_, width, 0); }

  // A paragraph over the whole width, then `after` points of space.
  void Paragraph(const QString& text, qreal scale, const QColor& colour, qreal after) {
    y_ += Text(Area(kLeft, kWidth), text, Font(scale), colour) + after;
  }

  // A box given for left-to-right reading, turned over for right-to-left.
  QRectF Mirror(const QRectF& r) const {
    // Reflects the box across the page's vertical centre line: a 22 pt box at left 40 (right 62)
    // moves to left 595.28 - 62 = 533.28, ending at the right margin.
    return rtl_ ? QRectF(kPageWidth - r.right(), r.top(), r.width(), r.height()) : r;
  }

  // Draws wrapped text at the top of `area` and returns its height; aligned to the reading
  // direction's start unless `align` says otherwise.
  qreal Text(const QRectF& area, const QString& text, const QFont& font, const QColor& colour,
             Qt::Alignment align = {}) {
    // A fresh document is built for each call; the paint device makes its font metrics those of
    // the PDF writer, and the zero margin makes the returned height the text's own.
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(p_.device());
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    QTextOption option;
    option.setTextDirection(rtl_ ? Qt::RightToLeft : Qt::LeftToRight);
    // AlignAbsolute keeps AlignRight on the right side whatever the text direction.
    option.setAlignment(align ? align : rtl_ ? (Qt::AlignRight | Qt::AlignAbsolute) : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    doc.setPlainText(text);
    // Proportional height is in percent, so a value of 150 spaces lines at one and a half times
    // the font's line height.
    if (lineSpacing_ != 100) {
      QTextCursor all(&doc);
      all.select(QTextCursor::Document);
      QTextBlockFormat spacing;
      spacing.setLineHeight(lineSpacing_, QTextBlockFormat::ProportionalHeight);
      all.mergeBlockFormat(spacing);
    }
    doc.setTextWidth(area.width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, colour);
    // save/restore keeps the translation from leaking into later drawing.
    p_.save();
    p_.translate(area.topLeft());
    doc.documentLayout()->draw(&p_, context);
    p_.restore();
    // This is the height after wrapping to the area's width; callers add it to y_ themselves.
    return doc.size().height();
  }

  void Heading(const char* key) {
    const qreal h = Text(Area(kLeft, kWidth), Q(t_.Get(key)), Font(1.55, true), kHeading);
    // The rule sits 1 pt below the heading text, and the next content starts 7 pt below the rule.
    y_ += h + 1;
    // A full-width box mirrors onto itself, so for right-to-left it is the swapped colour stops,
    // not the box, that put the opaque end on the right.
    QLinearGradient rule(Mirror(QRectF(kLeft, 0, kWidth, 1)).topLeft(), Mirror(QRectF(kLeft, 0, kWidth, 1)).topRight());
    rule.setColorAt(rtl_ ? 1 : 0, kAccent);
    rule.setColorAt(rtl_ ? 0 : 1, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 0));
    p_.setPen(QPen(QBrush(rule), 1.6));
    p_.drawLine(QPointF(kLeft, y_), QPointF(kLeft + kWidth, y_));
    y_ += 7;
  }

  void SubHeading(const char* key, void (*icon)(QPainter&, const QRectF&)) {
    const qreal iconSize = 22;
    // The icon box is 22 pt; the text starts 2 pt lower and 6 pt past the icon, and the pen
    // advances by the taller of the two plus 4 pt.
    icon(p_, Mirror(QRectF(kLeft, y_, iconSize, iconSize)));
    const QRectF area = Mirror(QRectF(kLeft + iconSize + 6, y_ + 2, kWidth - iconSize - 6, 0));
    const qreal h = Text(area, Q(t_.Get(key)), Font(1.2, true), kHeading);
    y_ += std::max(iconSize, h + 2) + 4;
  }

  // A name in the left column (right for right-to-left) and its explanation beside it.
  void Row(const char* key) {
    const ManualEntry e = SplitEntry(t_.Get(key));
    // The label column takes 34% of the width (about 175.2 pt), and the explanation takes the rest
    // after a 10 pt gap.
    const qreal labelWidth = kWidth * 0.34, gap = 10;
    const QRectF label = Mirror(QRectF(kLeft, y_, labelWidth, 0));
    const QRectF text = Mirror(QRectF(kLeft + labelWidth + gap, y_, kWidth - labelWidth - gap, 0));
    // Both texts are drawn, and the row advances by the taller of the two.
    const qreal h = std::max(Text(label, Q(e.label), Font(0.95, true), kHeading), Text(text, Q(e.text), Font(0.95), kInk));
    y_ += h + 4;
  }

  void Band() {
    QLinearGradient g(0, 0, 0, kBandHeight);
    g.setColorAt(0, QColor(0x08, 0x10, 0x2c));
    g.setColorAt(1, QColor(0x1d, 0x34, 0x70));
    p_.fillRect(QRectF(0, 0, kPageWidth, kBandHeight), g);
    // The fixed seed draws the same 90 dots on every run and in every part.
    paint::Random rnd(7);
    p_.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
      p_.setBrush(QColor(255, 255, 255, int(rnd.Range(60, 220))));
      const qreal r = rnd.Range(0.4f, 1.4f);
      p_.drawEllipse(QPointF(rnd.Range(0, float(kPageWidth)), rnd.Range(0, float(kBandHeight))), r, r);
    }
    if (!pictures_.title.isNull()) {
      // The title is 420 pt wide, centred and hung from the page top, with its height kept in the
      // image's proportions.
      const qreal w = 420, h = w * pictures_.title.height() / pictures_.title.width();
      p_.drawImage(QRectF((kPageWidth - w) / 2, 0, w, h), pictures_.title);
    }
    // The subtitle is drawn at 146 pt, inside the 186 pt band, whatever y_ holds.
    Text(QRectF(kLeft, 146, kWidth, 0), Q(t_.Get("subtitle")), Font(1.5, true), Qt::white, Qt::AlignHCenter);
  }

  QPainter& p_;
  const ManualText& t_;
  const ManualPictures& pictures_;
  bool rtl_ = false;
  qreal size_ = 10;
  // Stays 100 when the text gives no linespacing, which Text treats as no change.
  int lineSpacing_ = 100;
  QString family_;
  // The pen height in points from the page top; each drawing step adds its height, and Overrun
  // compares the result with the bottom limit.
  qreal y_ = 0;
};

// Qt stamps the PDF with the time it was made; a fixed stamp keeps the build repeatable.
void FixCreationDate(QByteArray& pdf) {
  const QByteArray tag("/CreationDate (D:");
  const qsizetype at = pdf.indexOf(tag);
  // A file without the tag is left untouched.
  if (at < 0) return;
  const QByteArray stamp("20250101000000");
  // Overwrites digit by digit in place, stopping at the first non-digit, the end of the stamp or
  // the end of the buffer, so the file's length and byte offsets stay unchanged.
  for (qsizetype i = 0; i < stamp.size() && at + tag.size() + i < pdf.size(); ++i) {
    char& c = pdf[at + tag.size() + i];
    if (c < '0' || c > '9') break;
    c = stamp[i];
  }
}

}  // namespace

bool LoadManualPictures(const std::string& folder, ManualPictures& out, std::string& error) {
  // Adds a trailing slash unless the folder is empty or already ends in one.
  const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  // A missing or unreadable file gives a null image, and converting a null image stays null, so
  // the check below catches it.
  out.title = QImage(Q(dir + "__title.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (out.title.isNull()) {
    error = "cannot read " + dir + "__title.png";
    return false;
  }
  out.worlds.clear();
  for (int w = 0; w < kWorldCount; ++w) {
    const std::string path = dir + WorldPictureFile(w);
    std::vector<uint8_t> bytes;
    Image picture;
    std::string why;
    if (!ReadWholeFile(path, bytes) || !DecodePicture(bytes.data(), bytes.size(), PictureReader::Radiance, picture, why)) {
      error = "cannot read " + path + ": " + why;
      return false;
    }
    // The decoded pixels are read as four floats each, of which the first three become RGB.
    const int width = static_cast<int>(picture.width), height = static_cast<int>(picture.height);
    const auto* f = reinterpret_cast<const float*>(picture.pixels.data());
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; ++x) {
        const float* px = f + (size_t(y) * width + x) * 4;
        // Scales to 0..255 and clamps: 0.5 gives lround(127.5) = 128, 1.2 gives 306 and then 255,
        // and negative values give 0.
        auto c = [](float v) { return std::clamp(int(std::lround(v * 255.0f)), 0, 255); };
        row[x] = qRgb(c(px[0]), c(px[1]), c(px[2]));
      }
    }
    // 400×225 is 16:9, the proportion the worlds page draws its thumbnails in.
    out.worlds.push_back(image.scaled(400, 225, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  return true;
}

QByteArray RenderManual(const std::vector<ManualText>& parts, const ManualPictures& pictures, std::string& error) {
  // Every part is checked before any page is drawn, so an incomplete part fails without producing
  // a partial PDF.
  for (const ManualText& part : parts) {
    std::string list;
    for (const std::string& k : MissingKeys(part)) list += " " + k;
    if (!list.empty()) {
      error = part.source + ": missing or incomplete:" + list;
      return {};
    }
    // `list` is still empty here, because a non-empty list has already returned above.
    for (const std::string& k : UnknownKeys(part)) list += " " + k;
    if (!list.empty()) {
      error = part.source + ": unknown keys:" + list;
      return {};
    }
  }
  // A manual of several languages names each part and its first page on the first page.
  QString contents;
  // Part i starts on page i * 3 + 1: with two parts, the second begins on page 4.
  if (parts.size() > 1)
    for (size_t i = 0; i < parts.size(); ++i)
      contents += (i ? QStringLiteral("   ·   ") : QString()) + Q(parts[i].Get("part")) + QStringLiteral(" — ") +
                  Q(parts[i].Get("pageword")) + QStringLiteral(" %1").arg(int(i) * kManualPagesPerPart + 1);

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch and zero margins, one painter unit is one point from the paper's edge,
    // which matches the page constants.
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Marrowvale3 — ") + Q(parts.front().Get("subtitle")));
    writer.setCreator(QStringLiteral("Marrowvale3"));
    QPainter p(&writer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    int page = 0;
    for (const ManualText& part : parts) {
      // Each part gets a fresh layout with its own direction, font and size.
      PartLayout layout(p, part, pictures);
      if (!layout.Prepare(error)) {
        error = part.source + ": " + error;
        return {};
      }
      for (int n = 0; n < kManualPagesPerPart; ++n) {
        // newPage is called only between pages, because the writer already starts on one.
        if (page > 0) writer.newPage();
        ++page;
        if (n == 0) layout.ControlsPage(contents);
        if (n == 1) layout.CellsPage();
        if (n == 2) layout.WorldsPage();
        // The footer is drawn before the check; it lies below the limit and does not move y_.
        layout.Footer(page);
        if (layout.Overrun() > 0) {
          // The message names the page within its part and rounds the overrun up, so 3.2 pt is
          // reported as 4.
          error = part.source + ": page " + std::to_string(n + 1) + " runs " +
                  std::to_string(int(std::ceil(layout.Overrun()))) + " pt past its end";
          return {};
        }
      }
    }
  }
  FixCreationDate(bytes);
  return bytes;
}
