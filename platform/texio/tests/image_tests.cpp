/*
 * Tests the picture readers through DecodePicture. It covers the name mapping that picks a reader,
 * PNG and JPEG through the Wic reader, and Radiance files through the Radiance reader. It also
 * runs crafted corpus files in a child process with a time limit, and checks pixel-format
 * conversion with premultiplied alpha and half-float rounding. Test files come from the
 * picture_files.h encoders or are built byte by byte here, so each expected pixel follows from the
 * input.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "platform/texio/image.h"
#include "platform/texio/image_name.h"
#include "platform/texio/tests/picture_files.h"
#include "tests/support/hostile_files.h"

namespace {

TEST(ImageName, MappingAndReader) {
  struct Case {
    const char* name;
    const char* mapped;
    PictureReader reader;  // chosen from the mapped name
  } cases[] = {
      {"stageclear.png", "stageclear.hdr", PictureReader::Radiance},
      {"__star.png", "__star.png", PictureReader::Wic},
      {"photo.JPG", "photo.hdr", PictureReader::Radiance},
      {"__logo.jpeg", "__logo.png", PictureReader::Wic},
      {"a__b.png", "a__b.hdr", PictureReader::Wic},  // contains "__" without starting with it
      {"noise.dds", "noise.dds", PictureReader::Radiance},
      {"nodot", "nodot", PictureReader::Radiance},
      {"x.tar.PnG", "x.tar.hdr", PictureReader::Radiance},
      {"sky.hdr", "sky.hdr", PictureReader::Radiance},
  };
  // Per the cases, MapImageNameForHdr turns a final .png or .jpg extension, in any letter case,
  // into .hdr. Names starting with "__" are the exception: there .jpeg becomes .png and .png
  // stays. Only such names get the Wic reader; any other name gets Radiance, even a .dds name or
  // one without a dot.
  for (const Case& c : cases) {
    EXPECT_EQ(MapImageNameForHdr(c.name), c.mapped) << c.name;
    EXPECT_EQ(ChoosePictureReader(MapImageNameForHdr(c.name)), c.reader) << c.name;
  }
}

TEST(DecodePicture, ReadersAcceptOnlyTheirFiles) {
  // Two RGBA pixels, the second with alpha 128, and one Radiance pixel whose values the test
  // expects back unchanged, with alpha set to 1.
  const auto png = EncodePng(2, 1, {255, 0, 0, 255, 0, 0, 255, 128});
  const auto hdr = EncodeHdr(1, 1, {2.0f, 0.5f, 0.25f});
  Image im;
  std::string err;
  ASSERT_TRUE(DecodePicture(png.data(), png.size(), PictureReader::Wic, im, err)) << err;
  EXPECT_EQ(im.format, DXGI_FORMAT_R8G8B8A8_UNORM);
  EXPECT_EQ(im.width, 2u);
  EXPECT_EQ(im.pixels, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));

  ASSERT_TRUE(DecodePicture(hdr.data(), hdr.size(), PictureReader::Radiance, im, err)) << err;
  EXPECT_EQ(im.format, DXGI_FORMAT_R32G32B32A32_FLOAT);
  float px[4];
  std::memcpy(px, im.pixels.data(), 16);
  EXPECT_FLOAT_EQ(px[0], 2.0f);
  EXPECT_FLOAT_EQ(px[3], 1.0f);

  // Each reader refuses the other's file.
  EXPECT_FALSE(DecodePicture(png.data(), png.size(), PictureReader::Radiance, im, err));
  EXPECT_FALSE(DecodePicture(hdr.data(), hdr.size(), PictureReader::Wic, im, err));
}

TEST(DecodePicture, DamagedOrLyingFilesAreRefused) {
  std::vector<uint8_t> rgba(16 * 16 * 4, 200);
  const auto png = EncodePng(16, 16, rgba);
  Image im;
  std::string err;
  // The cut file ends halfway through its data. The wide file claims 100000 columns with data
  // sized for 16. The size-0 call passes a valid pointer with no bytes.
  std::vector<uint8_t> cut(png.begin(), png.begin() + png.size() / 2);
  EXPECT_FALSE(DecodePicture(cut.data(), cut.size(), PictureReader::Wic, im, err));
  // IHDR width (bytes 16..19, big-endian) claims 100000 pixels.
  auto wide = png;
  wide[16] = 0;
  wide[17] = 0x01;
  wide[18] = 0x86;
  wide[19] = 0xA0;
  EXPECT_FALSE(DecodePicture(wide.data(), wide.size(), PictureReader::Wic, im, err));
  EXPECT_FALSE(DecodePicture(png.data(), 0, PictureReader::Wic, im, err));
}

// Crafted files of the fuzz corpus: each is refused or decoded, in bounded time (a child process).
TEST(DecodePicture, CraftedFilesAreRefusedOrDecodedInBoundedTime) {
  struct Case {
    const char* target;
    const char* file;
    PictureReader reader;
    uint32_t width, height;  // 0: refused
  } cases[] = {
      {"radiance", "flat-1x1.hdr", PictureReader::Radiance, 1, 1},
      {"radiance", "rle-16x2.hdr", PictureReader::Radiance, 16, 2},
      {"radiance", "truncated-run-length-scanline.hdr", PictureReader::Radiance, 0, 0},  // stb 2.27 loops
      {"radiance", "zero-length-run.hdr", PictureReader::Radiance, 0, 0},
      {"radiance", "header-only-3x2.hdr", PictureReader::Radiance, 0, 0},  // stb: uninitialised pixels
      {"radiance", "claims-16384x8191.hdr", PictureReader::Radiance, 0, 0},  // stb: 4 GiB, minutes
      {"png", "rgba-4x4.png", PictureReader::Wic, 4, 4},
      {"png", "palette-2x2.png", PictureReader::Wic, 2, 2},
      {"png", "gray-interlaced-5x5.png", PictureReader::Wic, 5, 5},
      {"png", "sixteen-bit-2x1.png", PictureReader::Wic, 2, 1},
      {"png", "claims-16384x16384.png", PictureReader::Wic, 0, 0},
      {"png", "truncated.png", PictureReader::Wic, 0, 0},
      {"png", "idat-before-ihdr.png", PictureReader::Wic, 0, 0},
      {"png", "gradient-8x8.jpg", PictureReader::Wic, 8, 8},
      {"png", "jpeg-that-stops-stb-on-an-assert.jpg", PictureReader::Wic, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = CorpusFile(c.target, c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    EXPECT_TRUE(FinishesWithin(2000, [&] {
      Image im;
      std::string err;
      const bool ok = DecodePicture(bytes.data(), bytes.size(), c.reader, im, err);
      // The child reports through its exit status: 0 when success matches a nonzero expected width
      // and the decoded size matches. A refusal therefore also needs the fresh Image's width and
      // height to stay 0. _exit skips the child's atexit handlers and static destructors.
      _exit(ok == (c.width != 0) && im.width == c.width && im.height == c.height ? 0 : 1);
    })) << c.file;
  }
}

// A 16 x 8 picture: red across, green down, blue constant.
std::vector<uint8_t> Gradient(int channels) {
  // Red is x * 16 (0 to 240) and green is y * 32 (0 to 224). With channels 1 only red is kept;
  // with 3 all are.
  std::vector<uint8_t> v;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t px[3] = {static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 32), 100};
      v.insert(v.end(), px, px + channels);
    }
  return v;
}

TEST(DecodePicture, JpegFromOtherWritersDecodes) {
  struct Case {
    const char* what;
    JpegOptions options;
  } cases[] = {{"baseline", {}}, {"progressive", {false, true}}, {"gray", {true}}};
  for (const Case& c : cases) {
    const auto jpg = EncodeJpeg(16, 8, Gradient(c.options.gray ? 1 : 3), c.options);
    Image im;
    std::string err;
    ASSERT_TRUE(DecodePicture(jpg.data(), jpg.size(), PictureReader::Wic, im, err)) << c.what << ": " << err;
    ASSERT_EQ(im.format, DXGI_FORMAT_R8G8B8A8_UNORM);
    ASSERT_EQ(im.width, 16u);
    ASSERT_EQ(im.height, 8u);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint8_t* px = &im.pixels[(y * 16 + x) * 4];
        // JPEG is lossy, so each checked sample may differ by up to 12. Colour files check green,
        // which varies down the rows; gray files check channel 0, which holds the red ramp. Alpha
        // is always opaque.
        const int want = c.options.gray ? x * 16 : y * 32;  // gray keeps the first channel
        EXPECT_NEAR(px[c.options.gray ? 0 : 1], want, 12) << c.what << " " << x << "," << y;
        EXPECT_EQ(px[3], 255);
      }
  }
}

TEST(DecodePicture, JpegClaimsAndDamageAreRefused) {
  const auto jpg = EncodeJpeg(16, 8, Gradient(3));
  // The frame header (FF C0): length 2, precision 1, then height and width, big-endian.
  const size_t sof = [&] {
    // The search starts after the 2-byte start marker. A result of 0 means no frame header was
    // found, which the assertion refuses.
    for (size_t i = 2; i + 1 < jpg.size(); ++i)
      if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) return i;
    return size_t{0};
  }();
  ASSERT_GT(sof, 0u);
  // claim rewrites only the frame header's size fields, so the scan data stays sized for 16 x 8.
  auto claim = [&](int width, int height) {
    auto v = jpg;
    v[sof + 5] = static_cast<uint8_t>(height >> 8);
    v[sof + 6] = static_cast<uint8_t>(height);
    v[sof + 7] = static_cast<uint8_t>(width >> 8);
    v[sof + 8] = static_cast<uint8_t>(width);
    return v;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;  // a part of it
  } cases[] = {
      {"cut short", std::vector<uint8_t>(jpg.begin(), jpg.begin() + jpg.size() * 3 / 4), ""},
      {"no end marker", std::vector<uint8_t>(jpg.begin(), jpg.end() - 2), ""},
      {"wider than allowed", claim(20000, 8), "size out of range"},
      {"more blocks than bits", claim(16000, 16000), "more pixels than"},
      {"arithmetic coding", EncodeJpeg(16, 8, Gradient(3), {false, false, true}), "arithmetic"},
      {"192 scans", EncodeJpeg(16, 8, Gradient(3), {false, true, false, true}), "too many JPEG scans"},
  };
  // "192 scans" is 3 components times 64 coefficients. A refusal must also leave the pixels empty,
  // so no partly decoded image escapes.
  for (const Case& c : cases) {
    Image im;
    std::string err;
    EXPECT_FALSE(DecodePicture(c.bytes.data(), c.bytes.size(), PictureReader::Wic, im, err)) << c.what;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": " << err;
    EXPECT_TRUE(im.pixels.empty()) << c.what;
  }
}

// A flat 3 x 2 Radiance file: the header lines, a blank line, the resolution line, then the
// pixels' red values (green and blue 0, exponent 136: the value itself) in file order.
std::vector<uint8_t> RadianceFile(const std::vector<std::string>& header, const std::string& resolution,
                                  const std::vector<uint8_t>& reds, const std::string& eol = "\n") {
  std::string text;
  for (const std::string& line : header) text += line + eol;
  // The blank line ends the header. So the text is each header line plus eol, one more eol, then
  // the resolution line and its eol; the pixels follow with no separator.
  text += eol + resolution + eol;
  std::vector<uint8_t> v(text.begin(), text.end());
  for (uint8_t r : reds) v.insert(v.end(), {r, 0, 0, 136});
  return v;
}

TEST(DecodePicture, RadianceHeadersAndOrientationsOfOtherWriters) {
  const std::vector<std::string> plain = {"#?RADIANCE", "FORMAT=32-bit_rle_rgbe"};
  // The picture: row 0 is 1 2 3, row 1 is 11 12 13.
  struct Case {
    const char* what;
    std::vector<std::string> header;
    std::string resolution;
    std::vector<uint8_t> reds;
    std::string eol;
  } cases[] = {
      {"top down", plain, "-Y 2 +X 3", {1, 2, 3, 11, 12, 13}, "\n"},
      {"no FORMAT line", {"#?RADIANCE", "EXPOSURE=1.0"}, "-Y 2 +X 3", {1, 2, 3, 11, 12, 13}, "\n"},
      {"CRLF lines", {"#?RGBE", "FORMAT=32-bit_rle_rgbe"}, "-Y 2 +X 3", {1, 2, 3, 11, 12, 13}, "\r\n"},
      {"bottom up", plain, "+Y 2 +X 3", {11, 12, 13, 1, 2, 3}, "\n"},
      {"right to left", plain, "-Y 2 -X 3", {3, 2, 1, 13, 12, 11}, "\n"},
      {"bottom up, right to left", plain, "+Y 2 -X 3", {13, 12, 11, 3, 2, 1}, "\n"},
      {"columns", plain, "+X 3 -Y 2", {1, 11, 2, 12, 3, 13}, "\n"},
      {"columns from the bottom right", plain, "-X 3 +Y 2", {13, 3, 12, 2, 11, 1}, "\n"},
  };
  // Each case stores the same 2 x 3 picture in its resolution line's order, and decoding must
  // yield rows from the top left: 1 2 3 11 12 13. For example, "-X 3 +Y 2" stores columns from the
  // right, each from the bottom: 13, 3, then 12, 2, then 11, 1.
  for (const Case& c : cases) {
    const auto hdr = RadianceFile(c.header, c.resolution, c.reds, c.eol);
    Image im;
    std::string err;
    ASSERT_TRUE(DecodePicture(hdr.data(), hdr.size(), PictureReader::Radiance, im, err)) << c.what << ": " << err;
    ASSERT_EQ(im.width, 3u) << c.what;
    ASSERT_EQ(im.height, 2u) << c.what;
    const float want[6] = {1, 2, 3, 11, 12, 13};
    for (int i = 0; i < 6; ++i) {
      float px[4];
      std::memcpy(px, &im.pixels[i * 16], 16);
      EXPECT_EQ(px[0], want[i]) << c.what << " pixel " << i;
    }
  }

  struct Refused {
    const char* what;
    std::vector<uint8_t> bytes;
  } refused[] = {
      {"XYZE", RadianceFile({"#?RADIANCE", "FORMAT=32-bit_rle_xyze"}, "-Y 2 +X 3", {1, 2, 3, 11, 12, 13})},
      {"one axis twice", RadianceFile(plain, "-Y 2 +Y 3", {1, 2, 3, 11, 12, 13})},
      {"no such axis", RadianceFile(plain, "-Y 2 +Z 3", {1, 2, 3, 11, 12, 13})},
      {"trailing text", RadianceFile(plain, "-Y 2 +X 3 x", {1, 2, 3, 11, 12, 13})},
      {"zero rows", RadianceFile(plain, "+Y 0 +X 3", {})},
      {"a pixel short", RadianceFile(plain, "+X 3 +Y 2", {1, 2, 3, 11, 12})},
      {"CR only", RadianceFile(plain, "-Y 2 +X 3", {1, 2, 3, 11, 12, 13}, "\r")},
  };
  // Refused: an XYZE format, a repeated axis, an unknown axis, extra text after the sizes, zero
  // rows, 5 of 6 pixels, and bare CR line ends.
  for (const Refused& r : refused) {
    Image im;
    std::string err;
    EXPECT_FALSE(DecodePicture(r.bytes.data(), r.bytes.size(), PictureReader::Radiance, im, err)) << r.what;
  }
}

TEST(DecodePicture, RadianceRunLengthScanlinesDecodeExactly) {
  // stb_image_write codes scanlines of 8 to 32767 pixels with runs.
  std::vector<float> rgb;
  // 20 x 2 gives 40 pixels. The first 60 floats make row 0 a single value, and row 1 cycles
  // through seven multiples of 0.25 from 0 to 1.5.
  for (int i = 0; i < 40 * 3; ++i) rgb.push_back(i < 60 ? 0.5f : static_cast<float>(i % 7) * 0.25f);
  const auto hdr = EncodeHdr(20, 2, rgb);
  Image im;
  std::string err;
  ASSERT_TRUE(DecodePicture(hdr.data(), hdr.size(), PictureReader::Radiance, im, err)) << err;
  // 16 bytes per pixel: four floats.
  ASSERT_EQ(im.pixels.size(), 40u * 16);
  for (int i = 0; i < 40; ++i) {
    float px[4];
    std::memcpy(px, &im.pixels[i * 16], 16);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(px[k], rgb[i * 3 + k]) << i;
    EXPECT_EQ(px[3], 1.0f);
  }
}

TEST(ConvertImage, FormatsAndPremultiply) {
  Image im;
  im.width = 2;
  im.height = 1;
  im.format = DXGI_FORMAT_R8G8B8A8_UNORM;
  im.pixels = {200, 100, 50, 128, 255, 255, 255, 0};
  Image same = im;
  ASSERT_TRUE(ConvertImage(same, DXGI_FORMAT_R8G8B8A8_UNORM));
  EXPECT_EQ(same.pixels, im.pixels);  // already in the format: untouched
  ASSERT_TRUE(PremultiplyAlpha(same));
  // Premultiplying by 128/255 halves the colour: 200 gives 100, 100 gives 50 and 50 gives 25.
  // Alpha 0 zeroes the second pixel's colour.
  EXPECT_EQ(same.pixels, (std::vector<uint8_t>{100, 50, 25, 128, 0, 0, 0, 0}));

  Image half = im;
  ASSERT_TRUE(ConvertImage(half, DXGI_FORMAT_R16G16B16A16_FLOAT));
  ASSERT_EQ(half.pixels.size(), 16u);
  ASSERT_TRUE(PremultiplyAlpha(half));
  uint16_t h[8];
  std::memcpy(h, half.pixels.data(), 16);
  // In half floats, the premultiplied red is 200/255 times 128/255 within 1e-3, alpha stays
  // 128/255, and the transparent pixel's red is exactly 0.
  EXPECT_NEAR(HalfToFloat(h[0]), 200.0f / 255 * 128.0f / 255, 1e-3);
  EXPECT_NEAR(HalfToFloat(h[3]), 128.0f / 255, 1e-3);
  EXPECT_EQ(h[4], 0);

  Image hdr;
  hdr.width = 1;
  hdr.height = 1;
  hdr.format = DXGI_FORMAT_R32G32B32A32_FLOAT;
  const float px[4] = {3.0f, -1.0f, 0.5f, 1.0f};
  hdr.pixels.resize(16);
  std::memcpy(hdr.pixels.data(), px, 16);
  Image ldr = hdr;
  ASSERT_TRUE(ConvertImage(ldr, DXGI_FORMAT_R8G8B8A8_UNORM));
  // Converting to 8 bits clamps to 0..1 and scales: 3 gives 255, -1 gives 0, and 0.5 gives 127.5,
  // which rounds to 128.
  EXPECT_EQ(ldr.pixels, (std::vector<uint8_t>{255, 0, 128, 255}));
  ASSERT_TRUE(ConvertImage(hdr, DXGI_FORMAT_R16G16B16A16_FLOAT));
  std::memcpy(h, hdr.pixels.data(), 8);
  EXPECT_EQ(HalfToFloat(h[0]), 3.0f);  // kept beyond 1 for the float back buffer

  // A block-compressed target is refused.
  EXPECT_FALSE(ConvertImage(ldr, DXGI_FORMAT_BC1_UNORM));
}

TEST(Half, RoundingAndRange) {
  // 0x7BFF is the largest finite half, 65504, and larger values clamp to it. 5.96e-8 is the
  // smallest subnormal, 0x0001, while 2e-8 is below half of it and rounds to zero. 1 + 1/2048 lies
  // midway between 1 and the next half, 1 + 1/1024, and rounds to the even mantissa.
  EXPECT_EQ(FloatToHalf(1.0f), 0x3C00);
  EXPECT_EQ(FloatToHalf(-2.0f), 0xC000);
  EXPECT_EQ(FloatToHalf(65504.0f), 0x7BFF);
  EXPECT_EQ(FloatToHalf(1e9f), 0x7BFF);  // finite, never infinity
  EXPECT_EQ(FloatToHalf(5.9604645e-8f), 0x0001);
  EXPECT_EQ(FloatToHalf(2.0e-8f), 0x0000);
  EXPECT_EQ(FloatToHalf(1.0f + 1.0f / 2048), 0x3C00);  // tie to even
  for (uint16_t v : {0x0001, 0x03FF, 0x0400, 0x3555, 0x7BFF, 0xBC00})
    EXPECT_EQ(FloatToHalf(HalfToFloat(v)), v);
}

}  // namespace
