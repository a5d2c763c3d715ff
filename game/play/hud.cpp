/*
 * Builds the stage-play HUD as data rather than drawing it. HudLines turns a HudValues snapshot
 * into five positioned text lines from per-language printf tables. The minimap functions turn a
 * stage image into a list of filled rectangles. ComputeMinimapBounds fixes the shown area once at
 * stage start. LayoutMinimap then uses those bounds with MinimapSide for the panel size and
 * MinimapCellColour for each cell. A language or world index outside the tables gives empty text
 * instead of a table read.
 */
#include "game/play/hud.h"

#include <algorithm>
#include <cstdio>

#include "formats/save_data.h"   // kLanguageCount
#include "formats/stage_file.h"  // kWorldCount
#include "game/game_state.h"
#include "game/puzzle/puzzle.h"

namespace {

// Home-made stage, extra stage, stage.
const char* const kStageLine[kLanguageCount][3] = {
    {"自作ステージ %3dfps", "エクストラステージ %03d %3dfps", "ステージ %03d %3dfps"},  // 0 Japanese
    {"Homemade Stage %3dfps", "Extra Stage %03d %3dfps", "Stage %03d %3dfps"},  // 1 English
    {"自建舞台 %3dfps", "额外阶段 %03d %3dfps", "阶段     %03d %3dfps"},  // 2 Chinese
    {"자작 스테이지     %3dfps", "엑스트라 스테이지 %03d %3dfps", "스테이지          %03d %3dfps"},  // 3 Korean
    {"Scène construite à la maison %3dfps", "étape supplémentaire %03d %3dfps", "scène %03d %3dfps"},  // 4 French
    {"Palcoscenico costruito in casa %3dfps", "fase extra %03d %3dfps", "palcoscenico %03d %3dfps"},  // 5 Italian
    {"Escenario casero %3dfps", "etapa extra %03d %3dfps", "escenario %03d %3dfps"},  // 6 Spanish
    {"Palco construído em casa %3dfps", "fase adicional %03d %3dfps", "fase %03d %3dfps"},  // 7 Portuguese
    {"المسرح المحلي d %3dfps", "المسرح زيادة d %03d %3dfps", "المسرح d %03d %3dfps"},  // 8 Arabic
    {"خاندانی سٹیج d %3dfps", "اضافی سٹیج d %03d %3dfps", "سٹیج d %03d %3dfps"},  // 9 Urdu
    {"လက်လုပ်ဇာတ်စင် %3dfps", "အပိုစမ်းသပ်မှု %03d %3dfps", "ဇာတ်စင် %03d %3dfps"},  // 10 Burmese
    {"បង្កើតដោយខ្លួនឯង %3dfps", "កន្លែងដាក់ប៊ី %03d %3dfps", "ដំណាក់កាល %03d %3dfps"},  // 11 Khmer
};

// Goal spots, steps, time.
const char* const kCountLines[kLanguageCount][3] = {
    {"置き場所 %02d/%02d個", "歩数\u3000\u3000     %02d,%03d歩/最速     %02d,%03d歩", "タイム\u3000 %02d:%02d:%02d.%03d/最速 %02d:%02d:%02d.%03d"},  // 0 Japanese
    {"place to put things %02d/%02d", "steps\u3000        %02d,%03d/fastest       %02d,%03d", "time  \u3000 %02d:%02d:%02d.%03d/fastest %02d:%02d:%02d.%03d"},  // 1 English
    {"卧室     %02d/%02d件", "步数\u3000       %02d,%03d步/最快     %02d,%03d步", "时间\u3000   %02d:%02d:%02d.%03d/最快 %02d:%02d:%02d.%03d"},  // 2 Chinese
    {"보관 장소         %02d/%02d개", "걸음 수\u3000\u3000           %02d,%03d걸음/가장 빠른   %02d,%03d걸음", "백리향\u3000          %02d:%02d:%02d.%03d/가장 빠른 %02d:%02d:%02d.%03d"},  // 3 Korean
    {"chambre d'amis %02d/%02dpièce", "nombre de pas\u3000\u3000     %02d,%03détape/le plus rapide     %02d,%03ddétape", "temps \u3000 %02d:%02d:%02d.%03d/le plus rapide %02d:%02d:%02d.%03d"},  // 4 French
    {"stanza di casa %02d/%02dpezzo", "numero di passi\u3000\u3000     %02d,%03dpasso/più veloce     %02d,%03dpasso", "tempo\u3000 %02d:%02d:%02d.%03d/più veloce %02d:%02d:%02d.%03d"},  // 5 Italian
    {"habitación %02d/%02dpieza", "número de pasos\u3000\u3000     %02d,%03dpaso/el más rápido     %02d,%03dpaso", "tiempo\u3000 %02d:%02d:%02d.%03d/el más rápido %02d:%02d:%02d.%03d"},  // 6 Spanish
    {"sala de estar %02d/%02dpeça", "número de etapas\u3000\u3000     %02d,%03dpasso/mais rápido     %02d,%03dpasso", "tempo\u3000 %02d:%02d:%02d.%03d/mais rápido %02d:%02d:%02d.%03d"},  // 7 Portuguese
    {"موقع التخزين d %02d/%02d", "عدد الخطوات\u3000\u3000d  %02d,%03d/أسرع   d %02d,%03d", "الوقت\u3000d %02d:%02d:%02d.%03d/أسرع d %02d:%02d:%02d.%03d"},  // 8 Arabic
    {"سٹاک ہوم جگہ d %02d/%02d", "خطوط کی تعداد\u3000d %02d,%03d/تیز ترین d %02d,%03d", "وقت ختم ہو گیا ہے ۔ d %02d:%02d:%02d.%03d/تیز ترین d %02d:%02d:%02d.%03d"},  // 9 Urdu
    {"ပိုဇက်ရှင်းနင်း %02d/%02dအဆင့်", "ခြေလှမ်း\u3000\u3000     %02d,%03dအာယုမုလေး/အမြန်ဆုံး     %02d,%03dအာယုမုလေး", "အချိန်\u3000 %02d:%02d:%02d.%03d/အမြန်ဆုံး %02d:%02d:%02d.%03d"},  // 10 Burmese
    {"កន្លែងស្តុក %02d/%02dផ្លែ", "ចំនួនជំហាន\u3000\u3000     %02d,%03dជំហាន/ល្បឿនលឿន     %02d,%03dជំហាន", "ពេល\u3000 %02d:%02d:%02d.%03d/ល្បឿនលឿន %02d:%02d:%02d.%03d"},  // 11 Khmer
};

// Indexed [language][world]; WorldName checks both indices before reading.
const char* const kWorldNames[kLanguageCount][kWorldCount] = {
    {"レンガ通りの世界", "氷雪の世界", "スクラップの世界", "廃屋の世界", "天空の世界", "ダークゾーンの世界", "クリスタルパレスの世界", "海中の世界"},  // 0 Japanese
    {"World of Brick Street", "World of Ice and Snow", "World of Scrap", "World of Abandoned Houses", "World of the Sky", "World of the Dark Zone", "World of Crystal Palace", "World Under the Sea"},  // 1 English
    {"砖路世界", "冰雪世界", "废品世界", "废弃房屋的世界", "天空世界", "黑暗地带的世界", "水晶宫世界", "海底世界"},  // 2 Chinese
    {"벽돌 거리의 세계", "얼음과 눈의 세계", "스크랩의 세계", "폐가의 세계", "천공의 세계", "다크존의 세계", "크리스탈 팰리스 세계", "해저 세계"},  // 3 Korean
    {"Le monde de la route des briques", "Un monde de glace et de neige", "Le monde de la ferraille", "Le monde des maisons abandonnées", "Le monde du ciel", "Le monde de la zone sombre", "Le monde du Palais de Cristal", "Monde sous-marin"},  // 4 French
    {"Il mondo di Brick Road", "Un mondo di ghiaccio e neve", "Il mondo dei rottami", "Il mondo delle case abbandonate", "Il mondo del cielo", "Il mondo della Zona Oscura", "Il mondo del Palazzo di Cristallo", "Il mondo sottomarino"},  // 5 Italian
    {"El mundo de Brick Road", "Un mundo de hielo y nieve", "El mundo de la chatarra", "El mundo de las casas abandonadas", "El mundo del cielo", "El mundo de la Zona Oscura", "El mundo del Palacio de Cristal", "El mundo submarino"},  // 6 Spanish
    {"O mundo de Brick Road", "Um mundo de gelo e neve", "O mundo da sucata", "O mundo das casas abandonadas", "O mundo do céu", "O mundo da Zona Negra", "O mundo do Palácio de Cristal", "O mundo subaquático"},  // 7 Portuguese
    {"عالم شارع الطوب", "العالم الجليدي", "عالم الخردة", "العالم المهجور", "العالم السماوي", "عالم المنطقة المظلمة", "عالم كريستال بالاس", "العالم التحمائي"},  // 8 Arabic
    {"پچھلی گلی کی دنیا ۔", "برف کی دنیا ۔", "سپاٹ ورلڈ", "آزادی کا دنیا ۔", "آسمان کا دنیا ۔", "دنیا کا اندھیرا حصہ ۔", "کرسٹل پیلس کی دنیا", "نیچے کی دنیا ۔"},  // 9 Urdu
    {"အုတ်နီခဲလမ်းပေါ်ကကမ္ဘာ", "ရေခဲနှင့်နှင်းကမ္ဘာ", "အပိုင်းအစကမ္ဘာ", "အတားအဆီးများဖြတ်ကျော်သောမြင်း", "ကောင်းကင်ကမ္ဘာ", "အမှောင်ဇုန်ကမ္ဘာ", "ပုံဆောင်ခဲနန်းတော်ကမ္ဘာ", "ရေအောက်ကမ္ဘာ"},  // 10 Burmese
    {"ផ្លូវឥដ្ឋ", "ពិភពលោកនៃព្រិលទឹកកក", "សំណល់ដែក", "ពិភពលោកនៃផ្ទះដែលគេបោះបង់", "ពិភពលោក", "ពិភពលោកនៃតំបន់ងងឹត", "ពិភពលោកនៃគ្រីស្តាល់", "ពិភពនៅក្រោមទឹក"},  // 11 Khmer
};

// Guards every table read in this file; rows run from 0 to kLanguageCount - 1.
bool KnownLanguage(int language) { return language >= 0 && language < kLanguageCount; }

// The formats come from the tables, so the arguments passed must match each entry's conversions in
// count and type; nothing checks this.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[512];
  // snprintf cuts a longer result to 511 bytes and still terminates it, so the buffer is a valid
  // string for the return.
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

}  // namespace

