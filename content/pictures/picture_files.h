#pragma once
// The picture files of the archive: their names (as the picture loader opens them), sizes and
// encoding. "__" names are PNG with straight alpha; the others Radiance HDR holding the colours
// as the 8-bit back buffer shows them (0..1, no gamma), with no alpha, written by the models'
// Radiance encoder (EncodeHdr).
#include <QByteArray>
#include <QImage>

#include <string>
#include <vector>

#include "content/models/picture.h"

struct PictureFile {
  std::string name;
  int width = 0, height = 0;
};

const std::vector<PictureFile>& PictureFiles();

// The backdrop file of a world (World), e.g. "contexts_brick.hdr" for Brick Street.
std::string WorldPictureFile(int world);

// The painted picture of a listed name; a null image for any other name.
QImage PaintPicture(const std::string& name);

// PNG of a painted picture with straight alpha, by Qt's writer (the models' EncodePng rounds float
// colours to 8-bit RGB and has no alpha).
QByteArray EncodePaintedPng(const QImage& image);
// The image's colours as EncodeHdr takes them, lifted so that the 8-bit values come back.
Picture PictureForHdr(const QImage& image);

// Paints `name` and writes it to `path` atomically; false with a message in `error`.
bool WritePicture(const std::string& name, const std::string& path, std::string& error);
