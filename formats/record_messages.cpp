/*
 * Builds the player's windows about the record of progress and settings from tables of twelve
 * texts indexed by Language, joining the player's language and English with blank lines.
 * KeepDamagedRecordAsideMessage and WriteGameRecord share g_writeFailureTold: a record left in
 * place or a failed write sets it so the next failed write says nothing, and a successful write or
 * ForgetRecordWriteFailures clears it. The damaged and left-in-place texts take the kept path and
 * the record's path for their %s.
 */
#include "formats/record_messages.h"

#include <atomic>
#include <cstdio>

namespace {
// Each holds %s for the kept copy's path.
const char* const kRecordTexts[kLanguageCount] = {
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

// Each holds %s for the record's path.
const char* const kLeftInPlaceTexts[kLanguageCount] = {
    "進行状況と設定の記録（%s）を読み込めませんでした。別の名前に移せなかったため、このファイルは変更せずにそのまま残して"
    "あります。移せるようになるまで（たとえばゲームのフォルダーに書き込めるようになるまで）、進行状況と設定は保存されません。",
    "The record of your progress and settings (%s) could not be read, and it could not be moved aside, so it is left "
    "unchanged. Your progress and settings will not be saved until it can be moved aside, for example when the "
    "game's folder can be written to.",
    "无法读取进度和设置的记录（%s），也无法将其移到一旁，因此该文件保持原样。在能够移开它之前（例如游戏文件夹可以写入时），"
    "进度和设置将不会被保存。",
    "진행 상황과 설정 기록(%s)을 읽을 수 없고 다른 곳으로 옮길 수도 없어 그대로 두었습니다. 옮길 수 있게 될 때까지(예: "
    "게임 폴더에 쓸 수 있게 될 때까지) 진행 상황과 설정은 저장되지 않습니다.",
    "L'enregistrement de votre progression et de vos réglages (%s) n'a pas pu être lu ni mis de côté ; il reste "
    "inchangé. Votre progression et vos réglages ne seront pas enregistrés tant qu'il ne pourra pas être mis de côté, "
    "par exemple quand le dossier du jeu sera accessible en écriture.",
    "Il file dei progressi e delle impostazioni (%s) non può essere letto né spostato da parte, quindi resta intatto. "
    "I progressi e le impostazioni non verranno salvati finché non potrà essere spostato, ad esempio quando sarà "
    "possibile scrivere nella cartella del gioco.",
    "No se ha podido leer ni apartar el registro de tu progreso y ajustes (%s), así que se queda sin cambios. Tu "
    "progreso y ajustes no se guardarán hasta que pueda apartarse, por ejemplo cuando se pueda escribir en la carpeta "
    "del juego.",
    "Não foi possível ler nem pôr de parte o registo do seu progresso e definições (%s), por isso fica sem "
    "alterações. O seu progresso e as definições não serão guardados até que possa ser posto de parte, por exemplo "
    "quando for possível escrever na pasta do jogo.",
    "تعذّرت قراءة سجل تقدمك وإعداداتك (%s) وتعذّر نقله جانبًا، لذا بقي دون تغيير. لن يُحفظ تقدمك وإعداداتك حتى يمكن "
    "نقله، مثلًا عندما تصبح الكتابة في مجلد اللعبة ممكنة.",
    "آپ کی پیش رفت اور ترتیبات کا ریکارڈ (%s) نہ پڑھا جا سکا اور نہ ایک طرف منتقل کیا جا سکا، اس لیے اسے بغیر تبدیلی "
    "کے چھوڑ دیا گیا ہے۔ جب تک اسے منتقل نہ کیا جا سکے (مثلاً جب گیم کے فولڈر میں لکھا جا سکے)، آپ کی پیش رفت اور "
    "ترتیبات محفوظ نہیں ہوں گی۔",
    "သင်၏ တိုးတက်မှုနှင့် ဆက်တင်မှတ်တမ်း (%s) ကို ဖတ်၍မရ၊ ဘေးသို့ ရွှေ့၍လည်း မရသောကြောင့် မပြောင်းလဲဘဲ "
    "ထားရှိပါသည်။ ၎င်းကို ရွှေ့နိုင်သည်အထိ (ဥပမာ ဂိမ်းဖိုင်တွဲတွင် ရေးနိုင်သည့်အခါ) တိုးတက်မှုနှင့် ဆက်တင်များကို "
    "သိမ်းဆည်းမည် မဟုတ်ပါ။",
    "មិនអាចអាន ឬផ្លាស់ទីកំណត់ត្រាវឌ្ឍនភាព និងការកំណត់របស់អ្នក (%s) ចេញបានទេ ដូច្នេះវានៅដដែលដោយមិនផ្លាស់ប្ដូរ។ "
    "វឌ្ឍនភាព និងការកំណត់នឹងមិនត្រូវបានរក្សាទុកទេ រហូតដល់អាចផ្លាស់ទីវាបាន (ឧទាហរណ៍ នៅពេលអាចសរសេរក្នុងថតរបស់ហ្គេមបាន)។",
};

// No %s here: the path and the reason follow as their own line in RecordNotSavedMessage.
const char* const kNotSavedTexts[kLanguageCount] = {
    "進行状況と設定の記録を保存できませんでした。",
    "The record of your progress and settings could not be saved.",
    "无法保存进度和设置的记录。",
    "진행 상황과 설정 기록을 저장할 수 없습니다.",
    "L'enregistrement de votre progression et de vos réglages n'a pas pu être sauvegardé.",
    "Il file dei progressi e delle impostazioni non può essere salvato.",
    "No se ha podido guardar el registro de tu progreso y ajustes.",
    "Não foi possível guardar o registo do seu progresso e definições.",
    "تعذّر حفظ سجل تقدمك وإعداداتك.",
    "آپ کی پیش رفت اور ترتیبات کا ریکارڈ محفوظ نہیں ہو سکا۔",
    "သင်၏ တိုးတက်မှုနှင့် ဆက်တင်မှတ်တမ်းကို သိမ်းဆည်း၍မရပါ။",
    "មិនអាចរក្សាទុកកំណត់ត្រាវឌ្ឍនភាព និងការកំណត់របស់អ្នកបានទេ។",
};

// The player has been told that the record is not saved, and no write has succeeded since.
std::atomic<bool> g_writeFailureTold{false};

// Measures the formatted length with a null buffer first, then formats into a string of that size;
// the terminator snprintf writes lands in the byte std::string keeps past size(), hence out.size()
// + 1. A negative count from snprintf gives an empty string.
std::string Format(const char* format, const std::string& value) {
  const int n = std::snprintf(nullptr, 0, format, value.c_str());
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  std::snprintf(out.data(), out.size() + 1, format, value.c_str());
  return out;
}

// The lines of `texts` for `language`, each with `value` (where it holds %s), a blank line between
// them.
std::string LinesOf(const char* const (&texts)[kLanguageCount], int language, const std::string& value) {
  std::string text;
  for (const char* line : PlayerLanguageLines(texts, language)) {
    // The separator goes before every line but the first, so English alone gives one line and no
    // blank line.
    if (!text.empty()) text += "\r\n\r\n";
    text += Format(line, value);
  }
  return text;
}
}  // namespace

// Returns pointers into `texts` itself, so the table must outlive the vector.
std::vector<const char*> PlayerLanguageLines(const char* const (&texts)[kLanguageCount], int language) {
  // An index outside 0 to 11, such as -1 while no language was chosen, falls back to Japanese,
  // giving Japanese then English.
  if (language < 0 || language >= kLanguageCount) language = LANGUAGE_JAPANESE;
  // English is listed once, not twice.
  if (language == LANGUAGE_ENGLISH) return {texts[LANGUAGE_ENGLISH]};
  return {texts[language], texts[LANGUAGE_ENGLISH]};
}

std::string DamagedRecordMessage(int language, const std::string& kept) { return LinesOf(kRecordTexts, language, kept); }

std::string RecordLeftInPlaceMessage(int language, const std::string& path) {
  return LinesOf(kLeftInPlaceTexts, language, path);
}

// Works on the record on disk, not on a SaveData in memory; KeepDamagedRecordAside also changes
// the working directory to the executable's folder.
std::string KeepDamagedRecordAsideMessage(int language) {
  bool leftInPlace = false;
  const std::string kept = KeepDamagedRecordAside(&leftInPlace);
  // A non-empty path means the record was moved aside; leftInPlace matters only when the path is
  // empty.
  if (!kept.empty()) return DamagedRecordMessage(language, kept);
  if (leftInPlace) {
    // This window already says nothing is saved, so WriteGameRecord's next failure stays silent
    // until a write succeeds.
    g_writeFailureTold = true;
    return RecordLeftInPlaceMessage(language, PackedRecordPath());
  }
  return {};
}

std::string RecordNotSavedMessage(int language, const std::string& path, const std::string& reason) {
  // The translated sentences come first, then a blank line and one untranslated line such as
  // "<path>: it is read-only".
  return LinesOf(kNotSavedTexts, language, {}) + "\r\n\r\n" + path + ": " + reason;
}

bool WriteGameRecord(const SaveData& record, const std::function<void(const std::string&)>& tell) {
  std::string why;
  if (WriteSaveData(record, SaveDataWrite::KeepHomeMadeEntries, &why)) {
    // Success re-arms the message for the next failure.
    g_writeFailureTold = false;
    return true;
  }
  // exchange sets the flag and returns its old value in one step, so only the first failure since
  // it was cleared tells; with no `tell` the flag is still set. The record's language is used only
  // when languageChosen is 1; otherwise -1 gives Japanese and English.
  if (!g_writeFailureTold.exchange(true) && tell)
    tell(RecordNotSavedMessage(record.languageChosen == 1 ? record.language : -1, PackedRecordPath(), why));
  return false;
}

// Clears the same flag that a successful write clears.
void ForgetRecordWriteFailures() { g_writeFailureTold = false; }
