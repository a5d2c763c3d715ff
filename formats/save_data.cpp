#include "formats/save_data.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "archive/zstd_tls.h"

void SetSaveDataDefaults(SaveData& record) {
  std::memset(&record, 0, sizeof record);
  record.screenWidth = kDefaultScreenWidth;
  record.screenHeight = kDefaultScreenHeight;
  record.motion = 1;
  record.effects = 1;
  record.underwaterSway = 1;
}

namespace {
bool ReadPlainRecord(const std::string& path, SaveData& record) {
  std::vector<uint8_t> bytes;
  if (!ReadFilePrefix(path, kSaveDataSize, bytes)) return false;
  if (!bytes.empty()) std::memcpy(record.bytes(), bytes.data(), bytes.size());
  return true;
}

std::string PlainRecordPath() { return GetExeDirectory() + kSaveDataName; }

enum class PackedRecord { Missing, Read, Unreadable };

// Unpacks the packed record in memory over `record`; no file is written, so a folder that can
// only be read still gives its record.
PackedRecord ReadPackedRecord(SaveData& record) {
  const std::string path = PackedRecordPath();
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return PackedRecord::Missing;
  const int64_t n = ReadPackedFile(path, kSaveDataSize);
  if (n > 0) std::memcpy(record.bytes(), OutputScratchBuffer().data(), static_cast<size_t>(n));
  TrimScratchBuffers();
  return n >= 0 ? PackedRecord::Read : PackedRecord::Unreadable;
}

// The packed record, else a plain "savedata" left by an interrupted write. `damaged`: a packed
// record is there but cannot be read.
bool ReadRecordFiles(SaveData& record, bool& damaged) {
  const PackedRecord packed = ReadPackedRecord(record);
  damaged = packed == PackedRecord::Unreadable;
  return packed == PackedRecord::Read || ReadPlainRecord(PlainRecordPath(), record);
}

// Moves the unreadable packed record aside; its new path, "" when it could not be moved (both
// said on stderr by `who`); `error` (optional) receives the system's reason of a failure.
std::string MoveRecordAside(const char* who, int* error = nullptr) {
  int cause = 0;
  const std::string kept = KeepFileAside(PackedRecordPath(), "damaged", &cause);
  if (error != nullptr) *error = cause;
  if (kept.empty())
    std::fprintf(stderr, "%s: %s cannot be read and cannot be kept aside; it is left as it is\n", who,
                 PackedRecordPath().c_str());
  else
    std::fprintf(stderr, "%s: %s could not be read; its bytes are kept in %s\n", who, PackedRecordPath().c_str(),
                 kept.c_str());
  return kept;
}
}  // namespace

std::string PackedRecordPath() { return PlainRecordPath() + kPackedSuffix; }

std::string KeepDamagedRecordAside(bool* leftInPlace) {
  if (leftInPlace != nullptr) *leftInPlace = false;
  ChangeDirectory(GetExeDirectory());
  SaveData ignored;
  SetSaveDataDefaults(ignored);
  if (ReadPackedRecord(ignored) != PackedRecord::Unreadable) return {};
  std::string kept = MoveRecordAside("KeepDamagedRecordAside");
  if (kept.empty() && leftInPlace != nullptr) *leftInPlace = true;
  return kept;
}

bool LoadSaveData(SaveData& record, SaveDataLoad form, bool* damaged) {
  if (form == SaveDataLoad::StartUp) SetSaveDataDefaults(record);
  const std::string packed = std::string(kSaveDataName) + kPackedSuffix;
  for (const std::string& name : {std::string(kSaveDataName), packed})
    SweepDeadWriterFiles(GetExeDirectory(), name + ".tmp-");
  ChangeDirectory(GetExeDirectory());
  bool unreadable = false;
  const bool read = ReadRecordFiles(record, unreadable);
  if (damaged != nullptr)
    *damaged = unreadable;
  else if (unreadable)
    std::fprintf(stderr,
                 "LoadSaveData: %s cannot be read; it is left as it is, and a write of the record first moves it "
                 "aside (or, when it cannot be moved, writes nothing)\n",
                 PackedRecordPath().c_str());
  if (!read) return false;
  // A plain file already read: the next write packs the record. Beside an unreadable packed record
  // it stays until a write has moved that aside and packed a new one, which may never happen.
  if (!unreadable) ForceDeleteFile(PlainRecordPath());
  return true;
}

