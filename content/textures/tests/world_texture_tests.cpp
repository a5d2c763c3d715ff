#include <gtest/gtest.h>

#include "content/textures/texture_painters.h"
#include "platform/texio/dds.h"
#include "platform/texio/dxgi_format.h"

// Every texture is a valid RGBA8 DDS file the game's reader takes, with some variation in it.
TEST(WorldTextures, EveryNameMakesAReadableVariedTexture) {
  for (const std::string& name : WorldTextureNames()) {
    SCOPED_TRACE(name);
    const std::vector<RgbaImage> faces = PaintWorldTexture(name);
    ASSERT_FALSE(faces.empty());
    const std::vector<uint8_t> file = EncodeDds(faces);
    DdsTexture tex;
    ASSERT_EQ(ParseDds(file.data(), file.size(), 0, tex), texres::kOk);
    EXPECT_EQ(tex.format, static_cast<uint32_t>(DXGI_FORMAT_R8G8B8A8_UNORM));
    EXPECT_EQ(tex.width, faces[0].width);
    EXPECT_EQ(tex.isCube, name == "cubemap.dds");
    const std::vector<uint8_t>& px = faces[0].pixels;
    bool varied = false;
    for (size_t i = 4; i < px.size() && !varied; ++i) varied = px[i] != px[i % 4];
    EXPECT_TRUE(varied);
  }
  EXPECT_TRUE(PaintWorldTexture("missing.dds").empty());
}

TEST(WorldTextures, FacesOfDifferentSizesMakeNoFile) {
  EXPECT_TRUE(EncodeDds({RgbaImage(4, 4), RgbaImage(4, 4), RgbaImage(4, 4), RgbaImage(4, 4), RgbaImage(4, 4),
                         RgbaImage(2, 2)})
                  .empty());
  EXPECT_TRUE(EncodeDds({RgbaImage(4, 4), RgbaImage(4, 4)}).empty());
}
