/*
 * Finds a named file for a caller in one of three places: an entry of the archive pair in the data
 * folder, a loose packed file there, or a plain file of that name. It checks the entry's frame and
 * then either unpacks it into an anonymous memory file (Extract) or streams it in pieces to a
 * callback (ExtractInto). Find does the lookup for both and leaves the packed bytes mapped in
 * packed_ until DiscardTemp. Index maps are cached per archive path. Damaged entries go into one
 * mutex-guarded, process-wide list that reports each file and name pair once. Find makes the data
 * folder current, and Release returns to the executable's folder after a successful Extract.
 */
#include "archive/libarc.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <zstd_errors.h>

#include <zstd.h>

#include "archive/archive_pair.h"
#include "archive/exe_dir.h"
#include "archive/file_io.h"
#include "archive/zstd_tls.h"
#include "platform/sys/debug_output.h"

namespace {

// An archive's entry map and the pair of files it was read from.
struct CachedArchive {
  // Keyed by trimmed record name. When two records share a name, the later one is kept.
  ArchiveEntryMap entries;
  // Owns the index and data descriptors, which CopyEntry maps on every lookup.
  std::unique_ptr<ArchivePair> files;
};
// Archive name (with its folder) -> its entries. Filled on the first lookup that finds it empty.
std::unordered_map<std::string, CachedArchive>& IndexCache() {
  // Keyed by the full path, so different data folders keep separate maps. A failed read still
  // leaves an empty slot here, and the next lookup retries it.
  static std::unordered_map<std::string, CachedArchive> cache;
  return cache;
}

// Empty means the "data/" folder beside the executable. When set, it always ends in '/'.
std::string g_dataFolderOverride;
std::string g_archiveName = kArchiveName;

constexpr const char* kPrivatePrefix = ".marv3-";

uint32_t ReadBE32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Removes extraction files that earlier versions left in the data folder when they were ended
// before releasing them.
void SweepStaleFiles(const std::string& folder) {
  // Remembers only the last folder swept, so each folder is swept once until another folder is
  // used, and again after switching back.
  static std::string swept;
  if (swept == folder) return;
  swept = folder;
  SweepDeadWriterFiles(folder, kPrivatePrefix);
}

// Prefix of the procfs names under which this process's open descriptors can be reopened by path.
constexpr const char* kOwnDescriptors = "/proc/self/fd/";
// The size of each output buffer ExtractInto hands to its callback.
constexpr size_t kWritePiece = 2097152;

// Unpacks the `n` bytes of one checked frame into an anonymous file in memory; its descriptor,
// or -1 with the fault in `why` (`damaged` tells whether the frame is at fault, not the system).
int UnpackToMemory(const std::string& name, const uint8_t* src, uint64_t size, uint64_t n, std::string& why,
                   bool& damaged) {
  damaged = false;
  const int fd = memfd_create(name.c_str(), MFD_CLOEXEC);
  if (fd < 0) return why = std::strerror(errno), -1;
  // The file is grown to `n` bytes and mapped shared, so the bytes unpacked into the mapping
  // remain in the file after munmap.
  void* m = ftruncate(fd, static_cast<off_t>(n)) == 0
                ? mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                : MAP_FAILED;
  if (m == MAP_FAILED) {
    why = std::strerror(errno);
    close(fd);
    return -1;
  }
  // Unpacks the whole frame in one call. Anything other than exactly `n` bytes counts as a damaged
  // frame.
  const size_t r = ZstdDecompressTls(m, n, src, size);
  munmap(m, n);
  if (ZSTD_isError(r) || r != n) {
    damaged = true;
    why = ZSTD_isError(r) ? std::string("it does not unpack: ") + ZSTD_getErrorName(r)
                          : "it unpacks to " + std::to_string(r) + " bytes, its frame claims " + std::to_string(n);
    close(fd);
    return -1;
  }
  return fd;
}

// An index record by the file name it stands for (its key when it stands for none).
std::string Named(const ArchiveIndexRecord& r) {
  // EntryFileName gives "" for keys without the packed suffix, so those keys are shown as they
  // are.
  const std::string name = EntryFileName(r.name);
  return name.empty() ? r.name : name;
}

// Shared by every reader thread. Each access takes the mutex.
struct DamagedList {
  std::mutex mutex;
  std::vector<DamagedEntry> entries;
};
DamagedList& Damaged() {
  static DamagedList list;
  return list;
}

}  // namespace

