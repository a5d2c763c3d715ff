#include "formats/save_data.h"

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
}  // namespace

bool LoadSaveData(SaveData& record, SaveDataLoad form) {
  if (form == SaveDataLoad::StartUp) SetSaveDataDefaults(record);
  const std::string packed = std::string(kSaveDataName) + kPackedSuffix;
  for (const std::string& name : {std::string(kSaveDataName), packed})
    SweepDeadWriterFiles(GetExeDirectory(), name + ".tmp-");
  libarc::DecompressFile(kSaveDataName, nullptr, kSaveDataSize);  // makes the executable's folder current
  if (!ReadPlainRecord(kSaveDataName, record)) return false;
  ForceDeleteFile(kSaveDataName);
  return true;
}

bool PeekSaveData(SaveData& record) {
  SetSaveDataDefaults(record);
  const std::string plain = GetExeDirectory() + kSaveDataName;
  const int64_t n = ReadPackedFile(plain + kPackedSuffix, kSaveDataSize);
  TrimScratchBuffers();
  if (n < 0) return ReadPlainRecord(plain, record);
  std::memcpy(record.bytes(), OutputScratchBuffer().data(), static_cast<size_t>(n));
  return true;
}

bool WriteSaveData(const SaveData& record) {
  ChangeDirectory(GetExeDirectory());
  // The plain file only feeds the packer; the packed record is replaced atomically.
  if (!WriteFileAtomic(kSaveDataName, record.bytes(), kSaveDataSize, "savedata")) {
    std::fprintf(stderr, "WriteSaveData: cannot write %s%s\n", GetExeDirectory().c_str(), kSaveDataName);
    return false;
  }
  bool packed = false;
  libarc::CompressFile(kSaveDataName, &packed);
  if (!packed) {
    std::fprintf(stderr, "WriteSaveData: cannot write %s%s%s\n", GetExeDirectory().c_str(), kSaveDataName,
                 kPackedSuffix);
    ForceDeleteFile(kSaveDataName);
    return false;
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
