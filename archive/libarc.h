#pragma once
// The asset archive: an index file (.afl) and a data file (.afd) in the data folder, each entry
// one zstd frame holding one file, named by the file name with ".Marv3data" appended.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/file_io.h"
#include "archive/zstd_tls.h"

inline constexpr const char* kPackedSuffix = ".Marv3data";
inline constexpr const char* kArchiveName = "gamedat";

uint32_t Fnv1a32(const void* data, size_t size);

struct Fnv1aHash {
  size_t operator()(const std::string& key) const { return Fnv1a32(key.data(), key.size()); }
};

struct ArchiveEntry {
  uint32_t start = 0;  // offset in the data file
  uint32_t end = 0;    // one past the last byte
};
using ArchiveEntryMap = std::unordered_map<std::string, ArchiveEntry, Fnv1aHash>;

struct ArchiveIndexRecord {
  std::string name;  // trimmed
  ArchiveEntry entry;
};

// An index holds at most kMaxIndexRecords records of at most kMaxIndexRecordBytes bytes (a length
// byte of 255 and the pad byte after the record), so an index file larger than kMaxIndexBytes
// (16 MiB) is refused unread. The game's index holds a few hundred records.
inline constexpr size_t kMaxIndexRecords = 65536;
inline constexpr size_t kMaxIndexRecordBytes = 256;
inline constexpr uint64_t kMaxIndexBytes = uint64_t{kMaxIndexRecords} * kMaxIndexRecordBytes;

// Records of an index image in file order. Parsing stops at a length byte below 10, a record
// (with its trailing pad byte) that runs past the end, or after kMaxIndexRecords records.
// `parsed` (optional) receives the bytes the records take: a whole index ends with its last record.
std::vector<ArchiveIndexRecord> ParseArchiveIndex(const uint8_t* data, size_t size, size_t* parsed = nullptr);

class ArchivePair;
// Reads the index file of `pair` whole; false, with `why` naming the file and its fault (missing,
// unreadable, larger than an index can be), when it cannot. Its size is checked before anything
// is read.
bool ReadArchiveIndex(const ArchivePair& pair, std::vector<uint8_t>& out, std::string* why = nullptr);

// The file name an entry's key (an index record's name) stands for: the key without ".Marv3data",
// the name readers ask for. "" when the key does not end so: no reader can ask for that record.
std::string EntryFileName(const std::string& key);

// A name with leading and trailing white space removed.
std::string TrimName(const std::string& s);

// True for a bare file name: not empty, no '/', '\\' or NUL, not "." or "..".
bool IsBareFileName(const std::string& name);

// An entry that was found but cannot be used: it is cut short in the data file, its packed bytes
// do not unpack, or the reader that asked for it refused what they hold. `file` is where it was
// read from: the archive's data file, or the packed or plain file of that name in the data folder.
// `why` says what is wrong with it.
struct DamagedEntry {
  std::string file;
  std::string name;
  std::string why;
};
// Every entry reported damaged in this run, each (file, name) once, in the order they were met.
std::vector<DamagedEntry> DamagedEntries();
// The file in which `name` was reported damaged, "" when it was not.
std::string DamagedEntryFile(const std::string& name);
void ClearDamagedEntries();  // tests
// Adds an entry read from a file of its own (a music track), as libarc::ReportDamaged does.
void ReportDamagedFile(const std::string& file, const std::string& name, const std::string& why);

class libarc {
 public:
  libarc() = default;
  ~libarc();
  libarc(const libarc&) = delete;
  libarc& operator=(const libarc&) = delete;

