/*
 * Builds the texts shown when entries of the game's data were found damaged. DamagedDataMessage
 * joins the lines that PlayerLanguageLines picks from kDataTexts for the player's language, then
 * adds a blank line and one line per damaged file. DamagedEntryLines gives only the per-file
 * lines, with every name. Both group the entries with ByFile, which keeps files in the order they
 * are first met, and format each group with FileLine, which can cap how many names are spelled
 * out.
 */
#include "game/damaged_texts.h"

namespace {
// One text per language, indexed by the language number that PlayerLanguageLines is given; the
// initializer holds twelve texts, the long one split over two literals that the compiler joins.
const char* const kDataTexts[kLanguageCount] = {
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

// Files in the order first met, each with its entries.
std::vector<std::pair<std::string, std::vector<std::string>>> ByFile(const std::vector<DamagedEntry>& entries) {
  std::vector<std::pair<std::string, std::vector<std::string>>> files;
  for (const DamagedEntry& e : entries) {
    // A linear search per entry, so the cost grows with entries times files. Example: (a, x), (b,
    // y), (a, z) give [(a, [x, z]), (b, [y])]; a repeated name is kept twice.
    auto it = files.begin();
    while (it != files.end() && it->first != e.file) ++it;
    if (it == files.end()) it = files.insert(files.end(), {e.file, {}});
    it->second.push_back(e.name);
  }
  return files;
}

std::string FileLine(const std::string& file, const std::vector<std::string>& names, size_t shown) {
  std::string line = file + ":";
  // Example: names {x, y, z} with shown 2 give "file: x, y (+1)"; with shown 0 they give "file:
  // (+3)"; no names give just "file:".
  for (size_t i = 0; i < names.size() && i < shown; ++i) line += (i == 0 ? " " : ", ") + names[i];
  if (names.size() > shown) line += " (+" + std::to_string(names.size() - shown) + ")";
  return line;
}
}  // namespace

std::string DamagedDataMessage(int language, const std::vector<DamagedEntry>& entries) {
  std::string text;
  for (const char* line : PlayerLanguageLines(kDataTexts, language)) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  // This newline and the one before each file line leave a blank line between the texts and the
  // file list; with no entries the text simply ends in one newline.
  text += '\n';
  for (const auto& [file, names] : ByFile(entries)) {
    text += '\n';
    text += FileLine(file, names, kDamagedNamesShown);
  }
  return text;
}

std::vector<std::string> DamagedEntryLines(const std::vector<DamagedEntry>& entries) {
  std::vector<std::string> lines;
  // Passing names.size() as the cap names every entry, so no "(+n)" is ever added here.
  for (const auto& [file, names] : ByFile(entries)) lines.push_back(FileLine(file, names, names.size()));
  return lines;
}