// Returns a copy, so the caller never holds the lock.
std::vector<DamagedEntry> DamagedEntries() {
  DamagedList& d = Damaged();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.entries;
}

// Gives the file of the first entry recorded under `name`, or "" when none was recorded.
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

// 32-bit FNV-1a: each byte is XORed in and then multiplied by the prime. An empty input returns
// the offset basis 2166136261 unchanged.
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
  // A string made only of whitespace gives "".
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

std::string EntryFileName(const std::string& key) {
  const size_t n = std::strlen(kPackedSuffix);
  // The key must be longer than the suffix, so a key equal to the suffix alone gives "".
  if (key.size() <= n || key.compare(key.size() - n, n, kPackedSuffix) != 0) return {};
  return key.substr(0, key.size() - n);
}

bool IsBareFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Built with an explicit length so that the NUL character is part of the rejected set. A C
  // string would end at it.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::vector<ArchiveIndexRecord> ParseArchiveIndex(const uint8_t* data, size_t size, size_t* parsed) {
  std::vector<ArchiveIndexRecord> records;
  size_t p = 0;
  // Parsing stops when fewer than two bytes remain or the record cap is reached. `parsed` then
  // tells how far it got.
  while (size - p >= 2 && records.size() < kMaxIndexRecords) {
    // A record is one length byte plus `len` bytes: the name (len-9 bytes), then a 4-byte
    // big-endian start and end, with the byte after the end skipped. For example, len=12 gives a
    // 3-byte name, start read at p+4, end read at p+8, and the next record at p+13.
    size_t len = data[p];
    // The minimum length of 10 leaves a name of at least one byte. A record that runs past the
    // buffer ends parsing without error.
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

bool ReadArchiveIndex(const ArchivePair& pair, std::vector<uint8_t>& out, std::string* why) {
  out.clear();
  std::string problem = pair.IndexProblem();
  struct stat st {};
  // The checks run in order and the first problem found is kept. The size is checked before
  // reading, so an oversized index is never read.
  if (problem.empty() && fstat(pair.index(), &st) != 0)
    problem = pair.indexPath() + " cannot be read: " + std::strerror(errno);
  if (problem.empty() && static_cast<uint64_t>(st.st_size) > kMaxIndexBytes)
    problem = pair.indexPath() + " is too large for an index: it has " + std::to_string(st.st_size) +
              " bytes, an index of " + std::to_string(kMaxIndexRecords) + " records has at most " +
              std::to_string(kMaxIndexBytes);
  int cause = 0;
  if (problem.empty() && !ReadWholeOpenFile(pair.index(), out, kMaxIndexBytes, &cause))
    problem = pair.indexPath() + " cannot be read: " + std::strerror(cause);
  if (problem.empty()) return true;
  out.clear();
  if (why != nullptr) *why = problem;
  return false;
}

void libarc::SetArchiveLocation(const std::string& dataFolder, const std::string& archiveName) {
  g_dataFolderOverride = dataFolder;
  if (!g_dataFolderOverride.empty() && g_dataFolderOverride.back() != '/') g_dataFolderOverride += '/';
  // An empty name restores the default archive name.
  g_archiveName = archiveName.empty() ? std::string(kArchiveName) : archiveName;
}

std::string libarc::DataFolder() {
  // A relative override is resolved by Find, which changes to the executable's folder before
  // entering it.
  return g_dataFolderOverride.empty() ? GetExeDirectory() + "data/" : g_dataFolderOverride;
}

std::string libarc::ArchiveFilesProblem() {
  const ArchivePair pair(DataFolder() + g_archiveName);
  std::vector<uint8_t> index;
  std::string problem;
  if (!ReadArchiveIndex(pair, index, &problem)) return problem;
  return pair.DataProblem();
}

std::string libarc::ArchiveProblem() {
  const ArchivePair pair(DataFolder() + g_archiveName);
  const std::string& indexPath = pair.indexPath();
  const std::string& dataPath = pair.dataPath();
  std::vector<uint8_t> index;
  std::string problem;
  if (!ReadArchiveIndex(pair, index, &problem)) return problem;
  size_t parsed = 0;
  const std::vector<ArchiveIndexRecord> records = ParseArchiveIndex(index.data(), index.size(), &parsed);
  if (records.empty()) return indexPath + " is damaged: it holds no entries";
  // A full cap with at least two bytes left means parsing stopped at the cap, not at the end of
  // the data.
  if (records.size() == kMaxIndexRecords && index.size() - parsed >= 2)
    return indexPath + " is damaged: it holds more than " + std::to_string(kMaxIndexRecords) +
           " records, the most an index holds";
  problem = pair.DataProblem();
  if (!problem.empty()) return problem;
  MappedFile data(pair.data());
  // Uses the errno left by the failed mapping, or EIO when that is 0.
  if (!data.ok()) return dataPath + " cannot be read: " + std::strerror(errno != 0 ? errno : EIO);
  uint64_t needed = 0;
  for (const ArchiveIndexRecord& r : records) {
    if (r.entry.end < r.entry.start)
      return indexPath + " is damaged: the entry " + Named(r) + " ends before it starts";
    needed = std::max<uint64_t>(needed, r.entry.end);
  }
  // Entries cut short are damaged entries, met when they are read; those that lie whole must be frames.
  static const uint8_t kFrameMagic[4] = {0x28, 0xB5, 0x2F, 0xFD};
  // Counts entries lying entirely inside the data file. Only those have their first four bytes
  // compared with kFrameMagic.
  size_t whole = 0;
  for (const ArchiveIndexRecord& r : records) {
    if (r.entry.end > data.size()) continue;
    ++whole;
    if (r.entry.end - r.entry.start < 4 || std::memcmp(data.data() + r.entry.start, kFrameMagic, 4) != 0)
      return dataPath + " is damaged: the entry " + Named(r) + " is not a packed file";
  }
  // Entries cut short are allowed, but a data file holding none of them whole is reported as
  // truncated.
  if (whole == 0)
    return dataPath + " is truncated: it has " + std::to_string(data.size()) + " bytes, the index needs " +
           std::to_string(needed) + ", and none of its entries lies in it whole";
  return {};
}

void libarc::ClearIndexCache() { IndexCache().clear(); }

libarc::~libarc() {
  DiscardTemp();
  CloseOutput();
}

void libarc::DiscardTemp() {
  packed_.reset();
  packedData_ = nullptr;
  packedSize_ = 0;
}

void libarc::CloseOutput() {
  if (outputFd_ >= 0) close(outputFd_);
  outputFd_ = -1;
}

std::string libarc::PathOf(const std::string& extracted) {
  // Absolute paths, such as the procfs names Extract returns, pass unchanged. Anything else is
  // taken relative to the data folder.
  return !extracted.empty() && extracted[0] == '/' ? extracted : DataFolder() + extracted;
}

// Returns 1 when the entry is found and its frame header passes, leaving the bytes mapped in
// packed_. Otherwise it returns 0, with damage_ and cut_ describing a damaged entry.
int libarc::CopyEntry(const std::string& archiveName, const std::string& key, uint64_t maxSize) {
  DiscardTemp();
  // Returns 1 without mapping anything. Find also requires packed_, so this does not count as
  // found.
  if (archiveName.empty()) return 1;
  CachedArchive& archive = IndexCache()[DataFolder() + archiveName];
  if (archive.entries.empty()) {
    auto files = std::make_unique<ArchivePair>(DataFolder() + archiveName);
    std::vector<uint8_t> index;  // an index larger than an index can be is refused unread
    // A failed read leaves the cached map empty, so the index is read again on the next lookup.
    if (!ReadArchiveIndex(*files, index) || index.empty() || files->data() < 0) return 0;
    for (ArchiveIndexRecord& r : ParseArchiveIndex(index.data(), index.size()))
      archive.entries[r.name] = r.entry;  // a later record of the same name wins
    if (archive.entries.empty()) return 0;
    archive.files = std::move(files);
  }
  // Set before the lookup, so even a missing entry gives Find the real data file path for its
  // damage reports.
  dataFile_ = archive.files->dataPath();
  auto it = archive.entries.find(TrimName(key));
  if (it == archive.entries.end()) return 0;
  const ArchiveEntry e = it->second;
  if (e.end < e.start) {
    damage_ = "its index record ends at byte " + std::to_string(e.end) + ", before its start at byte " +
              std::to_string(e.start);
    return 0;
  }
  auto data = std::make_unique<MappedFile>(archive.files->data());
  if (!data->ok()) return 0;
  // The record and the frame header are checked before anything is unpacked.
  const uint64_t packed = e.end - e.start;
  // cut_ separates an entry cut short, which Find lets a loose or plain file replace, from other
  // damage.
  if (data->size() < e.end) {
    cut_ = true;
    damage_ = "it is cut short: it ends at byte " + std::to_string(e.end) + ", the data file has " +
              std::to_string(data->size());
    return 0;
  }
  if (packed > MaxPackedSize(maxSize)) {
    damage_ = "its index record gives it " + std::to_string(packed) + " bytes, more than an entry of at most " +
              std::to_string(maxSize) + " bytes unpacked can take";
    return 0;
  }
  damage_ = FrameProblem(data->data() + e.start, static_cast<size_t>(packed), maxSize);
  if (!damage_.empty()) return 0;
  // packed_ keeps the mapping alive, and with it the pointer into it, until DiscardTemp.
  packedData_ = data->data() + e.start;
  packedSize_ = packed;
  packed_ = std::move(data);
  return 1;
}

// Returns 1 with the packed frame ready and `n` filled by FrameProblem. Returns 0 when the caller
// should open a plain file (source_ is its path, or "" when none exists). Returns -1 for a bad
// name, an unusable folder or damage, which is reported.
int libarc::Find(const std::string& name, uint64_t maxSize, uint64_t& n, bool archiveOnly) {
  CloseOutput();
  DiscardTemp();
  entryName_ = name;
  source_.clear();
  dataFile_.clear();
  damage_.clear();
  cut_ = false;
  const std::string folder = DataFolder();
  // The executable's folder is entered first, so a relative data folder is resolved from it and
  // not from whatever folder was current.
  ChangeDirectory(GetExeDirectory());
  extracted_ = 0;
  // The name returned is opened in the data folder: never in whatever folder was current.
  if (!ChangeDirectory(folder) || !IsBareFileName(name)) return -1;
  SweepStaleFiles(folder);

  const std::string packedName = name + kPackedSuffix;
  const std::string loose = folder + packedName;
  const std::string plain = folder + name;
  const bool inArchive = CopyEntry(g_archiveName, packedName, maxSize) == 1 && packed_ != nullptr;
  // Used when the index could not be read, so that reports still name the expected data file.
  const std::string dataFile = dataFile_.empty() ? folder + g_archiveName + ".afd" : dataFile_;
  auto usePlainFile = [&] {  // the caller opens a plain file of that name, if one lies here
    DiscardTemp();
    damage_.clear();
    source_ = FileExists(plain) ? plain : std::string();
    return 0;
  };
  auto broken = [&](const std::string& file) {
    DiscardTemp();
    source_ = file;
    ReportDamaged(damage_);
    return -1;
  };

  // An entry cut short gives way to a packed or plain file of its name; nothing else stands in.
  if (!damage_.empty() && !cut_) return broken(dataFile);
  // With archiveOnly, neither loose packed files nor plain files are used. Only a cut entry is
  // reported.
  if (!inArchive && archiveOnly) return cut_ ? broken(dataFile) : 0;
  if (!inArchive) {
    // No archive entry: a packed file of that name placed in the data folder (kept afterwards).
    if (!FileExists(loose)) return cut_ && !FileExists(plain) ? broken(dataFile) : usePlainFile();
    damage_.clear();
    uint64_t size = 0;
    // Opened only to learn the size and check that it is a regular file, so an oversized file is
    // refused before it is mapped.
    const int fd = OpenRegularFile(loose, &size);
    if (fd >= 0) close(fd);
    if (fd < 0) damage_ = "it cannot be read";
    else if (size > MaxPackedSize(maxSize))
      damage_ = "it has " + std::to_string(size) + " bytes, more than a frame of at most " + std::to_string(maxSize) +
                " bytes unpacked can take";
    if (damage_.empty()) {
      packed_ = std::make_unique<MappedFile>(loose);
      if (!packed_->ok()) damage_ = "it cannot be read";
      else if (packed_->size() == 0) damage_ = "it is empty";
      packedData_ = packed_->data();
      packedSize_ = packed_->size();
    }
    if (!damage_.empty()) return broken(loose);
  }
  damage_.clear();
  source_ = inArchive ? dataFile : loose;
  // Archive entries were checked once in CopyEntry. This call also gives the unpacked size `n`,
  // and for loose files it is the first check.
  damage_ = FrameProblem(packedData_, static_cast<size_t>(packedSize_), maxSize, &n);
  if (!damage_.empty()) return broken(source_);
  return 1;
}

std::string libarc::Extract(const std::string& name, uint64_t maxSize) {
  uint64_t n = 0;
  const int found = Find(name, maxSize, n);
  // Found==0 returns the bare name, opened relative to the data folder, which Find made current.
  // It does this even when no plain file exists.
  if (found <= 0) return found == 0 ? name : std::string();
  bool damaged = false;
  std::string why;
  outputFd_ = UnpackToMemory(name, packedData_, packedSize_, n, why, damaged);
  DiscardTemp();
  if (outputFd_ < 0) {
    // When memfd_create, ftruncate or mmap fails, nothing is reported and "" is returned.
    if (!damaged) return std::string();  // no memory for it: no fault of the entry
    damage_ = why;
    ReportDamaged(damage_);
    return std::string();
  }
  // Makes Release return to the executable's folder.
  extracted_ = 1;
  // The descriptor stays open in outputFd_ until Release or the next Find, so this path stays
  // valid until then.
  return kOwnDescriptors + std::to_string(outputFd_);
}

bool libarc::ExtractInto(const std::string& name, const std::function<bool(const uint8_t*, size_t)>& write) {
  uint64_t n = 0;
  const int found = Find(name, kMaxUnpackedSize, n, true);
  if (found <= 0) return false;
  ZSTD_DStream* stream = ZSTD_createDStream();
  std::vector<uint8_t> piece(kWritePiece);
  ZSTD_inBuffer in{packedData_, static_cast<size_t>(packedSize_), 0};
  uint64_t produced = 0;
  // Starts non-zero so the loop runs at least once. It ends at 0 once the frame is complete.
  size_t rest = 1;
  bool written = true;
  while (stream != nullptr && written && rest != 0 && !ZSTD_isError(rest)) {
    ZSTD_outBuffer out{piece.data(), piece.size(), 0};
    rest = ZSTD_decompressStream(stream, &out, &in);
    if (ZSTD_isError(rest)) break;
    produced += out.pos;
    // Empty output is not passed to the callback. A callback returning false stops unpacking.
    written = out.pos == 0 || write(piece.data(), out.pos);
    // No output, all input consumed and the frame still unfinished means the input was cut short.
    // Turning that into an error ends the loop instead of spinning forever.
    if (rest != 0 && out.pos == 0 && in.pos == in.size) rest = static_cast<size_t>(-ZSTD_error_srcSize_wrong);
  }
  ZSTD_freeDStream(stream);
  DiscardTemp();
  // A refusing callback or a stream that could not be created is not blamed on the entry and is
  // not reported.
  if (!written || stream == nullptr) return false;
  // The streamed total must match the size the frame header gave Find.
  if (ZSTD_isError(rest) || produced != n) {
    damage_ = ZSTD_isError(rest) ? std::string("it does not unpack: ") + ZSTD_getErrorName(rest)
                                 : "it unpacks to " + std::to_string(produced) + " bytes, its frame claims " +
                                       std::to_string(n);
    ReportDamaged(damage_);
    return false;
  }
  return true;
}

void libarc::ReportDamaged(const std::string& why) {
  // Nothing is reported when Find found no source, for example when the plain file is missing.
  if (!source_.empty()) ReportDamagedFile(source_, entryName_, why);
}

void ReportDamagedFile(const std::string& file, const std::string& name, const std::string& why) {
  {
    DamagedList& d = Damaged();
    std::lock_guard<std::mutex> lock(d.mutex);
    // The pair of file and name is the duplicate key, so one name damaged in two files is recorded
    // twice. The debug line is written after the lock is released.
    for (const DamagedEntry& e : d.entries)
      if (e.file == file && e.name == name) return;
    d.entries.push_back({file, name, why});
  }
  // One line per damaged entry, however many readers meet it.
  DebugOutput(file + ": " + name + " is damaged" + (why.empty() ? "" : ": " + why) + "\n");
}

void libarc::Release() {
  // Only a successful Extract sets extracted_, so Release after a plain fallback or ExtractInto
  // leaves the data folder current.
  const bool was = extracted_ == 1;
  CloseOutput();
  DiscardTemp();
  extracted_ = 0;
  if (was) ChangeDirectory(GetExeDirectory());  // after a fallback the data folder stays current
}
