/*
 * Holds the dialog's texts in every language and the functions that pick a text by language index.
 * The main table has one TunerTexts row per language, in the same order as the language names, so
 * the index chosen in the language list selects its row directly. Every lookup here replaces an
 * out-of-range index with English before reading, so callers may pass any int. The about-entry and
 * page-open-failure texts are kept in separate per-language arrays and read through the same
 * fallback.
 */
#include "tools/settings/tuner_texts.h"

namespace {
// Rows follow the language index, and their fields fill TunerTexts members by position. A member
// added to the struct needs an entry at the same place in every row, or later fields shift. Each
// row holds the same seven star amounts in the same order, so the stored star index picks by
// position. For example, index 0 is the 1000 amount and index 2 the smallest, 100. The factor text
// carries a %2d field, which pads a one-digit factor to two characters.
const TunerTexts kTexts[kLanguageCount] = {
    {// 0
     "環境設定", "解像度", "解像度確認",
     "BGM音量", "効果音音量", "言語",
     "モーション有効(ロード長くなります)",
     "BGM音源にハイレゾを使う(別途ハイレゾパック導入)",
     "海中の揺れ", "HDRを使用する",
     "テッセレーション等エフェクト", "異方性フィルタリング", "★の量", "なし", " x%2d倍",
     "ステージ情報", "スコアサイトへ", "保存する", "保存しない",
     {"普通=1000個", "少ない=500個", "最小=100個", "多い=2500個", "最大=5000個", "超最大=20000個", "。。。=40000個"},
     "ステージ情報", {"ステージ", "歩数", "時間"},
     "テスト解像度"},
    {// 1
     "environment setting", "resolution", "Resolution check",
     "BGM Vol", "Effect vol", "Language",
     "motion enabled(Longer loading time)",
     "Use Hi-Res (install Hi-Res pack separately)",
     "Underwater shaking", "Using HDR",
     "Tessellation and other effects", "anisotropic filtering", "Amount of ★", "None", " x%2dtimes",
     "Stage Info", "Go to score site", "Save", "Not saved",
     {"Normal=1000pieces", "Less=500pieces", "Minimum=100pieces", "More=2500pieces", "Max=5000pieces", "Super Max=20000pcs", "....=40000pieces"},
     "Stage Information", {"stage", "steps", "time"},
     "Test Resolution"},
    {// 2
     "环境设置", "分辨率", "决议检查",
     "BGM音量", "音效音量", "语言",
     "启用运动功能（加载时间更长）",
     "使用高分辨率的背景音乐源（引入单独的高分辨率软件包）",
     "海中摇摆", "使用HDR",
     "鑲嵌效果", "各向异性滤波", "数量★", "不带", " x%2d次",
     "舞台信息", "访问评分网站（英文）", "保存", "未保存",
     {"正常=1000件", "少=500件", "最少=100件", "更多=2500件", "最多=5000件", "超上限=20000件", "....=40000件"},
     "舞台信息", {"阶段", "步数", "时间"},
     "测试分辨率"},
    {// 3
     "환경 설정", "해상도", "해상도 확인",
     "BGM 볼륨", "효과음 볼륨", "언어",
     "모션 활성화(로딩 시간이 길어짐)",
     "BGM 음원에 고해상도 음원 사용(별도 고해상도 팩 도입)",
     "바다의 흔들림", "HDR 사용",
     "테셀레이션 등의 효과", "이방성 필터링", "수량", "없음", " x%2d배",
     "무대 정보", "스코어 사이트", "저장하기", "저장하지 않음",
     {"보통=1000개", "적은=500개", "최소=100개", "많음=2500개", "최대=5000개", "슈퍼 최대=20000개", "........ =40000개"},
     "무대 정보", {"스테이지", "걸음 수", "백리향"},
     "테스트 해상도"},
    {// 4
     "réglage de l'environnement", "la résolution", "Vérification",
     "Volume du BGM", "Volume du son", "Langue",
     "Mouvement activé (charge plus longue)",
     "Utiliser Hi-Res (installer le pack Hi-Res séparément)",
     "Balancement sous-marin", "Utilisation des données HDR",
     "Effet Maillage par approximation", "filtrage anisotrope", "Montant de ★", "sans", " x%2dfois",
     "Informations sur les étapes", "Aller sur le site du score", "Préservation", "Non préservé",
     {"Normal=1000pièces", "Moins de 500pièces.", "Min=100pièces", "Plus=2500pièces", "Max=5000pièces", "Super Maximum=20000pièces", "....=40000pièces"},
     "Informations sur les étapes", {"scène", "passi", "temps"},
     "Résolution du test"},
    {// 5
     "impostazione dell'ambiente", "risoluzione", "Controllo risoluzione",
     "Volume BGM", "Volume effetto sonoro", "Lingua",
     "Movimento abilitato (carico più lungo)",
     "Utilizzare Hi-Res (installare il pacchetto Hi-Res separatamente)",
     "Moto sottomarino", "Usa HDR",
     "Effetto Tassellatura", "filtraggio anisotropo", "Quantità di ★", "senza", " x%2dvolte",
     "Informazioni sulla fase", "Punteggio Sito", "Conservazione", "Non conservato",
     {"Normale=1000pezzi", "Meno=500pezzi", "Min=100pezzi", "Più=2500pezzi", "Max=5000pezzi", "Super Massimo=20000pezzi", "....=40000pezzi"},
     "Informazioni sulla fase", {"palcoscenico", "歩数", "tempo"},
     "Risoluzione del test"},
    {// 6
     "configuración del entorno", "resolución", "Comprobación",
     "Volumen BGM", "Volumen del efecto sonoro", "Idioma",
     "Movimiento activado (carga más larga)",
     "Utiliza Hi-Res (instala el paquete Hi-Res por separado)",
     "Submergence", "Usar HDR",
     "Mosaico y otros efectos", "filtrado anisotrópico", "Cantidad de ★", "sin", " x%2dveces",
     "Información del escenario", "Puntuación Sitio", "Conservación", "No se conserva",
     {"Normal=1000unidades", "Menos=500piezas", "Mínimo=100piezas", "Más=2500piezas", "Máximo=5000piezas", "Supermáximo=20000piezas", "....=40000piezas"},
     "Información sobre el escenario", {"escenario", "pasos", "tiempo"},
     "Resolución de la prueba"},
    {// 7
     "definição do ambiente", "resolução", "Verificação",
     "Volume BGM", "Vol. do efeito sonoro", "Língua",
     "Movimento ativado (carga mais longa)",
     "Utilizar alta resolução (instalar o pacote de alta resolução em separado)",
     "Balanço submarino", "Usar HDR",
     "Efeito mosaico", "filtragem anisotrópica", "Montante de ★", "sem", " x%2dvezes",
     "Informações sobre a fase", "Site de pontuação", "Preservação", "Não preservado",
     {"Normal=1000unidades", "Menos=500unidades", "Mínimo=100peças", "Mais=2500peças", "Máximo=5000peças", "Supermáximo=20000peças", "....=40000peças"},
     "Informações sobre a fase", {"fase", "etapas", "tempo"},
     "Resolução do teste"},
    {// 8
     "إعداد البيئة", "دقة", "التحقق من الدقة",
     "مجلد BGM", "تأثير مجلد", "اللغة",
     "تمكين الحركة (وقت تحميل أطول)",
     "استخدام Hi-Res (تثبيت حزمة Hi-Res بشكل منفصل)",
     "الحركة التحبحرية", "استخدام النطاق الواسع الديناميكي (HDR)",
     "تأثير Tesellation Iso", "تصفية متباين الخواص", "كمية", "لا شيء", " x%2dمرات",
     "معلومات المرحلة", "الانتقال إلى موقع النقاط", "احفظ", "لم يتم الحفظ",
     {"عادي = 1000 قطعة", "ناقص= 500 قطعة", "الحد الأدنى = 100 قطعة", "المزيد = 2500 قطعة", "الحد الأقصى = 5000 قطعة", "Super Max = 20000 جهاز كمبيوتر", "رائع = 40000 قطعة"},
     "معلومات المرحلة", {"المسرح", "عدد الخطوات", "الوقت"},
     "اختبار دقة الوضوح"},
    {// 9
     "ماحول دکھانا", "ریفرنس", "ریفرنس چیک",
     "بی جی ایم ون", "اثر پڑ", "زبان ۔",
     "حركت ممکن ہے ۔",
     "ہائی ریز استعمال کیجیے ۔ ہائی ریز پیک الگ الگ لگا دیں ۔",
     "سمندر میں موجات", "ایچ ڈی آر استعمال کریں ۔",
     "ٹیسلائزر", "ایناسٹروپیکل فلٹر", "پیسوں کی تعداد", "میرے پاس نہیں ہے ۔", " x%2dوقت ۔",
     "اسٹیج معلومات ۔", "پینلٹی سٹرک پر جائیں ۔", "حفاظت ۔", "ناقابل یقین ۔",
     {"عام طور پر ایک ہزار ٹکڑے ۔", "کم سے کم پانچ سو ٹکڑے ۔", "کم سے کم ایک سو ٹکڑے ۔", "مزید دو ہزار پانچ سو ٹکڑے ۔", "زیادہ سے زیادہ پانچ ہزار ٹکڑے ۔", "سپر میکس بیس ہزار ٹکڑے کا ہے ۔", "زبردست چار ہزار ٹکڑے ۔"},
     "سٹیج کی معلومات", {"وقت", "خطوط کی تعداد", "وقت"},
     "ٹیسٹ ریفرنس"},
    {// 10
     "ပတ်ဝန်းကျင်", "နှုန်းထား", "နှုန်းထား",
     "BGM Soth", "သက်ရောက်မှု", "ဘာသာစကား",
     "ရွေ့ရှားမှုအရ(စျေးပိုတင်ချိန်)",
     "ဟိုင်း-စည်းကြပ်ကြည်လင်ပြတ်သားမှု)ကိုသီးခြားတပ်ဆင်ထား(ဟိုင်း-စည်းကြပ်ကြည်လင်ပြတ်သားမှု)ကိုအသုံးပြုပါ။",
     "ရေအောက်လှုပ်ယမ်းမှု", "HDRကိုသုံးခြင်း",
     "ပန်းဖွား", "ကွဲခြင်း", "★ပမာဏ", "ဘယ်", " x%2dတိုင်းမ်",
     "အဆင့်သတင်းအချက်အလက်", "အမှတ်ရမှတ်ကိုသွား", "ကယ်ပါ", "မကယ်တင်",
     {"ပုံမှန်ညီမျှခြင်း၁၀၀၀", "သစ်ဆွေးမြေ၅၀၀", "အနိမ့်ဆုံးအသီးအရွက်၁၀၀", "ပိုပြီးထောင့်နှစ်ထောင့်ငါးရာ", "အများဆုံး", "စူပါမက်ကီးနာနဲ့ကွန်ပျူတာ၂၀၀၀၀", "အံဩဖွယ်ကောင်းလောက်အောင်"},
     "ဇာတ်စင်သတင်းအချက်အ", {"ဇာတ်စင်", "ခြေလှမ်း", "အချိန်"},
     "စစ်ဆေးမှု"},
    {// 11
     "ការកំណត់បរិស្ថាន", "គុណភាពបង្ហាញ", "ពិនិត្យគុណភាព",
     "ប៊ីជីអឹម", "បែបផែន", "ភាសា",
     "បានអនុញ្ញាតចលនា(ពេលវេលាផ្ទុកវែង)",
     "ប្រើហៃអារ៉េ(ដំឡើងហៃអារ៉េស៍ដោយឡែកពីគ្នា)",
     "រំញ័រសមុទ្រ", "ដោយប្រើអេកឌីអ",
     "បែបផែនTessellation", "តម្រងអាសេត្រូប", "ចំនួនសរុបរបស់★", "គ្មាន", " x%2dពេលវេលា",
     "ព័ត៌មានដំណាក់កាល", "ទៅកាន់កន្លែងដាក់ពិន្ទុ", "រក្សាទុក", "មិនបានរក្សាទុក",
     {"ធម្មតា=១០០០បំណែក", "តិច=៥០០", "អប្បបរមា=១០០", "បន្ថែម=២៥០០បំណែក", "អតិបរមា=៥០០០", "ស៊ូភើអតិបរមា=២០០០០", "មាត្រដ្ឋាន=៤០០០០"},
     "ដំណាក់កាល", {"ដំណាក់កាល", "ចំនួនជំហាន", "ម៉ោង"},
     "សាកល្បងគុណភាពបង្ហាញ"},
};
}  // namespace

