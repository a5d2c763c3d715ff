// The DDS writer's files read back through the game's DDS reader with every image in place.
#include <gtest/gtest.h>

#include <cstring>

#include "content/textures/dds_writer.h"
#include "platform/texio/dds.h"
#include "platform/texio/dxgi_format.h"

namespace {

// Assembles the little-endian 32-bit field that starts at byte `at`, so the check does not depend
// on the host's byte order. operator[] is unchecked, so at + 3 must lie inside the file.
uint32_t Le32(const std::vector<uint8_t>& f, size_t at) {
  return uint32_t{f[at]} | (uint32_t{f[at + 1]} << 8) | (uint32_t{f[at + 2]} << 16) | (uint32_t{f[at + 3]} << 24);
}

// `count` images of w x h whose bytes differ from image to image.
RgbaTexture Numbered(DdsLayout layout, size_t count, uint32_t w, uint32_t h) {
  // The texture starts with no images, and the loop below adds them in order.
  RgbaTexture t{layout, {}};
  for (size_t i = 0; i < count; ++i) {
    RgbaImage image(w, h);
    // Byte b of image i is (i * 37 + b) mod 256. Image 0 starts 0, 1, 2 and image 1 starts 37, 38,
    // 39, so a swapped or overlapping image fails the byte comparison below.
    for (size_t b = 0; b < image.pixels.size(); ++b) image.pixels[b] = static_cast<uint8_t>(i * 37 + b);
    t.images.push_back(image);
  }
  return t;
}

}  // namespace

TEST(DdsTextureWriter, EveryLayoutReadsBackWithItsImagesInOrder) {
  struct Case {
    const char* what;
    DdsLayout layout;
    size_t images;
    uint32_t width, height;
  } cases[] = {
      {"plain", DdsLayout::Plain, 1, 8, 4},
      {"cube", DdsLayout::Cube, 6, 4, 4},
      {"array of one slice", DdsLayout::Array, 1, 4, 8},
      {"array of five slices", DdsLayout::Array, 5, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RgbaTexture t = Numbered(c.layout, c.images, c.width, c.height);
    const std::vector<uint8_t> file = EncodeDds(t);
    // Only array layouts are expected to carry the DX10 extension header; plain and cube textures
    // use the legacy header alone.
    const bool dx10 = c.layout == DdsLayout::Array;
    const size_t imageBytes = static_cast<size_t>(c.width) * c.height * 4;
    // Images follow the header with no padding and no mips. For example, five 3 x 2 slices give
    // imageBytes 24, so the file is kDdsDx10HeaderEnd + 120 bytes.
    ASSERT_EQ(file.size(), (dx10 ? kDdsDx10HeaderEnd : kDdsHeaderEnd) + c.images * imageBytes);
    EXPECT_EQ(Le32(file, 12), c.height);
    EXPECT_EQ(Le32(file, 16), c.width);
    EXPECT_EQ(Le32(file, 28), 1u);  // mip count
    // Byte 84 is the pixel format's four-character code. Comparing the match with dx10 also checks
    // that plain and cube files do not use the extension.
    EXPECT_EQ(Le32(file, 84) == 0x30315844, dx10);  // "DX10"
    if (dx10) {
      EXPECT_EQ(Le32(file, 140), c.images);  // array size
    }

    DdsTexture dds;
    ASSERT_EQ(ParseDds(file.data(), file.size(), 0, dds), texres::kOk);
    EXPECT_EQ(dds.format, static_cast<uint32_t>(DXGI_FORMAT_R8G8B8A8_UNORM));
    EXPECT_EQ(dds.dimension, DdsDimension::Texture2D);
    EXPECT_EQ(dds.width, c.width);
    EXPECT_EQ(dds.height, c.height);
    EXPECT_EQ(dds.mipCount, 1u);
    // A cube is expected to report its six faces as the array size, so it matches c.images like
    // the other layouts.
    EXPECT_EQ(dds.arraySize, c.images);
    EXPECT_EQ(dds.isCube, c.layout == DdsLayout::Cube);
    ASSERT_EQ(dds.subresources.size(), c.images);
    for (size_t i = 0; i < c.images; ++i) {
      const DdsSubresource& s = dds.subresources[i];
      ASSERT_EQ(s.size, imageBytes);
      // Compares the bytes at the offset the reader worked out with the source pixels, so the
      // writer's order and the reader's layout must agree image by image.
      EXPECT_EQ(std::memcmp(file.data() + s.offset, t.images[i].pixels.data(), imageBytes), 0) << "image " << i;
    }
  }
}

// Each case breaks a layout rule: two images for a plain texture, five cube faces, an array with
// no slices, or one image whose size differs from the rest. The writer must return an empty
// vector, not a partial file.
TEST(DdsTextureWriter, ImagesThatDoNotFitTheLayoutMakeNoFile) {
  RgbaTexture oddCubeFace = Numbered(DdsLayout::Cube, 6, 4, 4);
  oddCubeFace.images[5] = RgbaImage(2, 2);
  RgbaTexture oddSlice = Numbered(DdsLayout::Array, 3, 4, 4);
  oddSlice.images[1] = RgbaImage(4, 2);
  const struct {
    const char* what;
    RgbaTexture texture;
  } cases[] = {
      {"plain of two", Numbered(DdsLayout::Plain, 2, 4, 4)},
      {"cube of five faces", Numbered(DdsLayout::Cube, 5, 4, 4)},
      {"empty array", Numbered(DdsLayout::Array, 0, 4, 4)},
      {"cube face of another size", oddCubeFace},
      {"slice of another size", oddSlice},
  };
  for (const auto& c : cases) EXPECT_TRUE(EncodeDds(c.texture).empty()) << c.what;
}

TEST(DdsTextureWriter, ChannelsAreClampedAndRounded) {
  RgbaImage image(1, 1);
  // -0.5 clamps to 0 and 2.0 clamps to 255; 0.5 * 255 = 127.5 rounds up to 128, and 1/255 becomes
  // 1.
  image.Set(0, 0, -0.5f, 2.0f, 0.5f, 1.0f / 255);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0, 255, 128, 1}));
}

