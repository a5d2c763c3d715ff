/*
 * Tests the DDS parser on files built in memory. MakeDds lays a Spec's fields into a zeroed legacy
 * header and, when dx10 is set, into the DX10 extension after it, followed by dataBytes of zero
 * pixel data. Parse wraps ParseDds with no size limit by default. The tests check DdsSurfaceInfo's
 * pitch and size arithmetic, DdsLegacyFormat's choice from the pixel-format block, and ParseDds's
 * result codes and subresource layout for mip chains, cubes, arrays and volumes, including headers
 * that claim more data than the file carries.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/texio/dds.h"
#include "platform/texio/dxgi_format.h"

namespace {

// Writes v little-endian at byte offset at. The vector must already hold at + 4 bytes, which
// MakeDds ensures by sizing it before any write.
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Pixel-format flag bits of the legacy header, used for Spec::pfFlags.
constexpr uint32_t kRgb = 0x40, kFourCC = 0x4, kLuminance = 0x20000, kAlpha = 0x2, kBump = 0x80000;
constexpr uint32_t kDx10 = 0x30315844;  // "DX10"

// The defaults describe a valid 4 x 4, one-mip, 32-bit RGBA legacy texture, so a test changes only
// the fields it needs. dataBytes defaults to 0, so a default file has headers but no pixels.
struct Spec {
  uint32_t width = 4, height = 4, depth = 0, mips = 1, flags = 0x1007, caps2 = 0;
  uint32_t pfFlags = kRgb, fourCC = 0, bits = 32;
  uint32_t masks[4] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
  bool dx10 = false;
  uint32_t dxgi = DXGI_FORMAT_R8G8B8A8_UNORM, dimension = 3, misc = 0, arraySize = 1;
  size_t dataBytes = 0;  // image data after the headers
};

// head is 4 magic bytes plus a 124-byte header, with 20 more for the DX10 extension; the offsets
// below are those of the standard header fields. With dx10 set, the pixel format carries only the
// FourCC flag and the DX10 code, so pfFlags and fourCC are ignored. Header bytes that are not
// written stay 0.
std::vector<uint8_t> MakeDds(const Spec& s) {
  const size_t head = s.dx10 ? 148 : 128;
  std::vector<uint8_t> f(head + s.dataBytes, 0);
  Put32(f, 0, 0x20534444);
  Put32(f, 4, 124);
  Put32(f, 8, s.flags);
  Put32(f, 12, s.height);
  Put32(f, 16, s.width);
  Put32(f, 24, s.depth);
  Put32(f, 28, s.mips);
  // The pixel-format block starts at 76 and its size field must read 32; HeaderSizesAndMagic shows
  // that 24 is refused.
  Put32(f, 76, 32);
  Put32(f, 80, s.dx10 ? kFourCC : s.pfFlags);
  Put32(f, 84, s.dx10 ? kDx10 : s.fourCC);
  Put32(f, 88, s.bits);
  for (int i = 0; i < 4; ++i) Put32(f, 92 + 4 * i, s.masks[i]);
  Put32(f, 112, s.caps2);
  if (s.dx10) {
    Put32(f, 128, s.dxgi);
    Put32(f, 132, s.dimension);
    Put32(f, 136, s.misc);
    Put32(f, 140, s.arraySize);
  }
  return f;
}

TexResult Parse(const std::vector<uint8_t>& f, DdsTexture& t, uint32_t maxSize = 0) {
  return ParseDds(f.data(), f.size(), maxSize, t);
}

TEST(DdsSurfaceInfo, PitchesAndSizes) {
  struct Case {
    uint32_t format, w, h, pitch, size;
  } cases[] = {
      {DXGI_FORMAT_BC1_UNORM, 5, 5, 16, 32},          {DXGI_FORMAT_BC1_UNORM, 1, 1, 8, 8},
      {DXGI_FORMAT_BC4_SNORM, 8, 4, 16, 16},          {DXGI_FORMAT_BC3_UNORM, 1, 1, 16, 16},
      {DXGI_FORMAT_BC7_UNORM, 9, 8, 48, 96},          {DXGI_FORMAT_R8G8_B8G8_UNORM, 3, 2, 8, 16},
      {DXGI_FORMAT_YUY2, 4, 3, 8, 24},                {DXGI_FORMAT_Y210, 3, 1, 16, 16},
      {DXGI_FORMAT_NV12, 4, 2, 4, 12},                {DXGI_FORMAT_P010, 4, 2, 8, 24},
      {DXGI_FORMAT_NV11, 5, 2, 8, 32},                {DXGI_FORMAT_R8G8B8A8_UNORM, 3, 3, 12, 36},
      {DXGI_FORMAT_R32G32B32_FLOAT, 2, 1, 24, 24},    {DXGI_FORMAT_R1_UNORM, 9, 2, 2, 4},
      {DXGI_FORMAT_R16G16B16A16_FLOAT, 1, 1, 8, 8},
  };
  // Worked cases: BC1 5 x 5 spans 2 x 2 blocks of 8 bytes, giving pitch 16 and size 32. R1 9 x 2
  // packs 9 bits into 2 bytes per row, giving size 4. NV12 4 x 2 has 8 bytes of 4-byte luma rows
  // plus half as much chroma, giving 12.
  for (const Case& c : cases) {
    uint32_t pitch = 0, size = 0;
    ASSERT_EQ(DdsSurfaceInfo(c.w, c.h, c.format, pitch, size), texres::kOk) << c.format;
    EXPECT_EQ(pitch, c.pitch) << c.format;
    EXPECT_EQ(size, c.size) << c.format;
  }
  uint32_t pitch, size;
  // NV12 needs an even height, so 3 rows are refused, and 999 is no format. 0x10000000 pixels of
  // 16 bytes make a pitch of 2^32. 0x4000000 pixels of 4 bytes make 2^28 per row, which is 2^36
  // for 256 rows. Both overflow 32 bits.
  EXPECT_EQ(DdsSurfaceInfo(4, 3, DXGI_FORMAT_NV12, pitch, size), texres::kInvalidArg);
  EXPECT_EQ(DdsSurfaceInfo(4, 4, 999, pitch, size), texres::kInvalidArg);
  EXPECT_EQ(DdsSurfaceInfo(0x10000000, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, pitch, size),
            texres::kArithmeticOverflow);
  EXPECT_EQ(DdsSurfaceInfo(0x4000000, 0x100, DXGI_FORMAT_R8G8B8A8_UNORM, pitch, size),
            texres::kArithmeticOverflow);
}

TEST(DdsLegacyFormat, FirstFlagDecides) {
  struct Case {
    uint32_t flags, bits, fourCC;
    uint32_t masks[4];
    uint32_t expected;
  } cases[] = {
      {kRgb, 32, 0, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, DXGI_FORMAT_R8G8B8A8_UNORM},
      {kRgb, 32, 0, {0xFF0000, 0xFF00, 0xFF, 0}, DXGI_FORMAT_B8G8R8X8_UNORM},
      {kRgb, 32, 0, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, DXGI_FORMAT_R10G10B10A2_UNORM},
      {kRgb, 16, 0, {0xF800, 0x7E0, 0x1F, 0}, DXGI_FORMAT_B5G6R5_UNORM},
      {kRgb, 24, 0, {0xFF0000, 0xFF00, 0xFF, 0}, 0},  // 24-bit RGB has no format
      {kLuminance, 16, 0, {0xFF, 0, 0, 0xFF00}, DXGI_FORMAT_R8G8_UNORM},
      {kLuminance, 8, 0, {0xFF, 0, 0, 0xFF00}, DXGI_FORMAT_R8G8_UNORM},
      {kLuminance, 16, 0, {0xFFFF, 0, 0, 0}, DXGI_FORMAT_R16_UNORM},
      {kAlpha, 8, 0, {0, 0, 0, 0xFF}, DXGI_FORMAT_A8_UNORM},
      {kBump, 16, 0, {0xFF, 0xFF00, 0, 0}, DXGI_FORMAT_R8G8_SNORM},
      {kFourCC, 0, 0x35545844 /* DXT5 */, {}, DXGI_FORMAT_BC3_UNORM},
      {kFourCC, 0, 0x32495441 /* ATI2 */, {}, DXGI_FORMAT_BC5_UNORM},
      {kFourCC, 0, 113, {}, DXGI_FORMAT_R16G16B16A16_FLOAT},
      {kFourCC, 0, 0x31545844 /* DXT1 */, {}, DXGI_FORMAT_BC1_UNORM},
      // RGB is tested first and does not match; the FourCC is never looked at
      {kRgb | kFourCC, 24, 0x31545844, {}, 0},
  };
  // Each case writes the flags, bit count, FourCC and masks into a legacy header and reads back
  // the chosen format; 0 means no format.
  for (const Case& c : cases) {
    Spec s;
    s.pfFlags = c.flags;
    s.bits = c.bits;
    s.fourCC = c.fourCC;
    std::memcpy(s.masks, c.masks, sizeof s.masks);
    auto f = MakeDds(s);
    // DdsLegacyFormat takes a pointer to the pixel-format block, not to the start of the file.
    EXPECT_EQ(DdsLegacyFormat(f.data() + 76), c.expected) << std::hex << c.flags << " " << c.fourCC;
  }
}

