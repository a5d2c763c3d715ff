/*
 * Checks the window-free text rules with fixed numbers: colour conversion with and without HDR,
 * the highlight red, when brushes are remade, the layout box and outline order, sprite colour
 * splitting, the face and fallback families for each language, and least-recently-used eviction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formats/save_data.h"  // kLanguageCount, Language
#include "platform/d2d/lru_cache.h"
#include "platform/d2d/text_rules.h"

namespace {

TEST(TextColour, PlainAndHdrRules) {
  // 128/255 is about 0.502; raised to the power 2.2 that is about 0.2195, and times 1.8 about
  // 0.395.
  const float grey = std::pow(128.0f / 255.0f, 2.2f) * 1.8f;
  struct Case {
    int r, g, b, a;
    bool hdr;
    ColorF expected;
  } cases[] = {
      {255, 255, 255, 255, false, {1, 1, 1, 1}},
      {255, 255, 255, 255, true, {1.8f, 1.8f, 1.8f, 1}},
      {128, 128, 128, 128, true, {grey, grey, grey, 128 / 255.0f}},  // alpha keeps the plain rule
      {128, 0, 64, 0, false, {128 / 255.0f, 0, 64 / 255.0f, 0}},
      // the pause menu's red of 65,025 is clamped before the HDR rule, so it stays finite
      {65025, 255, 0, 255, true, {1.8f, 1.8f, 0, 1}},
      {65025, 255, 0, 255, false, {1, 1, 0, 1}},
      {-5, 300, 0, 999, true, {0, 1.8f, 0, 1}},
  };
  // Each component must match within 1e-5, and red must stay finite even for the 65,025 input.
  for (const Case& c : cases) {
    ColorF got = TextColour(c.r, c.g, c.b, c.a, c.hdr);
    EXPECT_NEAR(got.r, c.expected.r, 1e-5) << c.r;
    EXPECT_NEAR(got.g, c.expected.g, 1e-5) << c.g;
    EXPECT_NEAR(got.b, c.expected.b, 1e-5) << c.b;
    EXPECT_NEAR(got.a, c.expected.a, 1e-5) << c.a;
    EXPECT_TRUE(std::isfinite(got.r));
  }
}

TEST(TextColour, HighlightRed) {
  EXPECT_EQ(HighlightRed(0.0), 0);
  // 0.5 * 255 = 127.5, which is cut to 127.
  EXPECT_EQ(HighlightRed(0.5), 127);
  EXPECT_EQ(HighlightRed(1.0), 255);
}

TEST(TextBrushes, RemadeOnlyBeyondTheThreshold) {
  TextBrushes b;
  // The brushes start white, so white changes nothing.
  EXPECT_FALSE(b.Update({1, 1, 1, 1}));  // the starting white
  const ColorF green{0, 1, 0, 0.5f};
  // Green differs, so both brushes are remade; the outline becomes black with green's alpha of
  // 0.5.
  EXPECT_TRUE(b.Update(green));
  EXPECT_EQ(b.outline.a, 0.5f);
  EXPECT_EQ(b.outline.r, 0.0f);
  EXPECT_FALSE(b.Update(green));
  // Red differs by only 0.0005, which is under the 0.001 threshold, so nothing is remade.
  EXPECT_FALSE(b.Update({0.0005f, 1, 0, 0.5f}));
  EXPECT_EQ(b.colour.r, 0.0f);  // the earlier colour stays
  // Alpha differs by 0.002, which is past the threshold.
  EXPECT_TRUE(b.Update({0, 1, 0, 0.502f}));
  EXPECT_EQ(b.outline.a, 0.502f);
}

TEST(TextLayout, BoxAndOutlineOrder) {
  // The top is y - 15 = 185, the bottom is y + 45 = 245, and the right edge is x + kTextBoxWidth =
  // 1600.
  RectF box = TextLayoutBox(100, 200);
  EXPECT_EQ(box.left, 100.0f);
  EXPECT_EQ(box.top, 185.0f);
  EXPECT_EQ(box.right, 1600.0f);
  EXPECT_EQ(box.bottom, 245.0f);
  const int order[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(kOutlineOffsets[i][0], order[i][0]);
    EXPECT_EQ(kOutlineOffsets[i][1], order[i][1]);
  }
}

TEST(SpriteColour, SplitsRgb) {
  // The three bytes 0x80, 0x40 and 0x20 give 128, 64 and 32 over 255.
  ColorF c = SpriteColour(0x804020, 200);
  EXPECT_FLOAT_EQ(c.r, 128 / 255.0f);
  EXPECT_FLOAT_EQ(c.g, 64 / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 32 / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 200 / 255.0f);
}

TEST(Fonts, FaceByLanguageAndFamilies) {
  // The table is indexed by language number, so it also fixes which number belongs to each face.
  const std::string faces[] = {"MS ゴシック", "Segoe UI", "Microsoft YaHei UI", "Malgun Gothic",
                               "Segoe UI",   "Segoe UI", "Segoe UI",           "Segoe UI",
                               "Segoe UI",   "Segoe UI", "Myanmar Text",       "Khmer Mondulkiri"};
  for (int i = 0; i < kLanguageCount; ++i) EXPECT_EQ(FontFaceForLanguage(i), faces[i]) << i;
  // Numbers outside 0 to kLanguageCount - 1 fall back to the default face.
  EXPECT_STREQ(FontFaceForLanguage(kLanguageCount), "Segoe UI");
  EXPECT_STREQ(FontFaceForLanguage(-1), "Segoe UI");

  // A face from the Japanese list that no language uses still maps to the Japanese families.
  EXPECT_EQ(FontFamiliesForFace("ＭＳ Ｐ明朝").front(), "Noto Sans CJK JP");
  EXPECT_EQ(FontFamiliesForFace("Microsoft YaHei UI").front(), "Noto Sans CJK SC");
  EXPECT_EQ(FontFamiliesForFace("Malgun Gothic").front(), "Noto Sans CJK KR");
  EXPECT_EQ(FontFamiliesForFace("Myanmar Text").front(), "Noto Sans Myanmar");
  EXPECT_EQ(FontFamiliesForFace("Khmer Mondulkiri").front(), "Noto Sans Khmer");
  // In the default list, the Arabic and Urdu families come right after the base family.
  const auto segoe = FontFamiliesForFace("Segoe UI");
  ASSERT_GE(segoe.size(), 3u);
  EXPECT_EQ(segoe[0], "Noto Sans");
  EXPECT_EQ(segoe[1], "Noto Naskh Arabic");
  EXPECT_EQ(segoe[2], "Noto Nastaliq Urdu");
}

TEST(LruCache, EvictsTheLeastRecentlyUsed) {
  LruCache<std::string, int> cache(2);
  cache.Insert("a", 1);
  cache.Insert("b", 2);
  // Find moves "a" to the newest place, so the next insert at capacity 2 evicts "b".
  ASSERT_NE(cache.Find("a"), nullptr);  // "b" is now the oldest
  cache.Insert("c", 3);
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_EQ(*cache.Find("a"), 1);
  EXPECT_EQ(*cache.Find("c"), 3);
  // Inserting an existing key overwrites it through Find, so the size stays 2 and nothing is
  // evicted.
  cache.Insert("c", 4);  // replacing does not evict
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(*cache.Find("c"), 4);
  EXPECT_EQ(*cache.Find("a"), 1);
}

}  // namespace
