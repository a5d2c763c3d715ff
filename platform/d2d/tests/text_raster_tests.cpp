#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/d2d/text_raster.h"
#include "platform/d2d/text_rules.h"
#include "render/loading_message.h"

namespace {

// The renderer's text font of a language.
TextRunFont FontFor(int language) {
  return TextRunFontForFace(FontFaceForLanguage(language), kTextSize, kTextWeight);
}

int InkPixels(const TextRunImage& im) {
  return static_cast<int>(std::count_if(im.coverage.begin(), im.coverage.end(), [](uint8_t c) { return c > 128; }));
}

// First row with ink among columns [x0, x1).
int TopInkRow(const TextRunImage& im, int x0, int x1) {
  for (int y = 0; y < im.height; ++y)
    for (int x = x0; x < x1; ++x)
      if (im.coverage[size_t(y) * im.width + x] > 128) return y;
  return im.height;
}

// Whether the upper halves of the AVX registers are in use (XGETBV 1, bit 2); false where the
// processor cannot tell.
bool UpperVectorHalvesInUse() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d) || (c & bit_OSXSAVE) == 0) return false;
  if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d) || (a & 4) == 0) return false;
  uint32_t low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return (low & 4) != 0;
#else
  return false;
#endif
}

// Qt's start and its first layout leave the upper halves of the AVX registers in use on some
// processors, where every SSE instruction after them then runs slower; the rasteriser clears them.
TEST(TextRasterCalls, LeaveNoUpperVectorHalvesInUse) {
  EnsureTextRasterizer();
  const bool afterStart = UpperVectorHalvesInUse();
  const TextRunImage im = RasterizeTextRun(kLoadingMessages[1], FontFor(1), kTextBoxWidth);
  const bool afterRun = UpperVectorHalvesInUse();
  const bool covered = FontCoversText(FontFor(2), kLoadingMessages[2]);
  const bool afterCover = UpperVectorHalvesInUse();
  EXPECT_FALSE(afterStart);
  EXPECT_FALSE(afterRun);
  EXPECT_FALSE(afterCover);
  EXPECT_GT(im.width, 0);
  EXPECT_TRUE(covered);
}

class TextRaster : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTextRasterizer(); }
};

TEST_F(TextRaster, EveryLanguageHasItsGlyphsAndInk) {
  for (int lang = 0; lang < kLanguageCount; ++lang) {
    const TextRunFont font = FontFor(lang);
    EXPECT_TRUE(FontCoversText(font, kLoadingMessages[lang])) << "language " << lang;
    TextRunImage im = RasterizeTextRun(kLoadingMessages[lang], font, kTextBoxWidth);
    ASSERT_GT(im.width, 100) << lang;
    EXPECT_GT(InkPixels(im), 200) << lang;
    EXPECT_LE(im.width, kTextBoxWidth + 4) << lang;
    EXPECT_LT(im.height, 100) << lang;  // one line
    EXPECT_GE(im.left, -2) << lang;
  }
}

TEST_F(TextRaster, LongTextWrapsInsideTheBox) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "wrapping ";
  TextRunImage one = RasterizeTextRun("wrapping", FontFor(1), kTextBoxWidth);
  TextRunImage many = RasterizeTextRun(words, FontFor(1), kTextBoxWidth);
  EXPECT_LE(many.left + many.width, kTextBoxWidth + 4);
  EXPECT_GT(many.height, 3 * (one.height - 4));
  EXPECT_TRUE(RasterizeTextRun("   ", FontFor(1), kTextBoxWidth).coverage.empty());
}

TEST_F(TextRaster, ArabicRunsRightToLeft) {
  // Logical order: four alefs (tall strokes), spaces, one beh (low). Drawn right to left, the
  // beh ends up on the left and the alefs on the right.
  const std::string text = "اااا          ب";
  TextRunImage im = RasterizeTextRun(text, FontFor(8), kTextBoxWidth);
  ASSERT_GT(im.width, 30);
  const int third = im.width / 3;
  EXPECT_LT(TopInkRow(im, 2 * third, im.width), TopInkRow(im, 0, third));
}

TEST_F(TextRaster, IdenticalRunsRasteriseIdentically) {
  TextRunImage a = RasterizeTextRun(kLoadingMessages[11], FontFor(11), kTextBoxWidth);
  TextRunImage b = RasterizeTextRun(kLoadingMessages[11], FontFor(11), kTextBoxWidth);
  EXPECT_EQ(a.coverage, b.coverage);
  EXPECT_EQ(a.top, b.top);
}

}  // namespace
