// Every world texture is a DDS file the game's reader takes, painted the same on every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "content/textures/texture_painters.h"
#include "platform/texio/dds.h"
#include "platform/texio/dxgi_format.h"

namespace {

const uint8_t* Texel(const RgbaTexture& t, uint32_t x, uint32_t y, size_t image = 0) {
  const RgbaImage& i = t.images.at(image);
  return &i.pixels[(static_cast<size_t>(y) * i.width + x) * 4];
}

// The widest range of levels one channel spans in `image`.
int Spread(const RgbaImage& image) {
  int spread = 0;
  for (int c = 0; c < 4; ++c) {
    uint8_t lo = 255, hi = 0;
    for (size_t i = c; i < image.pixels.size(); i += 4) {
      lo = std::min(lo, image.pixels[i]);
      hi = std::max(hi, image.pixels[i]);
    }
    spread = std::max(spread, hi - lo);
  }
  return spread;
}

}  // namespace

TEST(Textures, EveryNameMakesAReadableTextureWithContrast) {
  for (const std::string& name : TextureNames()) {
    SCOPED_TRACE(name);
    const RgbaTexture t = PaintTexture(name);
    ASSERT_FALSE(t.images.empty());
    const std::vector<uint8_t> file = EncodeDds(t);
    DdsTexture dds;
    ASSERT_EQ(ParseDds(file.data(), file.size(), 0, dds), texres::kOk);
    EXPECT_EQ(dds.format, static_cast<uint32_t>(DXGI_FORMAT_R8G8B8A8_UNORM));
    EXPECT_EQ(dds.width, t.images[0].width);
    EXPECT_EQ(dds.height, t.images[0].height);
    // The height maps that displace objects carry their mips down to 1 x 1 (256 a side: 9).
    EXPECT_EQ(dds.mipCount, t.mips ? 9u : 1u);
    EXPECT_EQ(t.mips, name == "rennga_displacement.dds" || name == "ruins_height.dds");
    EXPECT_EQ(dds.isCube, name == "cubemap.dds" || name == "dark_cubemap.dds");
    EXPECT_EQ(dds.arraySize, t.images.size());
    EXPECT_EQ(EncodeDds(PaintTexture(name)), file);  // the same bytes every build
    // Not flat; only the Dark Zone's ambient is a faint gradient.
    EXPECT_GT(Spread(t.images[0]), name == "dark_ambient.dds" ? 8 : 40);
  }
  EXPECT_TRUE(PaintTexture("missing.dds").images.empty());
}

// The build paints exactly the names the painters know: none is missing from the archive.
TEST(Textures, TheBuildPaintsEveryName) {
  std::vector<std::string> built;
  std::istringstream list(MARV3_TEXTURE_NAMES);
  for (std::string name; std::getline(list, name, ',');) built.push_back(name);
  std::vector<std::string> known = TextureNames();
  std::sort(built.begin(), built.end());
  std::sort(known.begin(), known.end());
  EXPECT_EQ(built, known);
}

TEST(Textures, CausticsAnimateOverManySlicesWithContrast) {
  const RgbaTexture t = PaintTexture("caustics.dds");
  ASSERT_GE(t.images.size(), 16u);
  const uint32_t w = t.images[0].width, h = t.images[0].height;
  const size_t middle = t.images.size() / 2;
  int bright = 0, dark = 0, changed = 0;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t v = Texel(t, x, y)[0];
      bright += v > 160;
      dark += v < 40;
      changed += v != Texel(t, x, y, middle)[0];
    }
  EXPECT_GT(bright, 100);
  EXPECT_GT(dark, static_cast<int>(w * h / 4));
  EXPECT_GT(changed, static_cast<int>(w * h / 4));
}

// The worlds count through 240 slices, 20 a time unit: 3 1/3 a frame. A frame's step (four
// slices here) only moves the lines a little, the last slice leads back to the first.
TEST(Textures, CausticsStepSmoothlyFromFrameToFrame) {
  const RgbaTexture t = PaintTexture("caustics.dds");
  ASSERT_EQ(t.images.size(), 240u);
  const uint32_t w = t.images[0].width, h = t.images[0].height;
  for (size_t from : {size_t(0), size_t(100), size_t(238)}) {
    const size_t to = (from + 4) % t.images.size();
    double sum = 0;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) sum += std::abs(Texel(t, x, y, from)[0] - Texel(t, x, y, to)[0]);
    EXPECT_LT(sum / (w * h), 25.0) << "slices " << from << " and " << to;
  }
}

TEST(Textures, SpritesAreClearAroundTheirShape) {
  const struct {
    const char* name;
    int centreAbove;  // alpha in the middle
  } cases[] = {
      {"underwater_bubble.dds", 0}, {"underwater_kelp.dds", 0}, {"crystal_particle.dds", 0},
      {"spark.dds", 240},           {"SnowParticle.dds", 0},    {"ruins_particle.dds", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RgbaTexture t = PaintTexture(c.name);
    const uint32_t w = t.images.at(0).width, h = t.images[0].height;
    EXPECT_EQ(Texel(t, 0, 0)[3], 0);
    EXPECT_EQ(Texel(t, w - 1, h - 1)[3], 0);
    EXPECT_GT(Texel(t, w / 2, h / 2)[3], c.centreAbove);
  }
}

TEST(Textures, TheRingMaskIsAHollowBand) {
  const RgbaTexture ring = PaintTexture("ring_mask.dds");
  EXPECT_EQ(Texel(ring, 64, 64)[3], 0);        // hollow middle
  EXPECT_GT(Texel(ring, 64 + 50, 64)[3], 200);  // on the band
  EXPECT_EQ(Texel(ring, 0, 0)[3], 0);          // outside
}
