#include "archive/libarc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "archive/zstd_tls.h"
#include "platform/sys/debug_output.h"

namespace {

// Archive name (with its folder) -> entry map. Filled on the first lookup that finds it empty.
std::unordered_map<std::string, ArchiveEntryMap>& IndexCache() {
  static std::unordered_map<std::string, ArchiveEntryMap> cache;
  return cache;
}

std::string g_dataFolderOverride;
std::string g_archiveName = kArchiveName;

constexpr size_t kWritePiece = 2097152;
constexpr const char* kPrivatePrefix = ".marv3-";

uint32_t ReadBE32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool WriteAllFd(int fd, const uint8_t* p, size_t n, size_t piece) {
  while (n > 0) {
    ssize_t w = write(fd, p, n < piece ? n : piece);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// A fresh file only this object uses, so no file of the player's is ever replaced.
std::string PrivateName(const char* kind, const std::string& name) {
  static unsigned seq = 0;
  return std::string(kPrivatePrefix) + std::to_string(getpid()) + "-" + kind + std::to_string(++seq) + "-" + name;
}

// Removes extraction files left by runs that ended without releasing them.
void SweepStaleFiles(const std::string& folder) {
  static std::string swept;
  if (swept == folder) return;
  swept = folder;
  SweepDeadWriterFiles(folder, kPrivatePrefix);
}

int CreateExclusive(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

struct DamagedList {
  std::mutex mutex;
  std::vector<DamagedEntry> entries;
};
DamagedList& Damaged() {
  static DamagedList list;
  return list;
}

}  // namespace

std::vector<DamagedEntry> DamagedEntries() {
  DamagedList& d = Damaged();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.entries;
}

std::string DamagedEntryFile(const std::string& name) {
  DamagedList& d = Damaged();
  std::lock_guard<std::mutex> lock(d.mutex);
  for (const DamagedEntry& e : d.entries)
    if (e.name == name) return e.file;
  return {};
}

void ClearDamagedEntries() {
  DamagedList& d = Damaged();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.entries.clear();
}

uint32_t Fnv1a32(const void* data, size_t size) {
  uint32_t h = 2166136261u;
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 16777619u;
  }
  return h;
}

std::string TrimName(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

bool IsBareFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::vector<ArchiveIndexRecord> ParseArchiveIndex(const uint8_t* data, size_t size, size_t* parsed) {
  std::vector<ArchiveIndexRecord> records;
  size_t p = 0;
  while (size - p >= 2 && records.size() < kMaxIndexRecords) {
    size_t len = data[p];
    if (len < 10 || p + len + 1 > size) break;
    ArchiveIndexRecord r;
    r.name = TrimName(std::string(reinterpret_cast<const char*>(data + p + 1), len - 9));
    r.entry.start = ReadBE32(data + p + len - 8);
    r.entry.end = ReadBE32(data + p + len - 4);
    records.push_back(std::move(r));
    p += len + 1;
  }
  if (parsed != nullptr) *parsed = p;
  return records;
}

std::string FileProblem(const std::string& path, uint64_t* size) {
  errno = 0;
  const int fd = OpenRegularFile(path, size);
  if (fd >= 0) {
    close(fd);
    return {};
  }
  return path + (errno == ENOENT ? " is missing" : " cannot be read");
}

bool ReadArchiveIndexFile(const std::string& path, std::vector<uint8_t>& out, std::string* why) {
  out.clear();
  uint64_t size = 0;
  std::string problem = FileProblem(path, &size);
  if (problem.empty() && size > kMaxIndexBytes)
    problem = path + " is too large for an index: it has " + std::to_string(size) + " bytes, an index of " +
              std::to_string(kMaxIndexRecords) + " records has at most " + std::to_string(kMaxIndexBytes);
  if (problem.empty() && !ReadWholeFile(path, out, kMaxIndexBytes)) problem = path + " cannot be read";
  if (problem.empty()) return true;
  out.clear();
  if (why != nullptr) *why = problem;
  return false;
}

void libarc::SetArchiveLocation(const std::string& dataFolder, const std::string& archiveName) {
  g_dataFolderOverride = dataFolder;
  if (!g_dataFolderOverride.empty() && g_dataFolderOverride.back() != '/') g_dataFolderOverride += '/';
  g_archiveName = archiveName.empty() ? std::string(kArchiveName) : archiveName;
}

std::string libarc::DataFolder() {
  return g_dataFolderOverride.empty() ? GetExeDirectory() + "data/" : g_dataFolderOverride;
}

std::string libarc::ArchiveFilesProblem() {
  const std::string stem = DataFolder() + g_archiveName;
  std::vector<uint8_t> index;
  std::string problem;
  if (!ReadArchiveIndexFile(stem + ".afl", index, &problem)) return problem;
  return FileProblem(stem + ".afd");
}

std::string libarc::ArchiveProblem() {
  const std::string stem = DataFolder() + g_archiveName;
  const std::string indexPath = stem + ".afl", dataPath = stem + ".afd";
  std::vector<uint8_t> index;
  std::string problem;
  if (!ReadArchiveIndexFile(indexPath, index, &problem)) return problem;
  const std::vector<ArchiveIndexRecord> records = ParseArchiveIndex(index.data(), index.size());
  if (records.empty()) return indexPath + " is damaged: it holds no entries";
  problem = FileProblem(dataPath);
  if (!problem.empty()) return problem;
  MappedFile data(dataPath);
  if (!data.ok()) return dataPath + " cannot be read";
  uint64_t needed = 0;
  for (const ArchiveIndexRecord& r : records) {
    if (r.entry.end < r.entry.start) return indexPath + " is damaged: the entry " + r.name + " ends before it starts";
    needed = std::max<uint64_t>(needed, r.entry.end);
  }
  // Entries cut short are damaged entries, met when they are read; those that lie whole must be frames.
  static const uint8_t kFrameMagic[4] = {0x28, 0xB5, 0x2F, 0xFD};
  size_t whole = 0;
  for (const ArchiveIndexRecord& r : records) {
    if (r.entry.end > data.size()) continue;
    ++whole;
    if (r.entry.end - r.entry.start < 4 || std::memcmp(data.data() + r.entry.start, kFrameMagic, 4) != 0)
      return dataPath + " is damaged: the entry " + r.name + " is not a packed file";
  }
  if (whole == 0)
    return dataPath + " is truncated: it has " + std::to_string(data.size()) + " bytes, the index needs " +
           std::to_string(needed) + ", and none of its entries lies in it whole";
  return {};
}

void libarc::ClearIndexCache() { IndexCache().clear(); }

libarc::~libarc() { DiscardTemp(); }

void libarc::DiscardTemp() {
  if (!tempPath_.empty()) {
    ForceDeleteFile(tempPath_);
    tempPath_.clear();
  }
}

int libarc::CopyEntry(const std::string& archiveName, const std::string& key, const std::string& tempPath) {
  if (archiveName.empty()) {
    tempPath_.clear();
    return 1;
  }
  const std::string folder = DataFolder();
  ArchiveEntryMap& map = IndexCache()[folder + archiveName];
  if (map.empty()) {
    std::vector<uint8_t> index;  // an index larger than an index can be is refused unread
    if (!ReadArchiveIndexFile(folder + archiveName + ".afl", index) || index.empty()) return 0;
    for (ArchiveIndexRecord& r : ParseArchiveIndex(index.data(), index.size()))
      map[r.name] = r.entry;  // a later record of the same name wins
  }
  auto it = map.find(TrimName(key));
  if (it == map.end()) return 0;
  const ArchiveEntry e = it->second;
  if (e.end < e.start) {
    damage_ = "its index record ends at byte " + std::to_string(e.end) + ", before its start at byte " +
              std::to_string(e.start);
    return 0;
  }
  MappedFile data(folder + archiveName + ".afd");
  if (!data.ok()) return 0;
  // The record and the frame header are checked before anything is written.
  const uint64_t packed = e.end - e.start;
  if (data.size() < e.end) {
    cut_ = true;
    damage_ = "it is cut short: it ends at byte " + std::to_string(e.end) + ", the data file has " +
              std::to_string(data.size());
    return 0;
  }
  if (packed > MaxPackedSize()) {
    damage_ = "its index record gives it " + std::to_string(packed) + " bytes, more than an entry of at most " +
              std::to_string(kMaxUnpackedSize) + " bytes unpacked can take";
    return 0;
  }
  damage_ = FrameProblem(data.data() + e.start, static_cast<size_t>(packed));
  if (!damage_.empty()) return 0;
  int fd = CreateExclusive(tempPath);
  if (fd < 0) return 0;
  bool ok = WriteAllFd(fd, data.data() + e.start, e.end - e.start, SIZE_MAX);
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(tempPath.c_str());
    return 0;
  }
  tempPath_ = tempPath;
  return 1;
}

std::string libarc::Extract(const std::string& name) {
  entryName_ = name;
  source_.clear();
  damage_.clear();
  cut_ = false;
  const std::string folder = DataFolder();
  ChangeDirectory(GetExeDirectory());
  ChangeDirectory(folder);
  extracted_ = 0;
  if (!IsBareFileName(name)) return std::string();
  SweepStaleFiles(folder);

  const std::string packedName = name + kPackedSuffix;
  const std::string dataFile = folder + g_archiveName + ".afd";
  CopyEntry(g_archiveName, packedName, folder + PrivateName("p", packedName));
  // No archive entry: a packed file of that name placed in the data folder (kept afterwards).
  const std::string source = tempPath_.empty() ? folder + packedName : tempPath_;
  const std::string plain = folder + name;
  auto usePlainFile = [&] {  // the caller opens a plain file of that name, if one lies here
    DiscardTemp();
    damage_.clear();
    source_ = FileExists(plain) ? plain : std::string();
    return name;
  };
  auto broken = [&](const std::string& file) {
    DiscardTemp();
    source_ = file;
    ReportDamaged(damage_);
    return std::string();
  };

  // An entry cut short gives way to a packed or plain file of its name; nothing else stands in.
  if (!damage_.empty() && !cut_) return broken(dataFile);
  if (!FileExists(source)) return cut_ && !FileExists(plain) ? broken(dataFile) : usePlainFile();
  damage_.clear();
  source_ = tempPath_.empty() ? source : dataFile;
  const std::string out = folder + PrivateName("x", name);
  int fd = CreateExclusive(out);
  if (fd < 0) return usePlainFile();
  const int64_t n = ReadPackedFile(source, kMaxUnpackedSize, &damage_);
  bool ok = n >= 0 && WriteAllFd(fd, OutputScratchBuffer().data(), static_cast<size_t>(n), kWritePiece);
  ok = close(fd) == 0 && ok;
  TrimScratchBuffers();
  if (!ok) {
    unlink(out.c_str());
    DiscardTemp();
    if (n < 0) ReportDamaged(damage_);
    else damage_.clear();
    return std::string();
  }
  outputPath_ = out;
  extracted_ = 1;
  return out.substr(folder.size());
}

void libarc::ReportDamaged(const std::string& why) {
  if (source_.empty()) return;
  {
    DamagedList& d = Damaged();
    std::lock_guard<std::mutex> lock(d.mutex);
    for (const DamagedEntry& e : d.entries)
      if (e.file == source_ && e.name == entryName_) return;
    d.entries.push_back({source_, entryName_, why});
  }
  // One line per damaged entry, however many readers meet it.
  DebugOutput(source_ + ": " + entryName_ + " is damaged" + (why.empty() ? "" : ": " + why) + "\n");
}

void libarc::Release() {
  if (extracted_ == 1) {
    ChangeDirectory(DataFolder());
    ForceDeleteFile(outputPath_);
    outputPath_.clear();
    DiscardTemp();
    extracted_ = 0;
    ChangeDirectory(GetExeDirectory());
  } else {
    DiscardTemp();
    extracted_ = 0;
  }
}
