// What the player reads when a stage file cannot be played, in the record's language.
#include <cstdio>

#include "formats/save_data.h"  // kLanguageCount, Language
#include "game/play/stage_attempt.h"

namespace {

// One row per language: a heading, reason formats in ReasonIndex order and a closing line. A null
// reason makes StageLoadMessage fall back to StageStatusMessage.
struct LoadTexts {
  const char* heading;
  // Cannot open, short file, world, start cell, baggage on the start cell; each holds the file name.
  const char* reasons[5];
  const char* back;
};

// English (1) takes its reasons from the stage file's own sentences.
const LoadTexts kLoadTexts[kLanguageCount] = {
    {"このステージは遊べません。",
     {"%s を開けません。", "%s はステージファイル(25203バイト)より短いです。", "%s のステージタイプが0～7の範囲外です。",
      "%s の開始位置がマップの外です。", "%s の開始位置に荷物があります。"},
     "タイトルメニューに戻ります。"},
    {"The stage cannot be played:", {}, "The game returns to the title menu."},
    {"无法游玩此舞台：",
     {"无法打开 %s。", "%s 比舞台文件（25203字节）短。", "%s 的世界编号不在 0 到 7 之间。", "%s 的起始位置不在地图内。",
      "%s 的起始位置上有货物。"},
     "返回标题菜单。"},
    {"이 스테이지는 플레이할 수 없습니다:",
     {"%s 파일을 열 수 없습니다.", "%s 파일이 스테이지 파일(25203바이트)보다 짧습니다.",
      "%s 파일의 월드 번호가 0~7 범위를 벗어났습니다.", "%s 파일의 시작 위치가 맵 밖에 있습니다.",
      "%s 파일의 시작 위치에 짐이 있습니다."},
     "타이틀 메뉴로 돌아갑니다."},
    {"Impossible de jouer cette étape :",
     {"%s ne peut pas être ouvert.", "%s est plus court qu'un fichier d'étape (25203 octets).",
      "%s indique un monde hors de 0 à 7.", "%s n'a pas de case de départ dans la grille.",
      "%s place une caisse sur la case de départ."},
     "Retour au menu titre."},
    {"Impossibile giocare questa fase:",
     {"%s non può essere aperto.", "%s è più corto di un file di fase (25203 byte).", "%s indica un mondo fuori da 0 a 7.",
      "%s non ha una casella di partenza nella griglia.", "%s mette una cassa sulla casella di partenza."},
     "Si torna al menu del titolo."},
    {"No se puede jugar esta etapa:",
     {"No se puede abrir %s.", "%s es más corto que un archivo de etapa (25203 bytes).",
      "%s indica un mundo fuera de 0 a 7.", "%s no tiene casilla de inicio dentro de la cuadrícula.",
      "%s pone una caja en la casilla de inicio."},
     "Se vuelve al menú del título."},
    {"Não é possível jogar esta fase:",
     {"Não é possível abrir %s.", "%s é mais curto que um arquivo de fase (25203 bytes).",
      "%s indica um mundo fora de 0 a 7.", "%s não tem casa de início dentro da grade.",
      "%s coloca uma caixa na casa de início."},
     "Voltando ao menu do título."},
    {"لا يمكن لعب هذه المرحلة:",
     {"لا يمكن فتح %s.", "الملف %s أقصر من ملف المرحلة (25203 بايت).", "الملف %s يحدد عالمًا خارج النطاق من 0 إلى 7.",
      "الملف %s لا يحتوي على خانة بداية داخل الشبكة.", "الملف %s يضع صندوقًا على خانة البداية."},
     "العودة إلى قائمة العنوان."},
    {"یہ سٹیج نہیں کھیلا جا سکتا:",
     {"%s کھولی نہیں جا سکتی۔", "%s سٹیج فائل (25203 بائٹس) سے چھوٹی ہے۔", "%s میں دنیا کا نمبر 0 سے 7 کے باہر ہے۔",
      "%s میں شروع کا خانہ گرڈ کے اندر نہیں ہے۔", "%s میں شروع کے خانے پر ڈبہ رکھا ہے۔"},
     "ٹائٹل مینو پر واپس جا رہے ہیں۔"},
    {"ဤအဆင့်ကို ကစား၍မရပါ -",
     {"%s ကို ဖွင့်၍မရပါ။", "%s သည် အဆင့်ဖိုင် (25203 ဘိုက်) ထက် တိုသည်။",
      "%s ၏ ကမ္ဘာနံပါတ်သည် 0 မှ 7 အပြင်ဘက်တွင် ရှိသည်။", "%s တွင် ဇယားကွက်အတွင်း စတင်နေရာ မရှိပါ။",
      "%s တွင် စတင်နေရာ၌ သေတ္တာ ရှိနေသည်။"},
     "ခေါင်းစဉ်မီနူးသို့ ပြန်သွားပါမည်။"},
    {"មិនអាចលេងដំណាក់កាលនេះបានទេ៖",
     {"មិនអាចបើក %s បានទេ។", "%s ខ្លីជាងឯកសារដំណាក់កាល (25203 បៃ)។", "%s បញ្ជាក់ពិភពលោកក្រៅពី 0 ដល់ 7។",
      "%s គ្មានក្រឡាចាប់ផ្ដើមនៅក្នុងក្រឡាចត្រង្គទេ។",
      "%s មានប្រអប់នៅលើក្រឡាចាប់ផ្ដើម។"},
     "ត្រឡប់ទៅម៉ឺនុយចំណងជើងវិញ។"},
};

// %1$s the stage file's name, %2$s the file it was read from.
const char* const kDamagedTexts[kLanguageCount] = {
    "%1$s（%2$s 内）が壊れています。",
    "%1$s in %2$s is damaged.",
    "%2$s 中的 %1$s 已损坏。",
    "%2$s 안의 %1$s 파일이 손상되었습니다.",
    "%1$s est endommagé dans %2$s.",
    "%1$s è danneggiato in %2$s.",
    "%1$s está dañado en %2$s.",
    "%1$s está danificado em %2$s.",
    "الملف %1$s داخل %2$s تالف.",
    "%2$s کے اندر %1$s خراب ہے۔",
    "%2$s ထဲရှိ %1$s ပျက်စီးနေသည်။",
    "%1$s នៅក្នុង %2$s ខូច។",
};

// CannotOpen and every status not listed map to slot 0, the cannot-open text.
int ReasonIndex(StageStatus status) {
  switch (status) {
    case StageStatus::ShortFile: return 1;
    case StageStatus::WorldOutOfRange: return 2;
    case StageStatus::StartOutsideGrid: return 3;
    case StageStatus::StartOnBaggage: return 4;
    default: return 0;
  }
}

}  // namespace

