// The pictures in the built archive, as the game's picture loader will open them, and the encoders.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "archive/file_io.h"
#include "archive/libarc.h"
#include "content/pictures/picture_files.h"
#include "platform/texio/image.h"
#include "tests/support/run_program.h"

namespace {

// Names the game asks for, the size each is painted at and whether it is drawn over other things
// (with alpha) or fills its rectangle.
struct Expected {
  const char* requested;
  int width, height;
  bool sprite;
};
const Expected kPictures[] = {
    {"__star.png", 64, 64, true},
    {"__logo.png", 1280, 720, true},               // half the screen each way: 16:9
    {"__title.png", 1280, 540, true},              // W/2 x 3H/8 of a 16:9 screen: 64:27
    {"stageclear.png", 1280, 720, false},          // half the screen each way
    {"stagecleare.png", 1280, 720, false},
    {"rakka.png", 1280, 720, false},
    {"rakkae.png", 1280, 720, false},
    {"contexts_brick.png", 1280, 720, false},      // screen-sized backdrops
    {"contexts_yuki.png", 1280, 720, false},
    {"contexts_scrap.png", 1280, 720, false},
    {"contexts_hai.png", 1280, 720, false},
    {"contexts_ten.png", 1280, 720, false},
    {"contexts_space.png", 1280, 720, false},
    {"contexts_crystal.png", 1280, 720, false},
    {"contexts_sea.png", 1280, 720, false},
};

std::vector<uint8_t> FromArchive(const std::string& name) {
  libarc::SetArchiveLocation(BuiltBinFolder() + "data/", kArchiveName);
  libarc arc;
  const std::string file = arc.Extract(name);
  std::vector<uint8_t> bytes;
  if (arc.extracted()) ReadWholeFile(libarc::PathOf(file), bytes);
  arc.Release();
  return bytes;
}

// The picture as the game's loader makes it for the 8-bit back buffer: renamed, read with the
// reader its name picks, converted and premultiplied.
Image LoadLikeTheGame(const std::string& requested) {
  const std::string entry = MapImageNameForHdr(requested);
  const std::vector<uint8_t> bytes = FromArchive(entry);
  Image image;
  std::string error;
  EXPECT_FALSE(bytes.empty()) << entry << " is not in the archive";
  EXPECT_TRUE(DecodePicture(bytes.data(), bytes.size(), ChoosePictureReader(entry), image, error)) << entry << ": " << error;
  EXPECT_TRUE(ConvertImage(image, DXGI_FORMAT_R8G8B8A8_UNORM));
  EXPECT_TRUE(PremultiplyAlpha(image));
  return image;
}

const uint8_t* At(const Image& im, uint32_t x, uint32_t y) { return &im.pixels[(size_t(y) * im.width + x) * 4]; }

TEST(GamePictures, TheGameLoadsEachAtItsSize) {
  for (const Expected& e : kPictures) {
    SCOPED_TRACE(e.requested);
    const Image image = LoadLikeTheGame(e.requested);
    ASSERT_EQ(image.width, uint32_t(e.width));
    ASSERT_EQ(image.height, uint32_t(e.height));
    int lo = 255, hi = 0, edgeAlpha = 0, opaque = 0;
    double sum = 0, sq = 0;
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x) {
        const uint8_t* p = At(image, x, y);
        const bool edge = x == 0 || y == 0 || x + 1 == image.width || y + 1 == image.height;
        if (edge) edgeAlpha = std::max(edgeAlpha, int(p[3]));
        opaque += p[3] == 255;
        lo = std::min<int>(lo, p[3]);
        hi = std::max<int>(hi, p[3]);
        for (int c = 0; c < 3; ++c) {
          sum += p[c];
          sq += double(p[c]) * p[c];
        }
      }
    if (e.sprite) {
      EXPECT_EQ(edgeAlpha, 0) << "the sprite's rectangle would show over the stars";
      EXPECT_GT(opaque, 0);
    } else {
      EXPECT_EQ(lo, 255) << "a full-frame picture is opaque";
      const double n = 3.0 * image.width * image.height, mean = sum / n;
      EXPECT_GT(std::sqrt(sq / n - mean * mean), 8.0) << "a nearly flat picture";
    }
  }
}

TEST(GamePictures, TheStarsHaloStaysBrightAfterTheLoaderPremultiplies) {
  // A file stored premultiplied would be premultiplied twice and draw a dark ring.
  const Image star = LoadLikeTheGame("__star.png");
  ASSERT_EQ(star.width, 64u);
  int halo = 0;
  for (uint32_t y = 0; y < star.height; ++y)
    for (uint32_t x = 0; x < star.width; ++x) {
      const uint8_t* p = At(star, x, y);
      if (p[3] < 24 || p[3] > 200) continue;
      ++halo;
      EXPECT_GE(std::min({p[0], p[1], p[2]}), p[3] * 3 / 4) << x << "," << y;
    }
  EXPECT_GT(halo, 100);
  EXPECT_EQ(At(star, 32, 32)[3], 255);
}

TEST(GamePictures, EncodersKeepColoursAndAlpha) {
  QImage image(16, 8, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) image.setPixel(x, y, qPremultiply(qRgba(x * 17, 255 - x * 17, y * 36, 128)));

  const QByteArray png = EncodePaintedPng(image);
  int w = 0, h = 0, comp = 0;
  uint8_t* back = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.constData()), int(png.size()), &w, &h, &comp, 4);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(w, 16);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(back[(3 * 16 + x) * 4 + 3], 128);
    EXPECT_NEAR(back[(3 * 16 + x) * 4 + 0], x * 17, 2);  // straight, not darkened by the alpha
  }
  stbi_image_free(back);

  image.fill(Qt::black);
  for (int x = 0; x < 16; ++x) image.setPixel(x, 0, qRgb(x * 17, 255 - x * 17, 255));
  const std::vector<uint8_t> hdr = EncodeHdr(PictureForHdr(image));
  float* f = stbi_loadf_from_memory(hdr.data(), int(hdr.size()), &w, &h, &comp, 3);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(w, 16);
  for (int x = 0; x < 16; ++x) {
    // RGBE shares one exponent: beside a full channel the others keep 7 bits, so within a step.
    EXPECT_NEAR(std::lround(f[x * 3 + 0] * 255), x * 17, 1);
    EXPECT_NEAR(std::lround(f[x * 3 + 1] * 255), 255 - x * 17, 1);
    EXPECT_EQ(std::lround(f[x * 3 + 2] * 255), 255);
  }
  EXPECT_EQ(f[16 * 3 * 7], 0.0f);
  stbi_image_free(f);
}

}  // namespace
