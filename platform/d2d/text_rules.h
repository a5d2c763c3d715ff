#pragma once
// The rules of text and sprite drawing that need no window: colours, the brush-change threshold,
// the layout box, the outline passes and the font faces. No Qt, no GL.
#include <cstdint>
#include <string>
#include <vector>

struct ColorF {
  float r = 0, g = 0, b = 0, a = 0;
};

// Components 0..255 (out-of-range values are clamped first: callers hand the highlight a red of
// 65,025, which the HDR rule would turn into infinity) as 0..1; with `hdr` red, green and blue
// become pow(c, 2.2) * 1.8.
ColorF TextColour(int red, int green, int blue, int alpha, bool hdr);

// k * 255 cut to a whole number: the red of the highlight colour (0 green, 1 yellow).
int HighlightRed(double k);

// The colour and outline brushes of text drawing. A new colour replaces both only when some
// component differs by 0.001 or more from the current one.
struct TextBrushes {
  ColorF colour{1, 1, 1, 1};
  ColorF outline{0, 0, 0, 1};
  // True when the brushes were remade.
  bool Update(const ColorF& next);
};

struct RectF {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// The layout box of a text line drawn at (x, y).
RectF TextLayoutBox(int x, int y);
inline constexpr float kTextBoxWidth = 1500.0f;
inline constexpr float kTextSize = 24.0f;  // pixels at 96 dots per inch
inline constexpr int kTextWeight = 400;

// The outline is the text drawn one pixel left, right, up and down, in this order.
inline constexpr int kOutlineOffsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// 0xRRGGBB with alpha 0..255 as a colour.
ColorF SpriteColour(uint32_t rgb, int alpha);

// The face a language's text uses (English for values without their own face).
const char* FontFaceForLanguage(int language);

// The installed families that stand in for a face, in fallback order.
std::vector<std::string> FontFamiliesForFace(const std::string& face);