TEST(ParseDds, HeaderSizesAndMagic) {
  // The minimal valid file is 1 x 1 with 4 bytes of RGBA. Cutting it to 127 bytes, or changing the
  // magic, the header size or the pixel-format size, each gives kFail.
  Spec s;
  s.width = s.height = 1;
  s.dataBytes = 4;
  auto ok = MakeDds(s);
  DdsTexture t;
  EXPECT_EQ(Parse(ok, t), texres::kOk);

  std::vector<uint8_t> short127(ok.begin(), ok.begin() + 127);
  EXPECT_EQ(Parse(short127, t), texres::kFail);
  auto badMagic = ok;
  badMagic[0] = 'X';
  EXPECT_EQ(Parse(badMagic, t), texres::kFail);
  auto badHeader = ok;
  Put32(badHeader, 4, 100);
  EXPECT_EQ(Parse(badHeader, t), texres::kFail);
  auto badPf = ok;
  Put32(badPf, 76, 24);
  EXPECT_EQ(Parse(badPf, t), texres::kFail);

  Spec d;
  d.dx10 = true;
  d.arraySize = 0;
  auto dx = MakeDds(d);
  // A complete DX10 header with no pixel data. Removing one more byte falls below the DX10 header
  // size and fails earlier, with kFail instead of kInvalidData.
  ASSERT_EQ(dx.size(), 148u);
  EXPECT_EQ(Parse(dx, t), texres::kInvalidData);  // passed the size test, then array size 0
  dx.pop_back();
  EXPECT_EQ(Parse(dx, t), texres::kFail);
  EXPECT_EQ(ParseDds(nullptr, 0, 0, t), texres::kInvalidArg);
}