  // Makes the entry available and leaves the data folder current. Returns the name to open
  // relative to it: the path of the unpacked entry (an anonymous file in memory, so reading needs
  // no write access anywhere and nothing is left behind) when the entry was found in the archive or
  // as a packed file in the data folder; the requested name when neither exists (the caller then
  // opens a plain file of that name, if any); "" when the name is not a bare file name or the entry
  // is broken (corrupt, failing its checksum, claiming more than `maxSize` bytes, or cut short in
  // the data file with no packed or plain file of that name to stand in), so the caller's open
  // fails. A broken entry is reported damaged; nothing is unpacked for one whose index record or
  // frame header already shows it.
  std::string Extract(const std::string& name, uint64_t maxSize = kMaxUnpackedSize);
  // Unpacks the archive's entry a piece at a time into `write`, without holding it whole. Only the
  // archive is read: no packed or plain file in the data folder stands in for the entry. False
  // when the archive has no such entry, it is broken (damage() says why, and it is reported
  // damaged; so is an entry cut short), or `write` returned false.
  bool ExtractInto(const std::string& name, const std::function<bool(const uint8_t*, size_t)>& write);
  // The path of what Extract returned, whatever the current folder.
  static std::string PathOf(const std::string& extracted);
  // The entry of the last Extract is damaged (its reader refused what it holds, for the reason
  // `why`): it joins DamagedEntries, and the first report of each entry writes one line on the
  // debug output naming the file, the entry and its fault. Extract itself reports an entry that
  // does not unpack. Nothing happens when the last Extract found no file of that name.
  void ReportDamaged(const std::string& why = "");
  // What is wrong with the entry of the last Extract when it was found but is broken; "" when it
  // was extracted or not found.
  const std::string& damage() const { return damage_; }
  // Deletes what Extract made; after a successful extraction the executable's folder is current.
  void Release();
  void ReleaseAndDestroy() { Release(); }

  // Finds the entry `key` of the archive and checks its index record and frame header (at most
  // `maxSize` bytes unpacked); 1 when it can be unpacked (its packed bytes are then held, mapped,
  // until DiscardTemp) or the archive name is empty, else 0. The archive's two files are opened
  // as one pair with its index, which is read once and cached: the data file read is the one of
  // that index, whatever replaces the archive later in the run.
  int CopyEntry(const std::string& archiveName, const std::string& key, uint64_t maxSize = kMaxUnpackedSize);
  void DiscardTemp();

  bool extracted() const { return extracted_ != 0; }

  // Single-file packing beside the executable: "name" <-> "name.Marv3data". Both return the name;
  // `ok` (optional) tells whether the operation completed. The executable's folder is left current.
  // DecompressFile refuses a packed file that unpacks to more than `maxSize` bytes. CompressFile's
  // `error` (optional) receives the system's error number when it fails (0 on success).
  static std::string DecompressFile(const std::string& name, bool* ok = nullptr,
                                    uint64_t maxSize = kMaxUnpackedSize);
  static std::string CompressFile(const std::string& name, bool* ok = nullptr, int* error = nullptr);

  // The archive the game reads: "<exe>/data/" and "gamedat" unless a tool points elsewhere.
  static void SetArchiveLocation(const std::string& dataFolder, const std::string& archiveName);
  static std::string DataFolder();
  // What keeps the archive's two files from being read at all, naming the file: missing,
  // unreadable, an index larger than an index can be. "" when nothing does.
  static std::string ArchiveFilesProblem();
  // The same, then an index with no entries or with an entry that ends before it starts, a data
  // file that holds none of its entries whole, an entry that is not a packed file. An entry cut
  // short by a short data file does not stop the archive: it is a damaged entry. "" when nothing
  // does.
  static std::string ArchiveProblem();
  // Forgets every cached index and closes the files it came from (tests, tools that rewrite an
  // archive).
  static void ClearIndexCache();

 private:
  void CloseOutput();
  // Finds the entry as Extract does: 1 when its packed bytes are held (`n`: its unpacked size), 0
  // when the caller falls back to a plain file, -1 when it is broken or the name is refused.
  // `archiveOnly`: nothing but the archive's entry is looked for.
  int Find(const std::string& name, uint64_t maxSize, uint64_t& n, bool archiveOnly = false);

  std::unique_ptr<MappedFile> packed_;  // the file holding the entry's packed bytes, from CopyEntry
  const uint8_t* packedData_ = nullptr;
  uint64_t packedSize_ = 0;
  int extracted_ = 0;
  std::string entryName_;   // the name given to Extract
  int outputFd_ = -1;       // the unpacked entry, an anonymous file in memory
  std::string source_;      // where the last Extract read from: the data file, a packed or plain file
  std::string dataFile_;    // the archive's data file as CopyEntry found it
  std::string damage_;      // what is wrong with the entry of the last Extract, "" when nothing
  bool cut_ = false;        // the entry runs past the end of the data file
};
