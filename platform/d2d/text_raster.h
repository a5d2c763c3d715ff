#pragma once
// Text runs rasterised by Qt into coverage images (bidirectional text and complex scripts are
// laid out and shaped by Qt).
#include <cstdint>
#include <string>
#include <vector>

struct TextRunFont {
  std::vector<std::string> families;  // in fallback order
  float pixelSize = 24.0f;
  int weight = 400;
};

// The font that stands in for the face `face` (the families of FontFamiliesForFace).
TextRunFont TextRunFontForFace(const std::string& face, float pixelSize, int weight);

// One rasterised run: 8-bit coverage, rows of `width` bytes. (left, top) is where the image's
// top-left pixel lies relative to the top-left corner of the layout box.
struct TextRunImage {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<uint8_t> coverage;
};

// Makes sure a Qt GUI application object exists (fonts need one); creates one when none does,
// falling back to Qt's offscreen platform when no display is reachable. Call on the main thread.
void EnsureTextRasterizer();

// Lays the UTF-8 text out in a box `wrapWidth` pixels wide (left-aligned, the paragraph direction
// from its first strong character, lines wrapped at word boundaries, or anywhere for a word longer
// than the box) and rasterises it. An empty image for
// an empty or blank text.
TextRunImage RasterizeTextRun(const std::string& utf8, const TextRunFont& font, float wrapWidth);

// True when one of the families has a glyph for every character of the text (spaces aside).
bool FontCoversText(const TextRunFont& font, const std::string& utf8);
