/*
 * Checks the raw DDS bytes from MakeWorldTexture: each listed name parses as RGBA8 with one mip,
 * only dark_cubemap is a six-face cube, and painting again gives identical bytes. Any other name
 * gives an empty vector. It then reads alpha straight from the file at chosen texels of the ring
 * mask and the spark.
 */
#include <gtest/gtest.h>

#include "content/textures/world_textures.h"
#include "platform/texio/dds.h"
#include "platform/texio/dxgi_format.h"

TEST(WorldTextures, EveryNameIsAValidRgbaDdsOfOneMip) {
  for (const std::string& name : WorldTextureNames()) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file = MakeWorldTexture(name);
    DdsTexture tex;
    ASSERT_EQ(ParseDds(file.data(), file.size(), 0, tex), texres::kOk);
    EXPECT_EQ(tex.format, static_cast<uint32_t>(DXGI_FORMAT_R8G8B8A8_UNORM));
    EXPECT_EQ(tex.mipCount, 1u);
    EXPECT_EQ(tex.isCube, name == "dark_cubemap.dds");
    EXPECT_EQ(tex.arraySize, tex.isCube ? 6u : 1u);
    EXPECT_EQ(MakeWorldTexture(name), file);  // the same bytes every build
  }
  EXPECT_TRUE(MakeWorldTexture("other.dds").empty());
}

TEST(WorldTextures, TheRingMaskIsABandAndTheSparkFadesOut) {
  // The texels start at byte 128, after the 4-byte magic and the 124-byte header. `size` must
  // match the side the generator used, which is 128 for the ring and 64 for the spark, or the
  // index lands on the wrong texel.
  auto alphaAt = [](const std::vector<uint8_t>& f, int size, int x, int y) { return f[128 + (y * size + x) * 4 + 3]; };
  const std::vector<uint8_t> ring = MakeWorldTexture("ring_mask.dds");
  EXPECT_EQ(alphaAt(ring, 128, 64, 64), 0);    // hollow middle
  EXPECT_GT(alphaAt(ring, 128, 64 + 50, 64), 200);  // on the band
  EXPECT_EQ(alphaAt(ring, 128, 0, 0), 0);      // outside
  const std::vector<uint8_t> spark = MakeWorldTexture("spark.dds");
  EXPECT_GT(alphaAt(spark, 64, 32, 32), 240);
  EXPECT_LT(alphaAt(spark, 64, 2, 2), 5);
}
