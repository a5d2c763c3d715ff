#pragma once
// The settings-and-progress record: a 5,692-byte little-endian image, stored packed as
// "savedata.Marv3data" in the executable's folder.
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kSaveDataSize = 5692;
inline constexpr int kRecordEntries = 300;
inline constexpr int kHomeMadeStage = 299;
inline constexpr int32_t NO_RECORD_TIME = 359999999;
inline constexpr int32_t NO_RECORD_STEPS = 99999;
inline constexpr const char* kSaveDataName = "savedata";

inline constexpr int kDefaultScreenWidth = 1600;
inline constexpr int kDefaultScreenHeight = 900;
inline constexpr int kLanguageCount = 12;
inline constexpr int kVolumeLevels = 10;
inline constexpr int kAnisotropyLevels = 5;
inline constexpr int kStarAmountLevels = 7;

// SaveData::language: the languages in the order of every text table.
enum Language : int {
  LANGUAGE_JAPANESE = 0,
  LANGUAGE_ENGLISH = 1,
  LANGUAGE_CHINESE = 2,
  LANGUAGE_KOREAN = 3,
  LANGUAGE_FRENCH = 4,
  LANGUAGE_ITALIAN = 5,
  LANGUAGE_SPANISH = 6,
  LANGUAGE_PORTUGUESE = 7,
  LANGUAGE_ARABIC = 8,
  LANGUAGE_URDU = 9,
  LANGUAGE_MYANMAR = 10,
  LANGUAGE_KHMER = 11,
};
static_assert(LANGUAGE_KHMER + 1 == kLanguageCount);

struct SaveData {
  union {
    int32_t bestTime[kRecordEntries];  // entry n: fastest clear of stage n in ms
    int32_t progress;                  // entry 0: highest stage cleared
  };
  int32_t bestSteps[kRecordEntries];
  int32_t stageWorld[kRecordEntries];
  uint8_t reserved[2044];  // written back exactly as read
  uint16_t languageChosen;
  uint16_t language;
  uint16_t hiResBgm;
  uint16_t motion;
  int32_t screenWidth;
  int32_t screenHeight;
  int32_t reserved2;  // written back exactly as read
  int32_t bgmVolumeIndex;
  int32_t seVolumeIndex;
  int32_t effects;
  int32_t anisotropyIndex;
  int32_t starAmountIndex;
  int32_t underwaterSway;
  int32_t hdr;

  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};
static_assert(sizeof(SaveData) == kSaveDataSize);
static_assert(offsetof(SaveData, bestTime) == 0);
static_assert(offsetof(SaveData, progress) == 0);
static_assert(offsetof(SaveData, bestSteps) == 1200);
static_assert(offsetof(SaveData, stageWorld) == 2400);
static_assert(offsetof(SaveData, reserved) == 3600);
static_assert(offsetof(SaveData, languageChosen) == 5644);
static_assert(offsetof(SaveData, language) == 5646);
static_assert(offsetof(SaveData, hiResBgm) == 5648);
static_assert(offsetof(SaveData, motion) == 5650);
static_assert(offsetof(SaveData, screenWidth) == 5652);
static_assert(offsetof(SaveData, screenHeight) == 5656);
static_assert(offsetof(SaveData, reserved2) == 5660);
static_assert(offsetof(SaveData, bgmVolumeIndex) == 5664);
static_assert(offsetof(SaveData, seVolumeIndex) == 5668);
static_assert(offsetof(SaveData, effects) == 5672);
static_assert(offsetof(SaveData, anisotropyIndex) == 5676);
static_assert(offsetof(SaveData, starAmountIndex) == 5680);
static_assert(offsetof(SaveData, underwaterSway) == 5684);
static_assert(offsetof(SaveData, hdr) == 5688);

// Every byte 0 except 1600 x 900, motion, effects and underwater sway on.
void SetSaveDataDefaults(SaveData& record);

enum class SaveDataLoad {
  StartUp,  // defaults first, then the file
  ReRead,   // the file over the copy in memory (after the settings tool)
};

// Unpacks "savedata.Marv3data" in memory and reads up to 5,692 bytes over `record` (a shorter
// file fills only its bytes); no file needs to be written, so a read-only folder gives its record.
// A symbolic link is followed. A plain "savedata" left by an interrupted write is read when
// unpacking fails (a packed file that claims more than 5,692 bytes fails). Temporary files of
// crashed writes are swept first. Returns true when a record file was read. A packed record that
// cannot be read is left as it is; it is named in the debug output, unless `damaged` is given: it
// then tells the caller, who says what becomes of it.
bool LoadSaveData(SaveData& record, SaveDataLoad form, bool* damaged = nullptr);

// "<executable's folder>savedata.Marv3data".
std::string PackedRecordPath();

// A packed record that cannot be read is moved aside at once, as WriteSaveData would before
// writing over it (a line in the debug output says which and where); through a symbolic link, the
// regular file it leads to is moved and the link stays. Returns the kept copy's path; "" when the
// record was read, is missing, or could not be moved. `leftInPlace` (optional) is true only in the
// last case, with the system's reason in `why` (optional): the unreadable file stays, and
// WriteSaveData writes nothing while it does.
std::string KeepDamagedRecordAside(bool* leftInPlace = nullptr, std::string* why = nullptr);

// The same record as a start-up read, without changing any file or writing to stderr. Defaults
// first; true when a record file was read. `damaged` (optional): a packed record is there but
// cannot be read.
bool PeekSaveData(SaveData& record, bool* damaged = nullptr);

enum class SaveDataWrite {
  Whole,                // every byte as given
  KeepHomeMadeEntries,  // the game's writes: the entries of stage 299 stay as the file holds them
};

// Packs the record and writes it as "savedata.Marv3data", replacing the old record atomically and
// keeping its permission bits; through a symbolic link the file it leads to gets the record and
// the link stays. A packed record that cannot be read is first moved aside to
// "savedata.Marv3data.damaged-<date>-<time>" (named in the debug output); when that fails nothing
// is written. A record file without write permission is not written. A plain "savedata" left by an
// interrupted write is deleted once the record is written. False when it failed, with a line in the
// debug output; the old record is then kept, and `why` (optional) receives the reason (without the
// path, which is PackedRecordPath()).
bool WriteSaveData(const SaveData& record, SaveDataWrite how = SaveDataWrite::Whole, std::string* why = nullptr);

// Values read from disk that the game cannot use, brought into range. Steps of the start-up
// corrections after the language question: a size not positive or below 1600 x 900 becomes
// 1600 x 900; filtering above 4 becomes 4 (below 0: 0); a size larger than the screen becomes
// 1600 x 900 and asks for the size message. The re-read record goes through the same steps.
struct RecordCorrection {
  bool changed = false;
  bool sizeMessage = false;  // the window was larger than the screen
};
RecordCorrection CorrectSaveData(SaveData& record, int screenWidth, int screenHeight);

// Table indices clamped where they are used.
int ClampIndex(int value, int count);
inline int SeVolumeLevel(const SaveData& r) { return ClampIndex(r.seVolumeIndex, kVolumeLevels); }
// A language outside 0..11 reads as English.
int LanguageIndex(const SaveData& r);
// Stars of the star-field screens by the star-amount index: 1000, 500, 100, 2500, 5000, 20000,
// 40000; any other index keeps 1000.
int StarCountForIndex(int starAmountIndex);
