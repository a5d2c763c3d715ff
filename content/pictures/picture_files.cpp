/*
 * Names each game picture, its pixel size and how it is painted, and writes it to disk.
 * PictureFiles builds the fixed table once, with one backdrop entry per world; PaintPicture looks
 * up the size and dispatches by name to the artwork painters. WritePicture encodes names ending in
 * .png as PNG and everything else as HDR, reporting each failure through the error string.
 */
#include "content/pictures/picture_files.h"

#include "archive/file_io.h"
#include "content/pictures/artwork.h"
#include "formats/worlds.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The backdrop file name comes from the world's stem, so it matches the entry PaintPicture
// compares against.
std::string WorldPictureFile(int world) { return std::string("contexts_") + NamesOfWorld(world).stem + ".hdr"; }

const std::vector<PictureFile>& PictureFiles() {
  // Built on first use and then shared, so later lookups reuse one table.
  static const std::vector<PictureFile> files = [] {
    std::vector<PictureFile> v = {{"__star.png", 64, 64},          {"__logo.png", 1280, 720},
                                  {"__title.png", 1280, 540},      {"stageclear.hdr", 1280, 720},
                                  {"stagecleare.hdr", 1280, 720},  {"rakka.hdr", 1280, 720},
                                  {"rakkae.hdr", 1280, 720}};
    for (int w = 0; w < kWorldCount; ++w) v.push_back({WorldPictureFile(w), 1280, 720});
    return v;
  }();
  return files;
}

QImage PaintPicture(const std::string& name) {
  const auto& files = PictureFiles();
  const auto it = std::find_if(files.begin(), files.end(), [&](const PictureFile& f) { return f.name == name; });
  // An unknown name returns a null image, which WritePicture reports as an unknown picture.
  if (it == files.end()) return QImage();
  const QSize size(it->width, it->height);
  if (name == "__star.png") return artwork::Star(size.width());
  if (name == "__logo.png") return artwork::Logo(size);
  if (name == "__title.png") return artwork::Title(size);
  // The name without the trailing e selects japanese lettering; stagecleare.hdr paints the other
  // variant.
  if (name == "stageclear.hdr" || name == "stagecleare.hdr") return artwork::StageClear(size, name == "stageclear.hdr");
  if (name == "rakka.hdr" || name == "rakkae.hdr") return artwork::Fall(size, name == "rakka.hdr");
  for (int w = 0; w < kWorldCount; ++w)
    if (name == WorldPictureFile(w)) return artwork::World(w, size);
  return QImage();
}

QByteArray EncodePaintedPng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Converts to non-premultiplied ARGB32 before saving; if saving fails the array stays empty and
  // WritePicture reports it.
  image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
  return bytes;
}

Picture PictureForHdr(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Picture picture(rgb.width(), rgb.height());
  auto pixel = picture.pixels.begin();
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      const float c[3] = {qRed(row[x]) / 255.0f, qGreen(row[x]) / 255.0f, qBlue(row[x]) / 255.0f};
      // RGBE keeps 8 mantissa bits under the brightest channel's exponent and the writer cuts
      // them off; half a step more makes that a rounding.
      int e = 0;
      std::frexp(std::max({c[0], c[1], c[2]}), &e);
      // Example: a brightest channel of 1.0 gives e = 1 and half = 2^-8, about 0.0039.
      const float half = std::ldexp(0.5f, e - 8);
      // Zero channels stay zero so black stays exact.
      auto lifted = [half](float v) { return v > 0 ? v + half : 0.0f; };
      *pixel++ = {lifted(c[0]), lifted(c[1]), lifted(c[2])};
    }
  }
  return picture;
}

bool WritePicture(const std::string& name, const std::string& path, std::string& error) {
  const QImage image = PaintPicture(name);
  if (image.isNull()) {
    error = "unknown picture " + name;
    return false;
  }
  std::vector<uint8_t> bytes;
  if (EndsWith(name, ".png")) {
    const QByteArray png = EncodePaintedPng(image);
    bytes.assign(png.begin(), png.end());
  } else {
    // Every name not ending in .png, including the backdrops, goes through the HDR encoder.
    bytes = EncodeHdr(PictureForHdr(image));
  }
  if (bytes.empty()) {
    error = "could not encode " + name;
    return false;
  }
  if (!WriteFileAtomic(path, bytes.data(), bytes.size(), "picture")) {
    error = "could not write " + path;
    return false;
  }
  return true;
}