// A language outside the table falls back to English. The result is heading, reason, the optional
// "(why)" line and the closing line, joined by newlines.
std::string StageLoadMessage(int language, StageStatus status, const std::string& name, const std::string& why) {
  if (language < 0 || language >= kLanguageCount) language = LANGUAGE_ENGLISH;
  const LoadTexts& t = kLoadTexts[language];
  std::string reason;
  // The English row's `{}` leaves every reason null, so English always takes this branch's else.
  if (const char* format = t.reasons[ReasonIndex(status)]) {
    char text[512];
    // Each format holds a single %s for the name. A text longer than 511 bytes is cut by snprintf.
    std::snprintf(text, sizeof text, format, name.c_str());
    reason = text;
  } else {
    reason = StageStatusMessage(status, name);
  }
  // The system's reason goes in parentheses on its own line; an empty why adds nothing.
  if (!why.empty()) reason += "\n(" + why + ")";
  return std::string(t.heading) + "\n" + reason + "\n" + t.back;
}

// The arguments always go in the same order, name then file; each format picks them by position,
// so a language can put the file first. The formatted sentence is cut at 1023 bytes.
std::string StageDamagedMessage(int language, const std::string& name, const std::string& file) {
  if (language < 0 || language >= kLanguageCount) language = LANGUAGE_ENGLISH;
  char reason[1024];
  std::snprintf(reason, sizeof reason, kDamagedTexts[language], name.c_str(), file.c_str());
  // The damaged sentence stands between the same heading and closing line as the load message,
  // with no "why" line.
  return std::string(kLoadTexts[language].heading) + "\n" + reason + "\n" + kLoadTexts[language].back;
}
