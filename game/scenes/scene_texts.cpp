/*
 * Holds per-language tables of fixed texts and hands out pointers into them after one range check.
 * Each table has one row per language index, 0 to kLanguageCount-1. The title panel is built once
 * from the loading panel: every non-null field of its language's override is laid over the loading
 * row. The other lookups point straight into their tables. All returned pointers refer to static
 * storage and stay valid for the whole run, and an index outside the range gives nullptr.
 */
#include "game/scenes/scene_texts.h"

namespace {

// Rows follow the language index, and fields follow the PanelTexts order. The five levelWords are
// indexed by the filtering setting 0 to 4. Each loadingLine entry is a printf format that
// LoadingLine fills with the percent through its single %3d. A literal percent sign is written %%
// in most rows. A few rows use the full-width percent character instead, which printf prints as it
// stands. Some rows put the number at the start of the line rather than after the words.
const PanelTexts kLoadingPanel[kLanguageCount] = {
    {"情報", "エフェクトモード：OFF", "エフェクトモード：ON", "異方体フィルタリング：",
     {"なし", "×2倍", "×4倍", "×8倍", "×16倍"},
     "キャラアニメーションモード", "キャラスタンドモード", "ハイレゾリューション音源モード(96kHz/24bit)", "ノーマル音源モード(44.1KHz/16bit)",
     {"キャラロード中です、お待ちください。 %3d％/88％ キャラロード⇒(20％～24％,28％,32％)", "効果音ロード中です、お待ちください。 %3d％/88％", "データロード中です、お待ちください。 %3d％/88％"}},
    {"information", "Effect mode: OFF", "Effect mode: ON", "anisotropic filtering：",
     {"none", "×2 time", "×4 time", "×8 time", "×16 time"},
     "Character animation mode", "Character stand mode", "High-resolution sound source mode(96kHz/24bit)", "Normal sound source mode(44.1KHz/16bit)",
     {"Character loading in progress, please wait. %3d%%/88%% Character loading⇒(20%%～24%%,28%%,32%%)", "Loading sound effects, please wait.         %3d%%/88%%", "Data loading in progress, please wait.      %3d%%/88%%"}},
    {"情報", "效果模式:關", "效果模式:ON", "各向异性滤波：",
     {"不带", "×x2x", "×x4x", "×x8x", "×x16x"},
     "角色動畫模式", "字符靜止方式", "高分辨率聲源模式(96kHz/24bit)", "正常源模式(44.1KHz/16bit)",
     {"正在裝入角色，請稍等。 %3d%%/88%% 角色路⇒(20%%～24%%,28%%,32%%)", "音效正在加載，請稍候。 %3d%%/88%%", "正在加載數據，請稍候。 %3d%%/88%%"}},
    {"정보", "효과모드: 끄기", "효과모드: ON", "이방성 필터링：",
     {"없음", "×2배", "×4배", "×8배", "×16배"},
     "캐릭터 애니메이션 모드", "캐릭터 정지 모드", "고해상도 음원 모드(96kHz/24bit)", "일반 음원 모드(44.1KHz/16bit)",
     {"캐릭터 로드 중, 기다려 주세요.   %3d%%/88%% 캐릭터 로드⇒(20%%～24%%,28%%,32%%)", "효과음 로드 중, 기다려 주세요.    %3d%%/88%%", "데이터 로드 중, 기다려 주세요.    %3d%%/88%%"}},
    {"l'information", "Modo de efectos: OFF", "Modo de efectos: ON", "filtrage anisotrope：",
     {"sans", "×x2x", "×x4x", "×x8x", "×x16x"},
     "mode d'animation des personnages", "mode de support des caracteres", "Mode source sonore haute resolution(96kHz/24bit)", "Mode normal de la source sonore(44.1KHz/16bit)",
     {"Chargement du personnage en cours, veuillez patienter. %3d%%/88%% chargement des caracteres⇒(20%%～24%%,28%%,32%%)", "Les effets sonores se chargent, veuillez patienter.    %3d%%/88%%", "Chargement des donnees en cours, veuillez patienter.   %3d%%/88%%"}},
    {"informazioni", "Mode Effets: DÉSACTIVÉ", "Mode Effets: ON", "filtraggio anisotropo：",
     {"senza", "×x2x", "×x4x", "×x8x", "×x16x"},
     "modalita di animazione dei personaggi", "modalita di supporto dei caratteri", "Modalita sorgente sonora ad alta risoluzione(96kHz/24bit)", "Modalita sorgente sonora normale(44.1KHz/16bit)",
     {"Caricamento del personaggio in corso, attendere. %3d%%/88%% caricamento dei caratteri⇒(20%%～24%%,28%%,32%%)", "Caricamento degli effetti sonori, attendere.     %3d%%/88%%", "Caricamento dei dati in corso, attendere.        %3d%%/88%%"}},
    {"informacion", "Effektmodus: Aus", "Effektmodus: EIN", "filtrado anisotrópico：",
     {"sin", "×x2x", "×x4x", "×x8x", "×x16x"},
     "modo de animacion de personajes", "modo de soporte de caracteres", "Modo de fuente de sonido de alta resolucion(96kHz/24bit)", "Modo de fuente de sonido normal(44.1KHz/16bit)",
     {"Carga de personajes en curso, por favor espere. %3d%%/88%% carga de caracteres⇒(20%%～24%%,28%%,32%%)", "Efectos de sonido cargando, por favor espere.   %3d%%/88%%", "Carga de datos en curso, por favor espere.      %3d%%/88%%"}},
    {"informacao", "Modalità effetti: OFF", "Modalità effetti: ON", "filtragem anisotrópica：",
     {"sem", "×x2x", "×x4x", "×x8x", "×x16x"},
     "Modo de Animação de Personagem", "Modo de caráter", "Alto-resolução modo são(96kHz/24bit)", "Modo são normal(44.1KHz/16bit)",
     {"Carregando, aguarde.                 %3d％/88％ Carraroad⇒(20％～24％,28％,32％)", "Carregando efeitos sonoros, aguarde. %3d％/88％", "Carregando dados, aguarde.           %3d％/88％"}},
    {"المعلومات", "حالة التأثير: OFF", "وضع التأثير: ON", "الترشيح：",
     {"لا", "أضعاف×2", "أضعاف×4", "أضعاف×8", "أضعاف×16"},
     "حالة رسوم متحركة الشخصية", "حالة حامل الشخصية", "وضع مصدر الصوت عالي الدقة (96 كيلو هرتز/24 بت)", "وضع مصدر الصوت العادي (44.1 كيلوهرتز / 16 بت)",
     {"%3d%%/88%% جاري تحميل الشخصية، من فضلك انتظر.   d   (20%%～24%%,28%%,32%%)   طريق الشخصية ", "%3d%%/88%% جاري تحميل المؤثرات الصوتية، الرجاء الانتظار.", "%3d%%/88%% جاري تحميل البيانات، الرجاء الانتظار."}},
    {"معلومات ۔", "حالة التأثير: OFF", "وضع التأثير: ON", "غیر مستحکم فلٹر：",
     {"کچھ نہیں، شکریہ ۔", "ڈبل ۔", "اکثر چار", "اکثر آٹھ", "اکثر سولہ"},
     "کیرٹ اینیمنسٹیو", "کیرٹ سٹینڈ موڈ", "اعلی درجے کا ساؤنڈ ٹریک نوّے چھہ کیلوگز فی بیس چار بی ٹ ہے ۔", "ریگولر موڈ، 44.1 KHz، سولہ بی ۔",
     {"%3d%%/88%% مہربانی فرما کر کچھ منٹ انتظار کریں، کیونکہ ہم کاروبار کے سلسلے میں ہیں ۔  f (20%%～24%%,28%%,32%%) کیرل روڈ", "%3d%%/88%% ایک منٹ انتظار کیجیے ۔ میں ٹیلیفون پر بات کروں گا ۔", "%3d%%/88%% ایک منٹ انتظار کیجیے ۔ میں ڈیٹا لیتا ہوں ۔"}},
    {"သတင်းအချက်အ", "သက်ရောက်မှုပုံစံပိတ်သည်", "သက်ရောက်မှုပုံစံဖွင့်ပါ။", "Anisotropicကြားခံ：",
     {"မရှိပါဘူ", "×၂x", "×ဖိုးအိတ်စ်", "×၈x", "×၁၆x"},
     "ကာရိုက်တာအန်နီမေးရှင်း", "ကာရိုက်တာစတန်း", "ပုံရိပ်ပြတ်သားမှုမြင့်မားတဲ့အသံရင်းမြစ်မုဒ်(၉၆)kHz(၂၄)ပုံစံ)", "သာမန်အသံရင်းမြစ်မုဒ်(44.1 kHz/၁၆)",
     {"ချသရုပ်ဆောင်၊ခဏလောက်စောင့်ပေးပါ။       %3d%%/88%% ချရှင်⇒(20%%～24%%,28%%,32%%)", "အသံသက်ရောက်မှုတင်နေတုန်းပါ။ခဏစောင့်ပါ။ %3d%%/88%%", "အချက်အလက်တွေတင်နေတုန်းခဏစောင့်ပါ။   %3d%%/88%%"}},
    {"ព័ត៌មាន", "បើករបៀបបែបផែន", "បិទរបៀបបែបផែន", "តម្រងអាសេត្រូប：",
     {"សូន្យ", "គុណទ្វេដង", "ឈើឆ្កាង៤ដង", "អេឡិចត្រូតអវិជ្ជមាន", "ឈើឆ្កាង១៦"},
     "ចលនាក្យារ៉ា", "ជើងទ្រមូដេ", "តើខ្ញុំអាចមើលឃើញព្រឹត្តិការណ៍ផ្សាយកម្រិតច្បាស់ចំនួន៦០២៤វគ្គ?kHz", "តើខ្ញុំគួរកត់សំគាល់ថាជាមូដេធម្មតានៃការផ្សាយពាណិជ្ជកម្ម44.1១៦ប៊ីប៊ីឃ្យូ?KHz",
     {"ញុំនៅលើផ្លូវរបស់តួអង្គ។សូមរង់ចាំបន្តិច។      %3d%%/88%% លក្ខណៈតួអង្គ⇒(20%%～24%%,28%%,32%%)", "នេះគឺជាផ្នែកមួយនៃឥទ្ធិពលសំឡេង។សូមរង់ចាំ។ %3d%%/88%%", "ខ្ញុំនៅលើផ្លូវទិន្នន័យ។សូមរង់ចាំ។              %3d%%/88%%"}},
};

// The title scene's own panel texts (nullptr: the loading panel's).
struct PanelOverride {
  // The kLoadingPanel row this entry changes.
  int language;
  // Each text pointer replaces the loading panel's field of the same name; nullptr keeps the
  // loading text.
  const char* heading;
  const char* motionOn;
  const char* motionOff;
  const char* hiResMusic;
  const char* normalMusic;
};
// Entries exist only for languages 2 to 7, one each, so every other language gets the loading
// panel unchanged. The effect-mode texts, filtering label, level words and loading lines never
// come from here, because PanelOverride has no field for them.
const PanelOverride kTitleOverrides[] = {
    {2, "信息", "角色动画模式", "字架模式", "高分辨率音源模式(96kHz/24bit)", "正常声源模式(44.1KHz/16bit)"},
    {3, nullptr, nullptr, "캐러스탠드 모드", nullptr, nullptr},
    {4, nullptr, nullptr, "mode de support des caractères", "Mode source sonore haute résolution(96kHz/24bit)", nullptr},
    {5, nullptr, "modalità di animazione dei personaggi", "modalità di supporto dei caratteri",
     "Modalità sorgente sonora ad alta risoluzione(96kHz/24bit)", "Modalità sorgente sonora normale(44.1KHz/16bit)"},
    {6, "información", "modo de animación de personajes", nullptr,
     "Modo de fuente de sonido de alta resolución(96kHz/24bit)", nullptr},
    {7, "informação", "modo de animação de personagens", "modo de suporte de caracteres",
     "Modo de fonte de som de alta resolução(96kHz/24bit)", "Modo de fonte sonora normal(44.1KHz/16bit)"},
};

// Copies the loading row by value, then lays every matching override over the copy. Only pointers
// are copied, so the strings stay shared with the tables. Example: language 3 keeps every loading
// text except motionOff, which takes the override's text. The loop checks every entry, so a second
// entry for the same language would also apply, the later one winning field by field. The language
// is used to index the table unchecked; the only caller passes 0 to kLanguageCount-1.
PanelTexts MakeTitlePanel(int language) {
  PanelTexts t = kLoadingPanel[language];
  for (const PanelOverride& o : kTitleOverrides) {
    if (o.language != language) continue;
    if (o.heading != nullptr) t.heading = o.heading;
    if (o.motionOn != nullptr) t.motionOn = o.motionOn;
    if (o.motionOff != nullptr) t.motionOff = o.motionOff;
    if (o.hiResMusic != nullptr) t.hiResMusic = o.hiResMusic;
    if (o.normalMusic != nullptr) t.normalMusic = o.normalMusic;
  }
  return t;
}

// Rows are by language index, with the eight main-menu items in MenuTexts field order. The last
// item is shown with the map file pattern as part of its text.
const MenuTexts kMenu[kLanguageCount] = {
    {"はじめから", "ステージ選択", "オプション", "音楽を聴く",
     "前編エンディングを見る", "エンディングを見る", "終了", "オリジナルステージプレイ(stagexxx.map)"},
    {"beginning stage", "Select Stage", "Options", "Listen to music",
     "View First-Part Ending", "View Ending", "end of game", "original stage play(stagexxx.map)"},
    {"自始", "舞台选择", "选项", "聆听音乐",
     "观看前篇结局", "观看结局", "游戏结束", "原创舞台剧(stagexxx.map)"},
    {"처음부터", "스테이지 선택", "선택 사항", "음악 듣기",
     "전편 엔딩 보기", "엔딩 보기", "게임 종료", "오리지널 스테이지 플레이(stagexxx.map)"},
    {"depuis le début ", "Sélection des étapes", "Option", "Écouter de la musique",
     "Voir la fin de la première partie", "Voir la fin", "fin du jeu", "pièce de théâtre originale(stagexxx.map)"},
    {"dall'inizio ", "Selezione del palcoscenico", "Opzione", "Ascoltare la musica",
     "Guarda il finale della prima parte", "Guarda il finale", "fine del gioco", "spettacolo teatrale originale(stagexxx.map)"},
    {"desde el principio ", "Selección de etapas", "Opción", "Escuchar música",
     "Ver el final de la primera parte", "Ver el final", "fin del juego", "obra de teatro original(stagexxx.map)"},
    {"desde o início ", "Seleção da fase", "Opção", "Ouvir música",
     "Ver o final da primeira parte", "Ver o final", "fim do jogo", "peça de teatro original(stagexxx.map)"},
    {"من البداية", "اختيار المرحلة", "الخيار", "بأن يسمع موسيقى",
     "شاهد نهاية الجزء الأول", "شاهد النهاية", "الإنهاء", "مسرحية أصلية (stagexxx. خريطة)"},
    {"سب سے پہلے ۔", "سٹیج انتخاب", "مختصر", "موسیقی سنیں ۔",
     "پہلے حصے کا اختتام دیکھیں", "انہیں دیکھو ۔", "ختم ۔", "اصل ڈرامہ ۔ stagexxx کا نقشہ ۔"},
    {"အစကနေ", "စင်မြင့်ရွေးချယ်မှု", "ရွေးချယ်ပိုင်ခွင့်", "သီချင်းနားထောင်",
     "ပထမပိုင်းဇာတ်သိမ်းကိုကြည့်ရန်", "ပထမပိုင်းဇာတ်သိမ်းကိုကြည့်ရန်", "ကစားကွင်း", "မူရင်းပြဇာတ်ရုံ(stagexxx)မြေပုံ"},
    {"តាំងពីដើម", "ដំណាក់កាល", "ជម្រើស", "ស្តាប់តន្ត្រី",
     "មើលការបញ្ចប់ផ្នែកទីមួយ", "ផ្នែកបញ្ចប់", "ទីបញ្ចប់", "ចាក់ឆាកដើម(stagexxx)"},
};

// Each row holds eleven track names by music-room track number, then the two questions for tracks
// 9 and 10. The order of the track names must match the track numbers the music room uses, since a
// row carries no other key.
const MusicTexts kMusic[kLanguageCount] = {
    {{"ロゴ・タイトル", "レンガ通りの世界", "氷雪の世界", "スクラップの世界", "廃屋の世界", "天空の世界", "ダークゾーンの世界", "クリスタルパレスの世界", "海中の世界", "前編エンディング", "エンディング"},
     "前編をまだクリアしていませんが、前編エンディング曲を聴きますか？",
     "最後までクリアしていませんが、エンディング曲を聴きますか？"},
    {{"Logo and Title", "The World of Brick Road", "The World of Ice and Snow", "The World of Scrap", "The World of Abandoned Houses", "The World of the Sky", "The World of the Dark Zone", "The World of Crystal Palace", "Underwater World", "First-Part Ending", "ending"},
     "You haven't cleared the first part yet. Do you want to hear the first-part ending song?",
     "I haven't completed the last part, do you want to hear the ending song?"},
    {{"徽标和标题", "砖路世界", "冰雪世界", "废品世界", "废弃房屋的世界", "天空世界", "黑暗地带的世界", "水晶宫世界", "海底世界", "前篇结局", "结束"},
     "你还没有通关前篇，要听前篇的结尾曲吗？",
     "我还没有完成最后一部分，你们想听听结尾曲吗？"},
    {{"로고 및 타이틀", "벽돌 거리의 세계", "얼음과 눈의 세계", "스크랩의 세계", "폐가의 세계", "천공의 세계", "다크존의 세계", "크리스탈 팰리스 세계", "해저 세계", "전편 엔딩", "엔딩"},
     "아직 전편을 클리어하지 않았는데, 전편 엔딩 곡을 들어보시겠어요?",
     "아직 끝까지 클리어하지 않았는데, 엔딩 곡을 들어보시겠어요?"},
    {{"Logo et titre", "Le monde de la route des briques", "Un monde de glace et de neige", "Le monde de la ferraille", "Le monde des maisons abandonnées", "Le monde du ciel", "Le monde de la zone sombre", "Le monde du Palais de Cristal", "Le monde sous-marin", "Fin de la première partie", "fin"},
     "Vous n'avez pas encore terminé la première partie. Voulez-vous entendre la chanson de fin de la première partie ?",
     "Je n'ai pas terminé la dernière partie, voulez-vous entendre la chanson de fin ?"},
    {{"Logo e titolo", "Il mondo di Brick Road", "Un mondo di ghiaccio e neve", "Il mondo dei rottami", "Il mondo delle case abbandonate", "Il mondo del cielo", "Il mondo della Zona Oscura", "Il mondo del Crystal Palace", "Il mondo sottomarino", "Finale della prima parte", "fine"},
     "Non hai ancora completato la prima parte. Vuoi sentire la canzone finale della prima parte?",
     "Non ho completato l'ultima parte, vuoi sentire la canzone finale?"},
    {{"Logotipo y título", "El mundo de Brick Road", "Un mundo de hielo y nieve", "El mundo de la chatarra", "El mundo de las casas abandonadas", "El mundo del cielo", "El mundo de la zona oscura", "El mundo del Palacio de Cristal", "El mundo subacuático", "Final de la primera parte", "finalizando"},
     "Aún no has terminado la primera parte. ¿Quieres oír la canción final de la primera parte?",
     "Aún no he terminado la última parte, ¿quieres oír la canción final?"},
    {{"Logótipo e título", "Mundo de Brick Road", "Um mundo de gelo e neve", "O mundo da sucata", "O mundo das casas abandonadas", "O mundo do céu", "O mundo da Zona Negra", "O mundo do Palácio de Cristal", "O mundo subaquático", "Final da primeira parte", "final"},
     "Ainda não terminou a primeira parte. Quer ouvir a canção final da primeira parte?",
     "Ainda não terminei a última parte, querem ouvir a canção final?"},
    {{"الشعار والعنوان", "عالم من طريق الطوب", "عالم الجليد والثلج", "عالم الخردة", "عالم من المنازل المهجورة", "عالم السماء", "عالم المنطقة المظلمة", "عالم من كريستال بالاس", "عالم تحت الماء", "نهاية الجزء الأول", "تنتهي"},
     "لم تُكمل الجزء الأول بعد، هل تريد سماع أغنية نهاية الجزء الأول؟",
     "لم أكمل الجزء الأخير، هل تريد سماع أغنية النهاية؟"},
    {{"نام اور کارکردگی کا پتہ ؟", "بریک وے ورلڈ ۔", "برف کی دنیا ۔", "پچھلی دنیا ۔", "دیواروں کے گھروں کی دنیا ۔", "سکائی ورلڈ ۔", "دنیا کا اندھیرا حصہ ۔", "کرسٹل پیلس کی دنیا ۔", "واٹر ورلڈ ۔", "پہلے حصے کا اختتام", "ختم ۔"},
     "آپ نے ابھی پہلا حصہ مکمل نہیں کیا، کیا آپ پہلے حصے کے اختتام کا گانا سننا چاہیں گے؟",
     "مجھے ابھی تک اپنا حصہ نہیں ملا، مگر کیا آپ سننا پسند کریں گے ؟"},
    {{"လိုဂို", "အုတ်ခဲလမ်းကမ္ဘာ", "ရေခဲနဲ့နှင်းရဲ့ကမ္ဘာ", "သင်္ဘောပျက်ကမ္ဘာ", "စွန့်ပစ်အိမ်များရဲ့ကမ္ဘာ", "ကောင်းကင်ကမ္ဘာ", "အမှောင်ဇုန်ကမ္ဘာ", "ခရစ်စတယ်နန်းတော်", "ရေအောက်ကမ္ဘာ", "ပထမပိုင်းဇာတ်သိမ်း", "ဇာတ်သိမ်း"},
     "ပထမပိုင်းကိုမပြီးသေးလို့၊ပထမပိုင်းဇာတ်သိမ်းသီချင်းကိုနားထောင်မလား။",
     "နောက်ဆုံးအပိုင်းကမပြီးသေးလို့၊ဇာတ်သိမ်းသီချင်းကိုနားထောင်မလား။"},
    {{"រូបសញ្ញានិងចំណងជើង", "ពិភពលោកនៃផ្លូវឥដ្ឋ", "ពិភពលោកនៃទឹកកកនិងព្រិល", "ពិភពនៃកាកសំណល់", "ពិភពនៃផ្ទះដែលគេបោះបង់ចោល", "ពិភពលោករបស់មេឃ", "ពិភពនៃតំបន់ងងឹត", "ពិភពនៃវិមានគ្រីស្តាល់", "ពិភពក្រោមទឹក", "ការបញ្ចប់ផ្នែកទីមួយ", "បញ្ចប់"},
     "អ្នកមិនទាន់បញ្ចប់ផ្នែកទីមួយនៅឡើយទេ តើអ្នកចង់ស្តាប់បទចម្រៀងបញ្ចប់ផ្នែកទីមួយទេ?",
     "ខ្ញុំមិនបានបញ្ចប់ផ្នែកចុងក្រោយទេតើអ្នកចង់ឮបទចម្រៀងបញ្ចប់ដែរទេ?"},
};

// Each row holds five labels in options-row order, then the language button's word and the word
// for filtering index 0. Leading spaces, ASCII or full-width, are part of the label text and are
// drawn with it.
const OptionsTexts kOptions[kLanguageCount] = {
    {{"　 BGM音量", "効果音音量", "　　異方性", "　　エフェクト", "　　　言語"}, "表示", "なし"},
    {{"　 BGM Vol", "Effect Vol", "anisotropy", "　　Effects", "  Language"}, "show", "none"},
    {{"　 BGM音量", " 音效 音量", "　各向异性", "      特效", "      语言"}, "展示", "不带"},
    {{"　 BGM음량", " 효과 음량", "  　이방성", "      효과", "      언어"}, "Show", "없음"},
    {{"　 BGM Son", " Effet Son", "anisotropie", "    Effets", "    Langue"}, "écran", "sans"},
    {{" BGM Suono", "effetto Suono", "anisotropia", "   Effetti", "    Lingua"}, "display", "senza"},
    {{"BGM sonido", "Efecto sonido", "anisotropía", "   Efectos", "    Idioma"}, "mostrar", "sin"},
    {{"　 BGM Som", "Efeito Som", "anisotropia", "   Efeitos", "    Língua"}, "ecrã", "sem"},
    {{" مجلد BGM", "تأثير مجلد", "تباين الخواص", "التأثيرات", "    اللغة"}, "اعرض", "لا"},
    {{"بی جی ایم ون", "اثر فولو", "غیر متواتر", "    متاثر", "   زبان ۔"}, "شو", "صفر ۔"},
    {{"　BGM Soth", "သက်ရောက်မှုအညွှန်းကိန်း", "anisotropy", "  အာနိသင်", "ဘာသာစကား"}, "ရှိုး", "မရှိပါဘူး"},
    {{"　 ប៊ីជីអឹម", "  បែបផែន", "anisotropy", " បែបផែន", "     ភាសា"}, "បង្ហាញ", "សូន្យ"},
};

// Face names handed to ChangeTextFont after a language change, one per language index. Several
// languages share a face, and entries 0 and 10 to 11 differ from their neighbours.
const char* const kLanguageChangeFaces[kLanguageCount] = {
    "MS 明朝",       "Segoe UI", "Microsoft YaHei UI", "Malgun Gothic", "Segoe UI",     "Segoe UI",
    "Segoe UI",      "Segoe UI", "Segoe UI",           "Segoe UI",      "Myanmar Text", "Khmer Mondulkiri",
};

// The single range check behind every lookup below. It accepts 0 to kLanguageCount-1, so -1 and 12
// both give false and the lookups return nullptr.
bool Valid(int language) { return language >= 0 && language < kLanguageCount; }

}  // namespace