// Integer division, e.g. ticks 4 gives 15 and ticks 7 gives 8; 0 or a negative count gives 60 and
// avoids a division by zero.
int HudFrameRate(int ticks) { return ticks > 0 ? 60 / ticks : 60; }

std::string WorldName(int language, int world) {
  // Returns an empty string for a bad index, which HudLines draws as an empty world line.
  if (!KnownLanguage(language) || world < 0 || world >= kWorldCount) return "";
  return kWorldNames[language][world];
}

std::array<HudLine, kHudLines> HudLines(const HudValues& v) {
  std::array<HudLine, kHudLines> lines;
  for (int i = 0; i < kHudLines; ++i) lines[i].y = 10 + 30 * i;
  lines[4].text = WorldName(v.language, v.world);
  lines[4].drawn = true;
  if (!KnownLanguage(v.language)) return lines;

  const int fps = HudFrameRate(v.ticks);
  const auto& stage = kStageLine[v.language];
  // The home-made stage number takes the format without a number. Numbers above kLastMainStage use
  // the extra-stage format, and the rest use the plain stage format, each printed as three digits.
  if (v.stageNumber == kHomeMadeStage)
    lines[0].text = Format(stage[0], fps);
  else if (v.stageNumber > kLastMainStage)
    lines[0].text = Format(stage[1], v.stageNumber, fps);
  else
    lines[0].text = Format(stage[2], v.stageNumber, fps);

  const auto& counts = kCountLines[v.language];
  lines[1].text = Format(counts[0], v.goalFilled, v.goalTotal);
  // Steps are split at the thousands so the tables can print a separator: 12345 steps prints as
  // 12,345.
  lines[2].text = Format(counts[1], v.stepCount / 1000, v.stepCount % 1000, v.bestSteps / 1000, v.bestSteps % 1000);
  // Times are in milliseconds: 3723456 gives h 1, m 62 % 60 = 2, s 3723 % 60 = 3, ms 456, printed
  // as 01:02:03.456.
  auto h = [](int t) { return t / 3600000; };
  auto m = [](int t) { return (t / 60000) % 60; };
  auto s = [](int t) { return (t / 1000) % 60; };
  auto ms = [](int t) { return t % 1000; };
  lines[3].text = Format(counts[2], h(v.elapsedTime), m(v.elapsedTime), s(v.elapsedTime), ms(v.elapsedTime),
                         h(v.bestTime), m(v.bestTime), s(v.bestTime), ms(v.bestTime));
  for (int i = 0; i < 4; ++i) lines[i].drawn = true;
  return lines;
}

