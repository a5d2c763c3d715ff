/*
 * Turns integer colour components into 0..1 floats, raised for HDR when asked, and decides when
 * text brushes change, using a small threshold. It also gives the fixed layout box, splits packed
 * sprite colours, and maps a language number to a face name and that face to a list of installed
 * families.
 */
#include "platform/d2d/text_rules.h"

#include <algorithm>
#include <cmath>

#include "formats/save_data.h"  // Language

namespace {

// Clamps before dividing: 65,025 becomes 255, which is 1.0, and -5 becomes 0.
float Channel(int c) { return static_cast<float>(std::clamp(c, 0, 255)) / 255.0f; }

// 1.0 becomes 1.8, and 0.5 becomes about 0.39.
float HdrChannel(float c) { return std::pow(c, 2.2f) * 1.8f; }

bool Near(float a, float b) { return std::fabs(a - b) < 0.001f; }

}  // namespace

ColorF TextColour(int red, int green, int blue, int alpha, bool hdr) {
  ColorF c{Channel(red), Channel(green), Channel(blue), Channel(alpha)};
  if (hdr) {
    c.r = HdrChannel(c.r);
    c.g = HdrChannel(c.g);
    c.b = HdrChannel(c.b);
  }
  return c;
}

// Truncates toward zero, so 0.5 gives 127.
int HighlightRed(double k) { return static_cast<int>(k * 255.0); }

bool TextBrushes::Update(const ColorF& next) {
  // The change is skipped only when every component is within 0.001.
  if (Near(colour.r, next.r) && Near(colour.g, next.g) && Near(colour.b, next.b) && Near(colour.a, next.a))
    return false;
  colour = next;
  // The outline is black at the new colour's alpha.
  outline = ColorF{0, 0, 0, next.a};
  return true;
}

RectF TextLayoutBox(int x, int y) {
  // The box runs from 15 pixels above y to 45 below it and is kTextBoxWidth wide.
  return RectF{static_cast<float>(x), static_cast<float>(y - 15), static_cast<float>(x) + kTextBoxWidth,
               static_cast<float>(y + 45)};
}

ColorF SpriteColour(uint32_t rgb, int alpha) {
  // Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue; any higher bits are dropped.
  return ColorF{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
                alpha / 255.0f};
}

const char* FontFaceForLanguage(int language) {
  switch (language) {
    case LANGUAGE_JAPANESE:
      return "MS ゴシック";
    case LANGUAGE_CHINESE:
      return "Microsoft YaHei UI";
    case LANGUAGE_KOREAN:
      return "Malgun Gothic";
    case LANGUAGE_MYANMAR:
      return "Myanmar Text";
    case LANGUAGE_KHMER:
      return "Khmer Mondulkiri";
    default:
      return "Segoe UI";
  }
}

std::vector<std::string> FontFamiliesForFace(const std::string& face) {
  static const char* const kJapanese[] = {"MS ゴシック", "ＭＳ Ｐ明朝", "MS 明朝", "MS UI Gothic", "MS Shell Dlg"};
  // The first matching rule wins, and an unknown face gets the broad default list.
  for (const char* f : kJapanese)
    if (face == f) return {"Noto Sans CJK JP", "Noto Sans"};
  if (face == "Microsoft YaHei UI") return {"Noto Sans CJK SC", "Noto Sans"};
  if (face == "Malgun Gothic") return {"Noto Sans CJK KR", "Noto Sans"};
  if (face == "Myanmar Text") return {"Noto Sans Myanmar", "Noto Sans"};
  if (face == "Khmer Mondulkiri") return {"Noto Sans Khmer", "Noto Sans"};
  // "Segoe UI" and any face we do not know
  return {"Noto Sans", "Noto Naskh Arabic", "Noto Nastaliq Urdu", "Noto Sans CJK JP", "Noto Sans CJK SC",
          "Noto Sans CJK KR"};
}