TEST(ParseDds, MipChainLayoutAndTruncation) {
  Spec s;
  s.width = 4;
  s.height = 2;
  s.mips = 3;
  s.dataBytes = 32 + 8 + 4;
  auto f = MakeDds(s);
  DdsTexture t;
  ASSERT_EQ(Parse(f, t), texres::kOk);
  EXPECT_EQ(t.dimension, DdsDimension::Texture2D);
  EXPECT_EQ(t.mipCount, 3u);
  EXPECT_EQ(t.arraySize, 1u);
  ASSERT_EQ(t.subresources.size(), 3u);
  // A 4 x 2 RGBA chain holds 32, 8 and 4 bytes packed back to back after the 128-byte header,
  // hence offsets 128, 160 and 168 and row pitches of width times 4.
  const size_t offsets[] = {128, 160, 168}, sizes[] = {32, 8, 4};
  const uint32_t widths[] = {4, 2, 1}, heights[] = {2, 1, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.subresources[i].offset, offsets[i]);
    EXPECT_EQ(t.subresources[i].size, sizes[i]);
    EXPECT_EQ(t.subresources[i].width, widths[i]);
    EXPECT_EQ(t.subresources[i].height, heights[i]);
    EXPECT_EQ(t.subresources[i].rowPitch, widths[i] * 4);
  }
  // One byte short of the last mip gives kEndOfFile.
  f.pop_back();
  EXPECT_EQ(Parse(f, t), texres::kEndOfFile);

  // A header that claims far more than the file holds is refused, not read.
  Spec lie;
  // The chain of an 8192 x 8192 RGBA texture needs over 256 MiB against 64 bytes present. With
  // width 0 the header itself is invalid, which gives a different code.
  lie.width = lie.height = 8192;
  lie.mips = 14;
  lie.dataBytes = 64;
  EXPECT_EQ(Parse(MakeDds(lie), t), texres::kEndOfFile);
  lie.width = 0;
  EXPECT_EQ(Parse(MakeDds(lie), t), texres::kInvalidData);
}