bool PeekSaveData(SaveData& record, bool* damaged) {
  SetSaveDataDefaults(record);
  bool unreadable = false;
  const bool read = ReadRecordFiles(record, unreadable);
  if (damaged != nullptr) *damaged = unreadable;
  return read;
}

bool WriteSaveData(const SaveData& record, SaveDataWrite how, int* error) {
  int cause = 0;
  auto failed = [&] {
    if (error != nullptr) *error = cause != 0 ? cause : EIO;
    return false;
  };
  if (error != nullptr) *error = 0;
  ChangeDirectory(GetExeDirectory());
  // What the file holds now: a record that cannot be read is kept aside, never written over.
  SaveData onDisk;
  SetSaveDataDefaults(onDisk);
  switch (ReadPackedRecord(onDisk)) {
    case PackedRecord::Read:
      break;
    case PackedRecord::Missing:
      ReadPlainRecord(PlainRecordPath(), onDisk);
      break;
    case PackedRecord::Unreadable:
      if (MoveRecordAside("WriteSaveData", &cause).empty()) {
        std::fprintf(stderr, "WriteSaveData: the record is not written\n");
        return failed();
      }
      break;
  }
  SaveData out = record;
  if (how == SaveDataWrite::KeepHomeMadeEntries) {
    out.bestTime[kHomeMadeStage] = onDisk.bestTime[kHomeMadeStage];
    out.bestSteps[kHomeMadeStage] = onDisk.bestSteps[kHomeMadeStage];
    out.stageWorld[kHomeMadeStage] = onDisk.stageWorld[kHomeMadeStage];
  }
  // The plain file only feeds the packer; the packed record is replaced atomically.
  if (!WriteFileAtomic(PlainRecordPath(), out.bytes(), kSaveDataSize, "savedata", &cause)) {
    std::fprintf(stderr, "WriteSaveData: cannot write %s: %s\n", PlainRecordPath().c_str(), std::strerror(cause));
    return failed();
  }
  bool packed = false;
  libarc::CompressFile(kSaveDataName, &packed, &cause);
  if (!packed) {
    std::fprintf(stderr, "WriteSaveData: cannot write %s: %s\n", PackedRecordPath().c_str(),
                 std::strerror(cause != 0 ? cause : EIO));
    ForceDeleteFile(PlainRecordPath());
    return failed();
  }
  return true;
}

RecordCorrection CorrectSaveData(SaveData& record, int screenWidth, int screenHeight) {
  RecordCorrection c;
  auto setDefaultSize = [&] {
    record.screenWidth = kDefaultScreenWidth;
    record.screenHeight = kDefaultScreenHeight;
    c.changed = true;
  };
  if (record.screenWidth < kDefaultScreenWidth || record.screenHeight < kDefaultScreenHeight) setDefaultSize();
  if (record.anisotropyIndex > kAnisotropyLevels - 1 || record.anisotropyIndex < 0) {
    record.anisotropyIndex = record.anisotropyIndex < 0 ? 0 : kAnisotropyLevels - 1;
    c.changed = true;
  }
  if (record.screenWidth > screenWidth || record.screenHeight > screenHeight) {
    setDefaultSize();
    c.sizeMessage = true;
  }
  return c;
}

int ClampIndex(int value, int count) {
  if (value < 0) return 0;
  if (value >= count) return count - 1;
  return value;
}

int LanguageIndex(const SaveData& r) { return r.language < kLanguageCount ? r.language : 1; }

int StarCountForIndex(int starAmountIndex) {
  static const int kStars[kStarAmountLevels] = {1000, 500, 100, 2500, 5000, 20000, 40000};
  return starAmountIndex >= 0 && starAmountIndex < kStarAmountLevels ? kStars[starAmountIndex] : 1000;
}