// A plain image with its mips: each level the rounded mean of the texels it covers, down to 1 x 1,
// and the reader lays out every level.
TEST(DdsTextureWriter, MipsAreBoxFilteredDownToOneTexel) {
  // A 4 x 2 image in which only the red channel is set below; the other channels stay zero.
  RgbaTexture t{DdsLayout::Plain, {RgbaImage(4, 2)}};
  t.mips = true;
  const uint8_t column[4] = {10, 100, 200, 250};
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 4; ++x) t.images[0].pixels[(y * 4 + x) * 4] = static_cast<uint8_t>(column[x] - y);
  const std::vector<uint8_t> file = EncodeDds(t);
  DdsTexture dds;
  ASSERT_EQ(ParseDds(file.data(), file.size(), 0, dds), texres::kOk);
  // 4 x 2 halves to 2 x 1 and then to 1 x 1, which makes three levels.
  ASSERT_EQ(dds.mipCount, 3u);
  ASSERT_EQ(dds.subresources.size(), 3u);
  const uint32_t sizes[3][2] = {{4, 2}, {2, 1}, {1, 1}};
  for (size_t m = 0; m < 3; ++m) {
    EXPECT_EQ(dds.subresources[m].width, sizes[m][0]) << m;
    EXPECT_EQ(dds.subresources[m].height, sizes[m][1]) << m;
  }
  EXPECT_EQ(file[dds.subresources[1].offset], 55);       // (10 + 100 + 9 + 99) / 4, rounded
  EXPECT_EQ(file[dds.subresources[1].offset + 4], 225);  // (200 + 250 + 199 + 249) / 4, rounded
  EXPECT_EQ(file[dds.subresources[2].offset], 140);      // (55 + 225) / 2
  // 8 + 2 + 1 texels over the three levels, at 4 bytes each, give 44 bytes after the legacy
  // header.
  EXPECT_EQ(file.size(), kDdsHeaderEnd + (8 + 2 + 1) * 4);
}