TEST(ParseDds, CubesArraysAndVolumes) {
  DdsTexture t;
  Spec cube;
  cube.width = cube.height = 2;
  cube.caps2 = 0x200 | 0x7C00;  // cube flag and five of the six faces
  cube.dataBytes = 6 * 16;
  EXPECT_EQ(Parse(MakeDds(cube), t), texres::kNotSupported);
  // 0xFE00 adds the sixth face bit, 0x8000, to the five faces and the cube flag. Each face holds
  // 16 bytes, so face 5 starts at 128 + 80.
  cube.caps2 = 0xFE00;
  ASSERT_EQ(Parse(MakeDds(cube), t), texres::kOk);
  EXPECT_TRUE(t.isCube);
  EXPECT_EQ(t.arraySize, 6u);
  ASSERT_EQ(t.subresources.size(), 6u);
  EXPECT_EQ(t.subresources[5].offset, 128u + 5 * 16);

  Spec cubeArray;
  cubeArray.dx10 = true;
  cubeArray.width = cubeArray.height = 4;
  cubeArray.dxgi = DXGI_FORMAT_BC1_UNORM;
  // misc 4 marks a DX10 cube, and 2 cubes make 12 faces. Each BC1 face has mips of 4 x 4 and 2 x
  // 2, one 8-byte block each, hence 12 * 16 bytes and 24 subresources. They are ordered face by
  // face with the mips inside each face, so subresource 2 is face 1, mip 0, at 148 + 16.
  cubeArray.misc = 4;
  cubeArray.arraySize = 2;
  cubeArray.mips = 2;
  cubeArray.dataBytes = 12 * (8 + 8);
  ASSERT_EQ(Parse(MakeDds(cubeArray), t), texres::kOk);
  EXPECT_EQ(t.arraySize, 12u);
  EXPECT_EQ(t.subresources.size(), 24u);
  EXPECT_EQ(t.subresources[2].offset, 148u + 16);  // second face, largest mip

  Spec vol;
  // 0x800000 marks a volume. A 4 x 4 x 4 RGBA volume is 256 bytes and its 2 x 2 x 2 mip is 32,
  // because depth halves along with width and height.
  vol.flags = 0x1007 | 0x800000;
  vol.width = vol.height = vol.depth = 4;
  vol.mips = 2;
  vol.dataBytes = 256 + 32;
  ASSERT_EQ(Parse(MakeDds(vol), t), texres::kOk);
  EXPECT_EQ(t.dimension, DdsDimension::Texture3D);
  ASSERT_EQ(t.subresources.size(), 2u);
  EXPECT_EQ(t.subresources[0].size, 256u);
  EXPECT_EQ(t.subresources[1].size, 32u);
  EXPECT_EQ(t.subresources[1].depth, 2u);

  Spec dxVol;
  dxVol.dx10 = true;
  // Dimension 4 asks for a 3D texture, which also needs the volume flag in the legacy header; a
  // volume array of 2 is refused as not supported.
  dxVol.dimension = 4;
  dxVol.depth = 2;
  dxVol.dataBytes = 4 * 4 * 2 * 4;
  EXPECT_EQ(Parse(MakeDds(dxVol), t), texres::kInvalidData);  // no volume flag
  dxVol.flags |= 0x800000;
  EXPECT_EQ(Parse(MakeDds(dxVol), t), texres::kOk);
  dxVol.arraySize = 2;
  EXPECT_EQ(Parse(MakeDds(dxVol), t), texres::kNotSupported);

  Spec line;
  line.dx10 = true;
  // Dimension 2 asks for a 1D texture, which must have height 1; 16 bytes hold its 4 RGBA pixels.
  line.dimension = 2;
  line.height = 2;  // with the height flag set
  line.dataBytes = 16;
  EXPECT_EQ(Parse(MakeDds(line), t), texres::kInvalidData);
  line.height = 1;
  ASSERT_EQ(Parse(MakeDds(line), t), texres::kOk);
  EXPECT_EQ(t.dimension, DdsDimension::Texture1D);
}