// Each name is written in its own language. The position in this list is the language index used
// by the text tables, by IsRightToLeft and by the language list.
const char* const kLanguageNames[kLanguageCount] = {"日本語",    "English",   "中文",  "한국어",      "Français", "Italiano",
                                        "Español", "Português", "لغة عربية", "یورڈو", "မြန်မာဘာသာ", "ខ្មែរ"};

namespace {
// The text of `language` in a table of one a language; English outside 0..11.
const char* InLanguage(const char* const (&texts)[kLanguageCount], int language) {
  // The table is taken by reference to an array of exactly kLanguageCount pointers, so only tables
  // declared with that size can be passed. Index 1 is the English entry each table is read at for
  // a bad index, for example -1 or kLanguageCount.
  return texts[language >= 0 && language < kLanguageCount ? language : 1];
}
}  // namespace

const char* AboutEntryText(int language) {
  // Built once as a static table. An & marks the letter Qt uses as the button's keyboard shortcut,
  // in the entries that have one.
  static const char* const kAboutEntry[kLanguageCount] = {
      "Marrowvale 3/Marrowvale 3設定 / ライセンスについて(&A)...",
      "&About Marrowvale 3 / Marrowvale 3 Settings / Licences...",
      "关于 Marrowvale 3 / Marrowvale 3 设置 / 许可证(&A)...",
      "Marrowvale 3 / Marrowvale 3 설정 / 라이선스 정보(&A)...",
      "À &propos de Marrowvale 3 / des réglages / des licences...",
      "Informazioni su Marrowvale 3 / impostazioni / licenze...",
      "&Acerca de Marrowvale 3 / la configuración / las licencias...",
      "&Sobre o Marrowvale 3 / as configurações / as licenças...",
      "حول Marrowvale 3 / إعدادات Marrowvale 3 / التراخيص...",
      "Marrowvale 3 / Marrowvale 3 کی ترتیبات / لائسنس کے بارے میں...",
      "Marrowvale 3 / Marrowvale 3 ဆက်တင်များ / လိုင်စင်များ အကြောင်း...",
      "អំពី Marrowvale 3 / ការកំណត់ Marrowvale 3 / អាជ្ញាប័ណ្ណ...",
  };
  return InLanguage(kAboutEntry, language);
}