// Points straight into the constant table. No copy is made, so callers read the shared static
// texts.
const PanelTexts* LoadingPanelTexts(int language) { return Valid(language) ? &kLoadingPanel[language] : nullptr; }

// Builds all kLanguageCount title panels on the first call, in a function-local static. C++
// initialises such a static only once, even when first callers race, so later calls only index it.
// The array inside the lambda is itself static, so the pointer returned from the lambda stays
// valid after the lambda ends.
const PanelTexts* TitlePanelTexts(int language) {
  static const auto* panels = [] {
    static PanelTexts all[kLanguageCount];
    for (int i = 0; i < kLanguageCount; ++i) all[i] = MakeTitlePanel(i);
    return all;
  }();
  return Valid(language) ? &panels[language] : nullptr;
}

// Same check and static storage as the panel lookups. A caller must handle nullptr for an
// out-of-range language before reading any field.
const MenuTexts* MenuTextsFor(int language) { return Valid(language) ? &kMenu[language] : nullptr; }
const OptionsTexts* OptionsTextsFor(int language) { return Valid(language) ? &kOptions[language] : nullptr; }
const MusicTexts* MusicTextsFor(int language) { return Valid(language) ? &kMusic[language] : nullptr; }
// Returns a face name rather than a text table. Its nullptr for an out-of-range language must be
// checked before it reaches ChangeTextFont, which takes a std::string.
const char* LanguageChangeFace(int language) { return Valid(language) ? kLanguageChangeFaces[language] : nullptr; }
