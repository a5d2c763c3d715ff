/*
 * Tests the Crystal Palace and Underwater textures. Every named texture must paint, encode with
 * EncodeDds and parse back through the DDS loader with a matching format, size and slice count.
 * The caustics must animate with strong contrast, and the sprites must be clear in their corners
 * and opaque at their centre. Texel returns a texel's four bytes in one slice.
 */
#include <gtest/gtest.h>

#include "content/textures/crystal_underwater_textures.h"
#include "platform/texio/dds.h"

namespace {
const uint8_t* Texel(const RgbaTexture& t, uint32_t x, uint32_t y, uint32_t slice = 0) {
  const RgbaImage& i = t.images.at(slice);
  return &i.pixels[(static_cast<size_t>(y) * i.width + x) * 4];
}
}  // namespace

TEST(CrystalUnderwaterTextures, EveryNameMakesADdsTheLoaderReads) {
  for (const std::string& name : CrystalUnderwaterTextureNames()) {
    SCOPED_TRACE(name);
    const RgbaTexture t = PaintCrystalUnderwaterTexture(name);
    ASSERT_FALSE(t.images.empty());
    const std::vector<uint8_t> file = EncodeDds(t);
    DdsTexture dds;
    ASSERT_EQ(ParseDds(file.data(), file.size(), 0, dds), texres::kOk);
    EXPECT_EQ(dds.format, 28u);  // R8G8B8A8_UNORM
    EXPECT_EQ(dds.width, t.images[0].width);
    EXPECT_EQ(dds.height, t.images[0].height);
    EXPECT_EQ(dds.arraySize, t.images.size());
    EXPECT_EQ(dds.subresources.size(), t.images.size());
  }
  // An unknown name must give no images.
  EXPECT_TRUE(PaintCrystalUnderwaterTexture("nothing.dds").images.empty());
}

TEST(CrystalUnderwaterTextures, CausticsAnimateOverManySlicesWithContrast) {
  const RgbaTexture t = PaintCrystalUnderwaterTexture("caustics.dds");
  ASSERT_GE(t.images.size(), 16u);
  // Slice 0 is compared with the middle slice, half a loop away, where at least a quarter of the
  // texels must differ.
  const uint32_t w = t.images[0].width, h = t.images[0].height, middle = static_cast<uint32_t>(t.images.size() / 2);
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

TEST(CrystalUnderwaterTextures, SpritesAreClearAroundTheirShape) {
  for (const char* name : {"underwater_bubble.dds", "underwater_kelp.dds", "crystal_particle.dds"}) {
    SCOPED_TRACE(name);
    const RgbaTexture t = PaintCrystalUnderwaterTexture(name);
    const uint32_t w = t.images.at(0).width, h = t.images[0].height;
    // Clear opposite corners and a visible centre show that the shape sits inside the sprite.
    EXPECT_EQ(Texel(t, 0, 0)[3], 0);
    EXPECT_EQ(Texel(t, w - 1, h - 1)[3], 0);
    EXPECT_GT(Texel(t, w / 2, h / 2)[3], 0);
  }
}