// The smallest rectangle of cells with any floor, widened by 2 on each side and clamped to 0..59.
// Floor in rows 10 to 20 and columns 5 to 30 gives columns 3..32 and rows 8..22.
MinimapBounds ComputeMinimapBounds(const StageImage& image) {
  // Starting min at 59 and max at 0 lets the first floor cell set all four.
  int minRow = 59, minCol = 59, maxRow = 0, maxCol = 0;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      if (image.floor[r][c] == FLOOR_NONE) continue;
      minRow = std::min(minRow, r);
      minCol = std::min(minCol, c);
      maxRow = std::max(maxRow, r);
      maxCol = std::max(maxCol, c);
    }
  // With no floor at all the mins stay 59 and the maxes 0, giving min 57 above max 2.
  // LayoutMinimap then lays out no cells.
  return {std::max(minCol - 2, 0), std::max(minRow - 2, 0), std::min(maxCol + 2, 59), std::min(maxRow + 2, 59)};
}

// Checked in order, so baggage wins over every floor, including none. Ice without a wall comes
// next; then no floor draws nothing. Non-ice floor draws as wall when wall > 0 and as floor when
// wall is 0.
bool MinimapCellColour(int floor, int wall, int baggage, uint32_t& colour) {
  if (baggage > 0) return colour = kMinimapBaggage, true;
  if (floor == FLOOR_ICE && wall == 0) return colour = kMinimapIce, true;
  if (floor == FLOOR_NONE) return false;
  if (floor != FLOOR_ICE && wall > 0) return colour = kMinimapWall, true;
  if (floor != FLOOR_ICE && wall == 0) return colour = kMinimapFloor, true;
  // Also reached by a non-ice floor with a negative wall value.
  return false;  // a wall on ice
}

