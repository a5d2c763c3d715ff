/*
 * Checks the format tables: bits per pixel and texture support for a spread of formats. The video
 * and one-bit formats report a size but no support, while UNKNOWN and the unnamed value 120 give 0
 * and unsupported. It then checks block compression and vertex element sizes, where a block format
 * has a vertex size of 0.
 */
#include "platform/gpu/format.h"

#include <gtest/gtest.h>

using gpu::Format;

TEST(GpuFormat, BitsPerPixelAndSupport) {
  struct Case {
    Format f;
    uint32_t bits;
    bool supported;
  } cases[] = {
      {Format::R32G32B32A32_FLOAT, 128, true}, {Format::R32G32B32_FLOAT, 96, true},
      {Format::R16G16B16A16_FLOAT, 64, true},  {Format::R8G8B8A8_UNORM, 32, true},
      {Format::R24G8_TYPELESS, 32, true},      {Format::B5G6R5_UNORM, 16, true},
      {Format::A8_UNORM, 8, true},             {Format::BC1_UNORM, 4, true},
      {Format::BC4_SNORM, 4, true},            {Format::BC7_UNORM, 8, true},
      {Format::BC6H_UF16, 8, true},            {Format::NV12, 12, false},
      {Format::P010, 24, false},               {Format::YUY2, 32, false},
      {Format::R1_UNORM, 1, false},            {Format::AI44, 8, false},
      {Format::UNKNOWN, 0, false},             {static_cast<Format>(120), 0, false},
  };
  for (const Case& c : cases) {
    // Streaming the format's number names the failing case.
    EXPECT_EQ(gpu::BitsPerPixel(c.f), c.bits) << static_cast<int>(c.f);
    EXPECT_EQ(gpu::IsTextureFormatSupported(c.f), c.supported) << static_cast<int>(c.f);
  }
  EXPECT_TRUE(gpu::IsBlockCompressed(Format::BC3_UNORM_SRGB));
  EXPECT_FALSE(gpu::IsBlockCompressed(Format::B5G6R5_UNORM));
  EXPECT_EQ(gpu::VertexElementSize(Format::R32G32B32_FLOAT), 12u);
  EXPECT_EQ(gpu::VertexElementSize(Format::R32_UINT), 4u);
  EXPECT_EQ(gpu::VertexElementSize(Format::BC1_UNORM), 0u);
}
