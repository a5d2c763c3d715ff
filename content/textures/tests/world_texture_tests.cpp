/*
 * Checks every world texture name end to end: the painted RgbaTexture must encode to a DDS file
 * that the reader accepts as RGBA8 with one mip, with a six-slice cube only for the two cubemap
 * names, with the same bytes when painted again, and not one flat colour. It also samples alpha in
 * the ring mask and the spark at fixed texels.
 */
#include <gtest/gtest.h>

#include "content/textures/texture_painters.h"
#include "platform/texio/dds.h"
#include "platform/texio/dxgi_format.h"

// Every texture is a valid RGBA8 DDS file the game's reader takes, with some variation in it.
TEST(WorldTextures, EveryNameMakesAReadableVariedTexture) {
  for (const std::string& name : WorldTextureNames()) {
    SCOPED_TRACE(name);
    const RgbaTexture t = PaintWorldTexture(name);
    ASSERT_FALSE(t.images.empty());
    const std::vector<uint8_t> file = EncodeDds(t);
    DdsTexture tex;
    ASSERT_EQ(ParseDds(file.data(), file.size(), 0, tex), texres::kOk);
    EXPECT_EQ(tex.format, static_cast<uint32_t>(DXGI_FORMAT_R8G8B8A8_UNORM));
    EXPECT_EQ(tex.width, t.images[0].width);
    EXPECT_EQ(tex.mipCount, 1u);
    EXPECT_EQ(tex.isCube, name == "cubemap.dds" || name == "dark_cubemap.dds");
    EXPECT_EQ(tex.arraySize, tex.isCube ? 6u : 1u);
    EXPECT_EQ(EncodeDds(PaintWorldTexture(name)), file);  // the same bytes every build
    const std::vector<uint8_t>& px = t.images[0].pixels;
    bool varied = false;
    // Each byte is compared with the same channel of the first texel (i % 4), starting at 4 so the
    // first texel is not compared with itself; one difference in any channel is enough.
    for (size_t i = 4; i < px.size() && !varied; ++i) varied = px[i] != px[i % 4];
    EXPECT_TRUE(varied);
  }
  // An unknown name gives a texture with no images, not an error.
  EXPECT_TRUE(PaintWorldTexture("missing.dds").images.empty());
}

TEST(WorldTextures, TheRingMaskIsABandAndTheSparkFadesOut) {
  // Texel (x, y) starts at (y * width + x) * 4, and the alpha byte is the fourth of its four
  // bytes.
  auto alphaAt = [](const RgbaImage& img, uint32_t x, uint32_t y) { return img.pixels[(y * img.width + x) * 4 + 3]; };
  const RgbaImage ring = PaintWorldTexture("ring_mask.dds").images.at(0);
  EXPECT_EQ(alphaAt(ring, 64, 64), 0);       // hollow middle
  EXPECT_GT(alphaAt(ring, 64 + 50, 64), 200);  // on the band
  EXPECT_EQ(alphaAt(ring, 0, 0), 0);         // outside
  const RgbaImage spark = PaintWorldTexture("spark.dds").images.at(0);
  EXPECT_GT(alphaAt(spark, 32, 32), 240);
  EXPECT_LT(alphaAt(spark, 2, 2), 5);
}