TEST(ParseDds, FormatAndSizeLimits) {
  DdsTexture t;
  struct Case {
    uint32_t dxgi, width, height;
    TexResult expected;
  } formats[] = {
      {DXGI_FORMAT_AI44, 4, 4, texres::kNotSupported},
      {DXGI_FORMAT_A8P8, 4, 4, texres::kNotSupported},
      {200, 4, 4, texres::kNotSupported},
      {DXGI_FORMAT_NV12, 3, 4, texres::kNotSupported},
      {DXGI_FORMAT_YUY2, 3, 4, texres::kNotSupported},
      {DXGI_FORMAT_NV11, 6, 4, texres::kNotSupported},
      {DXGI_FORMAT_NV12, 4, 4, texres::kEndOfFile},  // valid, but no data follows
  };
  // With no data bytes, each format either fails the format check with kNotSupported or passes it
  // and then hits kEndOfFile. Per these cases, NV12 needs an even width, YUY2 an even width, and
  // NV11 a width divisible by 4.
  for (const Case& c : formats) {
    Spec s;
    s.dx10 = true;
    s.dxgi = c.dxgi;
    s.width = c.width;
    s.height = c.height;
    EXPECT_EQ(Parse(MakeDds(s), t), c.expected) << c.dxgi;
  }
  Spec mips;
  mips.width = mips.height = 4;
  // A 4 x 4 texture has only three mip levels, so a count of 16 is refused.
  mips.mips = 16;
  EXPECT_EQ(Parse(MakeDds(mips), t), texres::kNotSupported);

  Spec vol;
  // A 4096-wide volume is refused, while a 16384-wide 2D texture passes below, so volumes have the
  // smaller size limit.
  vol.flags |= 0x800000;
  vol.width = 4096;
  vol.height = vol.depth = 4;
  EXPECT_EQ(Parse(MakeDds(vol), t), texres::kNotSupported);

  Spec big;
  big.pfFlags = kFourCC;
  big.fourCC = 0x31545844;  // DXT1
  big.width = big.height = 16384;
  // 16384 x 16384 passes the size check and fails only on the missing data; one more column passes
  // the limit.
  EXPECT_EQ(Parse(MakeDds(big), t), texres::kEndOfFile);  // within the limits
  big.width = 16385;
  EXPECT_EQ(Parse(MakeDds(big), t), texres::kNotSupported);
}

TEST(ParseDds, MaximumSizeSkipsLargeMips) {
  Spec s;
  s.width = s.height = 16;
  s.mips = 5;
  // 16 x 16 RGBA with five mips takes 1024, 256, 64, 16 and 4 bytes.
  s.dataBytes = 4 * (256 + 64 + 16 + 4 + 1);
  auto f = MakeDds(s);
  DdsTexture t;
  // With maxSize 4, the 16 and 8 mips are skipped, leaving 4, 2 and 1. The first kept mip sits
  // after the 1280 skipped bytes, at 128 + 1280.
  ASSERT_EQ(Parse(f, t, 4), texres::kOk);
  EXPECT_EQ(t.mipCount, 3u);
  EXPECT_EQ(t.width, 4u);
  ASSERT_EQ(t.subresources.size(), 3u);
  EXPECT_EQ(t.subresources[0].offset, 128u + 4 * (256 + 64));
  EXPECT_EQ(Parse(f, t, 0), texres::kOk);
  EXPECT_EQ(t.mipCount, 5u);

  Spec one;
  one.width = one.height = 16;
  one.dataBytes = 1024;
  ASSERT_EQ(Parse(MakeDds(one), t, 4), texres::kOk);  // a single mip is never skipped
  EXPECT_EQ(t.width, 16u);

  // For the last parsed texture, a 2D one, DdsRetryMaxSize gives 8192; once its dimension is set
  // to 3D it gives 2048.
  EXPECT_EQ(DdsRetryMaxSize(t), 8192u);
  t.dimension = DdsDimension::Texture3D;
  EXPECT_EQ(DdsRetryMaxSize(t), 2048u);
}

}  // namespace
