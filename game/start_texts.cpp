/*
 * Holds the start-up's per-language tables and looks them up by language index. Each lookup checks
 * the index with InRange first and returns nullptr outside 0 to kLanguageCount - 1, so callers
 * choose their own fallback, as CSelect does with kStartScreenTemplate. Every array is sized by
 * kLanguageCount, so an added language needs an entry in each of them at the same index.
 */
#include "game/start_texts.h"

namespace {
bool InRange(int language) { return language >= 0 && language < kLanguageCount; }

// Indexed by language index and read only through ManualFileName.
const char* const kManuals[kLanguageCount] = {
    "manual_日本語版.pdf",   "manual_english.pdf",   "manual_中文版.pdf",   "manual_한국어판.pdf",
    "manual_française.pdf", "manual_Italiano.pdf",  "manual_française.pdf", "manual_Português.pdf",
    "manual_لغة عربية.pdf", "manual_یورڈو.pdf", "manual_မြန်မာဘာသာ.pdf", "manual_ខ្មែរ.pdf",
};

// Indexed by language index and read through ScreenSizeMessage; the 1600x900 in each text is
// written into the string, not taken from any constant.
const char* const kScreenSizeMessages[kLanguageCount] = {
    "解像度の設定がディスプレイの大きさを超えているため1600x900に初期化します。",
    "Initialize the resolution setting to 1600x900 because it exceeds the size of the display.",
    "将分辨率设置初始化为 1600x900，因为它超出了显示屏的尺寸。",
    "해상도 설정이 디스플레이 크기를 초과하여 1600x900으로 초기화합니다.",
    "Initialiser la résolution à 1600x900 car elle dépasse la taille de l'écran.",
    "Inizializzare l'impostazione della risoluzione a 1600x900, poiché supera le dimensioni del display.",
    "Inicialice el ajuste de resolución a 1600x900, ya que excede el tamaño de la pantalla.",
    "Inicializar a definição de resolução para 1600x900, uma vez que excede o tamanho do ecrã.",
    "تجاوز إعداد دقة الوضوح حجم العرض وسيتم تهيئته إلى 1600 × 900.",
    "تصویر کی رفتار ہزار چھہ سو بائی نو سو ہے ۔ اس لیے اسے ایڈجسٹ کریں ۔",
    "ရုပ်ထွက်အားကြည်လင်ပြတ်သားမှုကမျက်နှာပြင်အရွယ်အစားကိုကျော်လွန်နေတဲ့အတွက်၊၁၆၀၀အိတ်စ်၉၀၀ရဲ့အစသို့ပြောင်းလဲခြင်းကိုလုပ်ဆောင်ပါမယ်။",
    "ដោយសារតែការកំណត់គុណភាពបង្ហាញខ្ពស់ជាងទំហំអេក្រង់យើងនឹងចាប់ផ្តើមវាទៅដល់១៦០០៩០០។",
};

// Button order: IDOK, 1000, 1001, 1002, 1003, 1004.
const StartScreenTexts kStartScreenTexts[kLanguageCount] = {
    {"スタートアップ画面",
     {"ゲームを終了する", "ゲームを始める", "設定を開く", "マニュアルを開く", "マップツールを開く", "言語変更"}},
    {"Startup screen", {"Exit Game", "Start Game", "Open Settings", "Open Manual", "Open Map Tool", "Language Change"}},
    {"启动屏幕", {"退出游戏", "开始游戏", "打开设置", "打开手册", "打开地图工具", "语言变化"}},
    {"시작 화면", {"게임 종료하기", "게임 시작하기", "설정 열기", "매뉴얼 열기", "지도 도구 열기", "언어 변경"}},
    {"Écran de démarrage",
     {"Quitter le jeu", "Démarrer le jeu", "Ouvrir les paramètres.", "Manuel ouvert", "Outil de carte ouverte",
      "Changement de langue"}},
    {"Schermata di avvio",
     {"Uscire dal gioco", "Avviare il gioco", "Aprire le impostazioni", "Manuale aperto", "Strumento Mappa aperta",
      "Cambiamento di lingua"}},
    {"Pantalla de inicio",
     {"Salir del juego", "Iniciar el juego", "Abrir ajustes", "Manual abierto", "Herramienta Mapa Abierto",
      "Cambio lingüístico"}},
    {"Ecrã de arranque",
     {"Sair do jogo", "Iniciar o jogo", "Abrir definições", "Manual aberto", "Ferramenta de mapa aberto",
      "Mudança de língua"}},
    {"شاشة البدء",
     {"اخرج من اللعبة", "بأن يبدأ لعبة", "افتح الإعدادات", "افتح الدليل", "افتح أداة الخريطة", "تغيير اللغة"}},
    {"سٹاپ پرنٹ",
     {"حال ہی میں بالکل چار مئی", "گیم شروع کریں ۔", "دکانیں کھولو ۔", "اپنا ہدایات کھولو ۔",
      "میپ کا سازوسامان کھولو ۔", "زبان تبدیل کرنا"}},
    {"ကြိုဆိုသောမျက်နှာပြင်",
     {"ကစားပွဲ", "ကစားပွဲ", "ကစားကွင်း", "လက်စွဲ", "မြေပုံတူးကိုဖွင့်ပြီး", "ဘာသာစကားပြောင်းလဲခြင်း"}},
    {"ស្តារថ្ពាល់",
     {"បញ្ចប់ហ្គេម", "ចាប់ផ្ដើមហ្គេម", "បើកការកំណត់", "បើកសៀវភៅណែនាំ", "បើកឧបករណ៍ផែនទី", "ភាសា"}},
};
}  // namespace

