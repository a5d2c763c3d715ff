#include "formats/save_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "archive/zstd_tls.h"
#include "platform/sys/debug_output.h"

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
// only be read still gives its record. Through a symbolic link the file it leads to is the record;
// a link that leads nowhere is no record yet (a write creates the file it names).
PackedRecord ReadPackedRecord(SaveData& record) {
  const std::string path = PackedRecordPath();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return PackedRecord::Missing;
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

// The file an unreadable record's bytes are kept from: the regular file a symbolic link leads to
// (the link stays, and the next write gives its target a new record), else the record's own name
// (anything that is not a regular file is moved aside as it is, a link included).
std::string DamagedRecordFile() {
  const std::string path = PackedRecordPath();
  const std::string target = FollowLinks(path);
  struct stat st;
  if (target.empty() || target == path || lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return path;
  // Named from its real folder: the kept copy's path is told to the player.
  const size_t slash = target.find_last_of('/');
  char real[PATH_MAX];
  if (slash == std::string::npos || realpath(target.substr(0, slash + 1).c_str(), real) == nullptr) return target;
  const std::string folder = real;
  return (folder == "/" ? "" : folder) + target.substr(slash);
}

// Moves the unreadable packed record aside; its new path, "" when it could not be moved (both
// said in the debug output by `who`); `error` (optional) receives the system's reason of a failure.
std::string MoveRecordAside(const char* who, int* error = nullptr) {
  int cause = 0;
  const std::string kept = KeepFileAside(DamagedRecordFile(), "damaged", &cause);
  if (error != nullptr) *error = cause;
  const std::string record = std::string(who) + ": " + PackedRecordPath();
  if (kept.empty())
    DebugOutput(record + " cannot be read and cannot be kept aside; it is left as it is\n");
  else
    DebugOutput(record + " could not be read; its bytes are kept in " + kept + "\n");
  return kept;
}

// Why the record file may not be written, "" when it may: a file without any write permission
// is the player's wish to keep it as it is, and one this process may not write (another user's)
// is not replaced either, though the folder would allow a new file in its place.
std::string RecordWriteRefusal() {
  const std::string target = FollowLinks(PackedRecordPath());
  struct stat st;
  if (target.empty() || stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};  // the writer says
  if ((st.st_mode & 0222) == 0) return "it is read-only";
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
  return {};
}
}  // namespace

std::string PackedRecordPath() { return PlainRecordPath() + kPackedSuffix; }

std::string KeepDamagedRecordAside(bool* leftInPlace, std::string* why) {
  if (leftInPlace != nullptr) *leftInPlace = false;
  ChangeDirectory(GetExeDirectory());
  SaveData ignored;
  SetSaveDataDefaults(ignored);
  if (ReadPackedRecord(ignored) != PackedRecord::Unreadable) return {};
  int cause = 0;
  std::string kept = MoveRecordAside("KeepDamagedRecordAside", &cause);
  if (kept.empty()) {
    if (leftInPlace != nullptr) *leftInPlace = true;
    if (why != nullptr) *why = std::strerror(cause != 0 ? cause : EIO);
  }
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
    DebugOutput("LoadSaveData: " + PackedRecordPath() +
                " cannot be read; it is left as it is, and a write of the record first moves it aside (or, when it "
                "cannot be moved, writes nothing)\n");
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

bool WriteSaveData(const SaveData& record, SaveDataWrite how, std::string* why) {
  auto failed = [&](const std::string& reason) {
    DebugOutput("WriteSaveData: cannot write " + PackedRecordPath() + ": " + reason + "\n");
    if (why != nullptr) *why = reason;
    return false;
  };
  if (why != nullptr) why->clear();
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
    case PackedRecord::Unreadable: {
      int cause = 0;
      if (MoveRecordAside("WriteSaveData", &cause).empty())
        return failed(std::string("it cannot be read and cannot be moved aside: ") +
                      std::strerror(cause != 0 ? cause : EIO));
      break;
    }
  }
  const std::string refusal = RecordWriteRefusal();
  if (!refusal.empty()) return failed(refusal);
  SaveData out = record;
  if (how == SaveDataWrite::KeepHomeMadeEntries) {
    out.bestTime[kHomeMadeStage] = onDisk.bestTime[kHomeMadeStage];
    out.bestSteps[kHomeMadeStage] = onDisk.bestSteps[kHomeMadeStage];
    out.stageWorld[kHomeMadeStage] = onDisk.stageWorld[kHomeMadeStage];
  }
  // Packed in memory and written as every output is: a link stays and its target gets the record;
  // a regular file is replaced whole or not at all, keeping its permission bits.
  int cause = 0;
  const int64_t packed = PackFrame(out.bytes(), kSaveDataSize, &cause);
  if (packed < 0) return failed(std::strerror(cause));
  std::string reason;
  const bool written = WriteOutputFile(PackedRecordPath(), OutputScratchBuffer().data(),
                                       static_cast<size_t>(packed), "pack", &reason);
  TrimScratchBuffers();
  if (!written) return failed(reason);
  // A plain record left by an interrupted write is older than this one.
  ForceDeleteFile(PlainRecordPath());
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
