#include "game/damaged_texts.h"

#include <cstdio>

namespace {
constexpr int kLanguages = 12, kJapanese = 0, kEnglish = 1;

// Each holds %s for the kept copy's path.
const char* const kRecordTexts[kLanguages] = {
    "進行状況と設定の記録（savedata.Marv3data）を読み込めませんでした。このファイルはそのまま %s として残してあります。",
    "The record of your progress and settings (savedata.Marv3data) could not be read. The file is kept unchanged as "
    "%s.",
    "无法读取进度和设置的记录（savedata.Marv3data）。该文件已原样保留为 %s。",
    "진행 상황과 설정 기록(savedata.Marv3data)을 읽을 수 없습니다. 이 파일은 %s(으)로 그대로 보관되어 있습니다.",
    "L'enregistrement de votre progression et de vos réglages (savedata.Marv3data) n'a pas pu être lu. Le fichier "
    "est conservé tel quel sous le nom %s.",
    "Il file dei progressi e delle impostazioni (savedata.Marv3data) non può essere letto. Il file è conservato "
    "intatto come %s.",
    "No se ha podido leer el registro de tu progreso y ajustes (savedata.Marv3data). El archivo se conserva sin "
    "cambios como %s.",
    "Não foi possível ler o registo do seu progresso e definições (savedata.Marv3data). O ficheiro foi guardado sem "
    "alterações como %s.",
    "تعذّرت قراءة سجل تقدمك وإعداداتك (savedata.Marv3data). تم الاحتفاظ بالملف دون تغيير باسم %s.",
    "آپ کی پیش رفت اور ترتیبات کا ریکارڈ (savedata.Marv3data) پڑھا نہیں جا سکا۔ فائل کو بغیر تبدیلی کے %s کے نام سے "
    "محفوظ رکھا گیا ہے۔",
    "သင်၏ တိုးတက်မှုနှင့် ဆက်တင်မှတ်တမ်း (savedata.Marv3data) ကို ဖတ်၍မရပါ။ ဖိုင်ကို မပြောင်းလဲဘဲ %s အဖြစ် "
    "သိမ်းထားပါသည်။",
    "មិនអាចអានកំណត់ត្រាវឌ្ឍនភាព និងការកំណត់របស់អ្នក (savedata.Marv3data) បានទេ។ ឯកសារត្រូវបានរក្សាទុកដោយមិនផ្លាស់ប្ដូរជា "
    "%s។",
};

const char* const kDataTexts[kLanguages] = {
    "ゲームのデータの一部が壊れています。壊れたものを使わずにゲームを続けます。ゲームを入れ直すと直ります。",
    "Part of the game's data is damaged. The game goes on without it; installing the game again mends it.",
    "游戏数据的一部分已损坏。游戏将不使用这些数据继续运行；重新安装游戏即可修复。",
    "게임 데이터의 일부가 손상되었습니다. 손상된 부분 없이 게임을 계속하며, 게임을 다시 설치하면 복구됩니다.",
    "Une partie des données du jeu est endommagée. Le jeu continue sans elle ; réinstaller le jeu la répare.",
    "Una parte dei dati del gioco è danneggiata. Il gioco continua senza di essa; reinstallare il gioco la ripara.",
    "Parte de los datos del juego está dañada. El juego continúa sin ella; reinstalar el juego lo repara.",
    "Parte dos dados do jogo está danificada. O jogo continua sem ela; reinstalar o jogo corrige-a.",
    "جزء من بيانات اللعبة تالف. ستستمر اللعبة من دونه، وإعادة تثبيت اللعبة تصلحه.",
    "گیم کے ڈیٹا کا کچھ حصہ خراب ہے۔ گیم اس کے بغیر جاری رہے گی؛ گیم دوبارہ انسٹال کرنے سے یہ ٹھیک ہو جائے گا۔",
    "ဂိမ်းဒေတာ၏ တစ်စိတ်တစ်ပိုင်း ပျက်စီးနေပါသည်။ ၎င်းမပါဘဲ ဂိမ်းကို ဆက်လက်လုပ်ဆောင်ပါမည်။ ဂိမ်းကို "
    "ပြန်လည်ထည့်သွင်းပါက ပြန်ကောင်းပါမည်။",
    "ទិន្នន័យមួយផ្នែករបស់ហ្គេមខូច។ ហ្គេមនឹងបន្តដោយគ្មានវា ហើយការដំឡើងហ្គេមឡើងវិញនឹងជួសជុលវា។",
};

// The lines of `texts` to show: the player's language, then English; Japanese and English while
// the language is not known.
std::vector<const char*> Lines(const char* const (&texts)[kLanguages], int language) {
  if (language < 0 || language >= kLanguages) language = kJapanese;
  if (language == kEnglish) return {texts[kEnglish]};
  return {texts[language], texts[kEnglish]};
}

std::string Format(const char* format, const std::string& value) {
  const int n = std::snprintf(nullptr, 0, format, value.c_str());
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  std::snprintf(out.data(), out.size() + 1, format, value.c_str());
  return out;
}

// Files in the order first met, each with its entries.
std::vector<std::pair<std::string, std::vector<std::string>>> ByFile(const std::vector<DamagedEntry>& entries) {
  std::vector<std::pair<std::string, std::vector<std::string>>> files;
  for (const DamagedEntry& e : entries) {
    auto it = files.begin();
    while (it != files.end() && it->first != e.file) ++it;
    if (it == files.end()) it = files.insert(files.end(), {e.file, {}});
    it->second.push_back(e.name);
  }
  return files;
}

std::string FileLine(const std::string& file, const std::vector<std::string>& names, size_t shown) {
  std::string line = file + ":";
  for (size_t i = 0; i < names.size() && i < shown; ++i) line += (i == 0 ? " " : ", ") + names[i];
  if (names.size() > shown) line += " (+" + std::to_string(names.size() - shown) + ")";
  return line;
}
}  // namespace

std::string DamagedRecordMessage(int language, const std::string& kept) {
  std::string text;
  for (const char* line : Lines(kRecordTexts, language)) {
    if (!text.empty()) text += "\r\n\r\n";
    text += Format(line, kept);
  }
  return text;
}

std::string DamagedDataMessage(int language, const std::vector<DamagedEntry>& entries) {
  std::string text;
  for (const char* line : Lines(kDataTexts, language)) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  text += '\n';
  for (const auto& [file, names] : ByFile(entries)) {
    text += '\n';
    text += FileLine(file, names, kDamagedNamesShown);
  }
  return text;
}

std::vector<std::string> DamagedEntryLines(const std::vector<DamagedEntry>& entries) {
  std::vector<std::string> lines;
  for (const auto& [file, names] : ByFile(entries)) lines.push_back(FileLine(file, names, names.size()));
  return lines;
}