// An entry's place in this array is its StartScreenControl, and CSelect pairs it with button[c] of
// the language's texts. Rects are in dialog units inside the 218 x 82 start screen: two columns at
// x 7 and 113, rows at y 7, 31 and 57. The IDOK entry is the right button of the bottom row.
const StartScreenButton kStartScreenButtons[kStartControls] = {
    {"IDOK", {113, 57, 99, 19}, START_EXIT_GAME},
    {"1000", {7, 7, 98, 19}, START_PLAY},
    {"1001", {113, 7, 98, 19}, START_OPEN_SETTINGS},
    {"1002", {7, 31, 98, 19}, START_OPEN_MANUAL},
    {"1003", {113, 31, 98, 19}, START_OPEN_MAP_TOOL},
    {"1004", {7, 57, 98, 19}, START_CHANGE_LANGUAGE},
};

// No lookup returns this; CSelect falls back to it when StartScreenTextsFor gives nullptr, so the
// same placeholder text then stands on every button.
const StartScreenTexts kStartScreenTemplate = {
    "Dialog", {"Button1", "Button1", "Button1", "Button1", "Button1", "Button1"}};

const LanguageButton kLanguageDialogButtons[kLanguageCount] = {
    {"1000", "日本語", {16, 7, 50, 14}, 0},
    {"1002", "English", {71, 7, 50, 14}, 1},
    {"1001", "中国", {125, 7, 50, 14}, 2},
    {"1003", "한국", {180, 7, 50, 14}, 3},
    {"1004", "Français", {16, 25, 50, 14}, 4},
    {"1005", "Italiano", {71, 25, 50, 14}, 5},
    {"1006", "Español", {125, 25, 50, 14}, 6},
    {"1008", "Português", {180, 25, 50, 14}, 7},
    {"1009", "لغة عربية", {16, 43, 50, 14}, 8},
    {"1010", "یورڈو", {71, 43, 50, 14}, 9},
    {"1011", "မြန်မာဘာသာ", {125, 43, 50, 14}, 10},
    {"1013", "ខ្មែរ", {180, 43, 50, 14}, 11},
};

const char* MapToolLaunchName(int language) {
  // The range check comes before the Japanese test, so a bad index gives nullptr rather than the
  // second name.
  if (!InRange(language)) return nullptr;
  // Every language but LANGUAGE_JAPANESE shares the second name.
  return language == LANGUAGE_JAPANESE ? "Marrowvale3オリジナル簡易マップツール.exe" : "Marrowvale3_English_map_tool.exe";
}

const char* ManualFileName(int language) { return InRange(language) ? kManuals[language] : nullptr; }

const char* ScreenSizeMessage(int language) { return InRange(language) ? kScreenSizeMessages[language] : nullptr; }

// The pointer is into a static table and stays valid for the program's life.
const StartScreenTexts* StartScreenTextsFor(int language) {
  return InRange(language) ? &kStartScreenTexts[language] : nullptr;
}