// Rounds a seventh of the width down to a multiple of 10: width 1920 gives 274, then 27, then 270.
int32_t MinimapSide(int32_t backBufferWidth) { return 10 * ((backBufferWidth / 7) / 10); }

// Clears `out` first, so the vector holds only this frame's rectangles; drawing them in order puts
// later rectangles over earlier ones.
void LayoutMinimap(const StageImage& image, const MinimapBounds& b, int32_t bw, float playerX, float playerZ,
                   std::vector<SpriteRect>& out) {
  out.clear();
  const int32_t side = MinimapSide(bw);
  // The panel is a side-by-side square flush with the right edge and the top of the back buffer.
  const int32_t left = bw - side;
  // Unsigned divisions: bounds of a stage without floor give empty cells.
  const auto cellW = static_cast<int32_t>(static_cast<uint32_t>(side) / static_cast<uint32_t>(b.maxCol - b.minCol + 1));
  const auto cellH = static_cast<int32_t>(static_cast<uint32_t>(side) / static_cast<uint32_t>(b.maxRow - b.minRow + 1));
  // Places grid cell (r, c) relative to the bounds' top-left corner inside the panel.
  auto cell = [&](int r, int c, uint32_t colour, int32_t alpha) {
    const int32_t x = left + (c - b.minCol) * cellW;
    const int32_t y = (r - b.minRow) * cellH;
    out.push_back({alpha, x, y, x + cellW, y + cellH, colour});
  };
  // A translucent black square behind the cells.
  out.push_back({kMinimapPanelAlpha, left, 0, bw, side, 0x000000});
  for (int r = b.minRow; r <= b.maxRow; ++r)
    for (int c = b.minCol; c <= b.maxCol; ++c) {
      uint32_t colour = 0;
      if (MinimapCellColour(image.floor[r][c], image.wall[r][c], image.baggage[r][c], colour))
        cell(r, c, colour, kMinimapCellAlpha);
    }
  // Added last so it is drawn over any cell colour at the player's position.
  cell(PlayerCellIndex(playerX), PlayerCellIndex(playerZ), kMinimapPlayer, kMinimapCellAlpha);
}
