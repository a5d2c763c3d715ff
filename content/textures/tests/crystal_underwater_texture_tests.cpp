#include <gtest/gtest.h>

#include "content/textures/crystal_underwater_textures.h"
#include "platform/texio/dds.h"

TEST(CrystalUnderwaterTextures, EveryNameMakesADdsTheLoaderReads) {
  for (const std::string& name : CrystalUnderwaterTextureNames()) {
    SCOPED_TRACE(name);
    const TextureArray t = PaintCrystalUnderwaterTexture(name);
    ASSERT_FALSE(t.rgba.empty());
    const std::vector<uint8_t> file = EncodeDdsArray(t);
    DdsTexture dds;
    ASSERT_EQ(ParseDds(file.data(), file.size(), 0, dds), texres::kOk);
    EXPECT_EQ(dds.format, 28u);  // R8G8B8A8_UNORM
    EXPECT_EQ(dds.width, t.width);
    EXPECT_EQ(dds.height, t.height);
    EXPECT_EQ(dds.arraySize, t.slices);
    EXPECT_EQ(dds.subresources.size(), t.slices);
  }
  EXPECT_TRUE(PaintCrystalUnderwaterTexture("nothing.dds").rgba.empty());
}

TEST(CrystalUnderwaterTextures, CausticsAnimateOverManySlicesWithContrast) {
  TextureArray t = PaintCrystalUnderwaterTexture("caustics.dds");
  ASSERT_GE(t.slices, 16u);
  int bright = 0, dark = 0, changed = 0;
  for (uint32_t y = 0; y < t.height; ++y)
    for (uint32_t x = 0; x < t.width; ++x) {
      const uint8_t v = t.At(x, y, 0)[0];
      bright += v > 160;
      dark += v < 40;
      changed += v != t.At(x, y, t.slices / 2)[0];
    }
  EXPECT_GT(bright, 100);
  EXPECT_GT(dark, static_cast<int>(t.width * t.height / 4));
  EXPECT_GT(changed, static_cast<int>(t.width * t.height / 4));
}

TEST(CrystalUnderwaterTextures, SpritesAreClearAroundTheirShape) {
  for (const char* name : {"underwater_bubble.dds", "underwater_kelp.dds", "crystal_particle.dds"}) {
    SCOPED_TRACE(name);
    TextureArray t = PaintCrystalUnderwaterTexture(name);
    EXPECT_EQ(t.At(0, 0)[3], 0);
    EXPECT_EQ(t.At(t.width - 1, t.height - 1)[3], 0);
    EXPECT_GT(t.At(t.width / 2, t.height / 2)[3], 0);
  }
}