const char* OpenFailedText(int language) {
  // Each text ends in two CRLF pairs, so the address OnScoreSite appends after it starts on its
  // own line after a blank line.
  static const char* const kOpenFailed[kLanguageCount] = {
      "ページを開けませんでした。\r\n\r\n",
      "The page could not be opened.\r\n\r\n",
      "无法打开网页。\r\n\r\n",
      "페이지를 열 수 없습니다.\r\n\r\n",
      "La page n'a pas pu être ouverte.\r\n\r\n",
      "Impossibile aprire la pagina.\r\n\r\n",
      "No se pudo abrir la página.\r\n\r\n",
      "Não foi possível abrir a página.\r\n\r\n",
      "تعذر فتح الصفحة.\r\n\r\n",
      "صفحہ کھولا نہیں جا سکا۔\r\n\r\n",
      "စာမျက်နှာကို ဖွင့်၍မရပါ။\r\n\r\n",
      "មិនអាចបើកទំព័របានទេ។\r\n\r\n",
  };
  return InLanguage(kOpenFailed, language);
}

// Returns a reference into static storage that stays valid for the whole run, so callers such as
// SetLanguage may hold it while reading many fields.
const TunerTexts& TunerTextsFor(int language) {
  // Any out-of-range index, negative or too large, reads the English row instead of indexing past
  // the table.
  if (language < 0 || language >= kLanguageCount) language = LANGUAGE_ENGLISH;
  return kTexts[language];
}
