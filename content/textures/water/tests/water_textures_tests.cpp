// The water worlds' textures are valid 32-bit DDS files with some contrast in them.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/textures/water/water_textures.h"
#include "platform/texio/dds.h"
#include "platform/texio/dxgi_format.h"

TEST(WaterTextures, EveryNameIsAReadableDds) {
  for (const std::string& name : WaterTextureNames()) {
    const std::vector<uint8_t> f = PaintWaterTexture(name);
    DdsTexture tex;
    ASSERT_EQ(ParseDds(f.data(), f.size(), 0, tex), texres::kOk) << name;
    EXPECT_EQ(tex.format, static_cast<uint32_t>(DXGI_FORMAT_R8G8B8A8_UNORM)) << name;
    EXPECT_EQ(tex.width, static_cast<uint32_t>(kWaterTextureSide)) << name;
    // Not flat: some channel varies across the picture.
    int spread = 0;
    for (int c = 0; c < 4; ++c) {
      uint8_t lo = 255, hi = 0;
      for (size_t i = 128 + c; i < f.size(); i += 4) {
        lo = std::min(lo, f[i]);
        hi = std::max(hi, f[i]);
      }
      spread = std::max(spread, hi - lo);
    }
    EXPECT_GT(spread, 40) << name;
  }
  EXPECT_TRUE(PaintWaterTexture("other.dds").empty());
}
