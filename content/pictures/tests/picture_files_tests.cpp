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
#include "tests/support/run_program.h"

namespace {

// Names the game asks for, and the archive entry the loader opens for each: "__" names as PNG,
// every other PNG name from its Radiance HDR file.
struct Expected {
  const char* requested;
  const char* opened;
  int width, height;
};
const Expected kPictures[] = {
    {"__star.png", "__star.png", 64, 64},
    {"__logo.png", "__logo.png", 1280, 720},               // drawn over half the screen: 16:9
    {"__title.png", "__title.png", 1280, 540},             // W/2 x 3H/8 of a 16:9 screen: 64:27
    {"stageclear.png", "stageclear.hdr", 1280, 720},       // half the screen each way: 16:9
    {"stagecleare.png", "stagecleare.hdr", 1280, 720},
    {"rakka.png", "rakka.hdr", 1280, 720},
    {"rakkae.png", "rakkae.hdr", 1280, 720},
    {"contexts_brick.png", "contexts_brick.hdr", 1280, 720},  // screen-sized backdrops
    {"contexts_yuki.png", "contexts_yuki.hdr", 1280, 720},
    {"contexts_scrap.png", "contexts_scrap.hdr", 1280, 720},
    {"contexts_hai.png", "contexts_hai.hdr", 1280, 720},
    {"contexts_ten.png", "contexts_ten.hdr", 1280, 720},
    {"contexts_space.png", "contexts_space.hdr", 1280, 720},
    {"contexts_crystal.png", "contexts_crystal.hdr", 1280, 720},
    {"contexts_sea.png", "contexts_sea.hdr", 1280, 720},
};

std::vector<uint8_t> FromArchive(const std::string& name) {
  libarc::SetArchiveLocation(BuiltBinFolder() + "data/", kArchiveName);
  libarc arc;
  const std::string file = arc.Extract(name);
  std::vector<uint8_t> bytes;
  if (arc.extracted()) ReadWholeFile(libarc::DataFolder() + file, bytes);
  arc.Release();
  return bytes;
}

struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> px;
  const uint8_t* at(int x, int y) const { return &px[(size_t(y) * width + x) * 4]; }
};

Rgba DecodePng(const std::vector<uint8_t>& bytes) {
  Rgba r;
  int comp = 0;
  uint8_t* p = stbi_load_from_memory(bytes.data(), int(bytes.size()), &r.width, &r.height, &comp, 4);
  if (p) r.px.assign(p, p + size_t(r.width) * r.height * 4);
  stbi_image_free(p);
  return r;
}

TEST(Pictures, ArchiveHoldsWhatTheLoaderOpensAtTheRightSizeAndKind) {
  for (const Expected& e : kPictures) {
    SCOPED_TRACE(e.requested);
    const std::vector<uint8_t> bytes = FromArchive(e.opened);
    ASSERT_FALSE(bytes.empty()) << e.opened << " is not in the archive";
    const bool hdr = std::string(e.opened).ends_with(".hdr");
    EXPECT_EQ(stbi_is_hdr_from_memory(bytes.data(), int(bytes.size())) != 0, hdr);
    int w = 0, h = 0, comp = 0;
    ASSERT_TRUE(stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp));
    EXPECT_EQ(w, e.width);
    EXPECT_EQ(h, e.height);
    EXPECT_EQ(comp, hdr ? 3 : 4);  // Radiance has no alpha; the "__" PNGs carry it
    if (!hdr) continue;
    // Colours are the back buffer's 0..1 values: nothing above full scale, and real content.
    float* f = stbi_loadf_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp, 3);
    ASSERT_NE(f, nullptr);
    const size_t n = size_t(w) * h * 3;
    double sum = 0, sq = 0;
    float lo = 1, hi = 0;
    for (size_t i = 0; i < n; ++i) {
      lo = std::min(lo, f[i]);
      hi = std::max(hi, f[i]);
      sum += f[i];
      sq += double(f[i]) * f[i];
    }
    stbi_image_free(f);
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    const double mean = sum / n;
    EXPECT_GT(std::sqrt(sq / n - mean * mean), 0.05) << "a nearly flat picture";
  }
}

TEST(Pictures, SpritesFadeToClearEdgesAndStoreStraightAlpha) {
  for (const char* name : {"__star.png", "__logo.png", "__title.png"}) {
    SCOPED_TRACE(name);
    const Rgba img = DecodePng(FromArchive(name));
    ASSERT_GT(img.width, 0);
    // Stretched over the stars, no edge of the rectangle may show.
    int edgeAlpha = 0, opaque = 0;
    for (int x = 0; x < img.width; ++x) edgeAlpha = std::max({edgeAlpha, int(img.at(x, 0)[3]), int(img.at(x, img.height - 1)[3])});
    for (int y = 0; y < img.height; ++y) edgeAlpha = std::max({edgeAlpha, int(img.at(0, y)[3]), int(img.at(img.width - 1, y)[3])});
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) opaque += img.at(x, y)[3] == 255;
    EXPECT_EQ(edgeAlpha, 0);
    EXPECT_GT(opaque, 0);
  }
  // The star's halo is white-blue at every opacity: the loader premultiplies, so a file that was
  // premultiplied already would draw it as a dark ring.
  const Rgba star = DecodePng(FromArchive("__star.png"));
  int halo = 0;
  for (int y = 0; y < star.height; ++y)
    for (int x = 0; x < star.width; ++x) {
      const uint8_t* p = star.at(x, y);
      if (p[3] < 24 || p[3] > 200) continue;
      ++halo;
      EXPECT_GE(std::min({p[0], p[1], p[2]}), 190) << x << "," << y;
    }
  EXPECT_GT(halo, 100);
  EXPECT_EQ(star.at(32, 32)[3], 255);
}

TEST(Pictures, EncodersKeepColoursAndAlpha) {
  QImage image(16, 8, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) image.setPixel(x, y, qPremultiply(qRgba(x * 17, 255 - x * 17, y * 36, 128)));

  const QByteArray png = EncodePng(image);
  const Rgba back = DecodePng(std::vector<uint8_t>(png.begin(), png.end()));
  ASSERT_EQ(back.width, 16);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(back.at(x, 3)[3], 128);
    EXPECT_NEAR(back.at(x, 3)[0], x * 17, 2);  // straight, not darkened by the alpha
  }

  image.fill(Qt::black);
  for (int x = 0; x < 16; ++x) image.setPixel(x, 0, qRgb(x * 17, 255 - x * 17, 255));
  const QByteArray hdr = EncodeHdr(image);
  int w = 0, h = 0, comp = 0;
  float* f = stbi_loadf_from_memory(reinterpret_cast<const stbi_uc*>(hdr.constData()), int(hdr.size()), &w, &h, &comp, 3);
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
