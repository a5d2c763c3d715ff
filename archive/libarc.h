#pragma once
// The asset archive: an index file (.afl) and a data file (.afd) in the data folder, each entry
// one zstd frame holding one file, named by the file name with ".Marv3data" appended.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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

// Records of an index image in file order. Parsing stops at a length byte below 10 or a
// record (with its trailing pad byte) that runs past the end. `parsed` (optional) receives the
// bytes the records take: a whole index ends with its last record.
std::vector<ArchiveIndexRecord> ParseArchiveIndex(const uint8_t* data, size_t size, size_t* parsed = nullptr);

// A name with leading and trailing white space removed.
std::string TrimName(const std::string& s);

// True for a bare file name: not empty, no '/', '\\' or NUL, not "." or "..".
bool IsBareFileName(const std::string& name);

// An entry that was found but cannot be used: its packed bytes do not unpack, or the reader that
// asked for it refused what they hold. `file` is where it was read from: the archive's data file,
// or the packed or plain file of that name in the data folder.
struct DamagedEntry {
  std::string file;
  std::string name;
};
// Every entry reported damaged in this run, each (file, name) once, in the order they were met.
std::vector<DamagedEntry> DamagedEntries();
// The file in which `name` was reported damaged, "" when it was not.
std::string DamagedEntryFile(const std::string& name);
void ClearDamagedEntries();  // tests

class libarc {
 public:
  libarc() = default;
  ~libarc();
  libarc(const libarc&) = delete;
  libarc& operator=(const libarc&) = delete;

  // Makes the entry available in the data folder and leaves the data folder current. Returns
  // the name to open relative to it: a private extraction file when the entry was found in the
  // archive or as a packed file; the requested name when neither exists (the caller then opens a
  // plain file of that name, if any); "" when the name is not a bare file name or the entry is
  // broken (corrupt, failing its checksum, or claiming more than kMaxUnpackedSize bytes), so the
  // caller's open fails.
  std::string Extract(const std::string& name);
  // The entry of the last Extract is damaged (its reader refused what it holds): it joins
  // DamagedEntries. Extract itself reports an entry that does not unpack. Nothing happens when the
  // last Extract found no file of that name.
  void ReportDamaged();
  // Deletes what Extract made; after a successful extraction the executable's folder is current.
  void Release();
  void ReleaseAndDestroy() { Release(); }

  // Copies the entry `key` of the archive into the file `tempPath`; 1 on success or when the
  // archive name is empty, else 0.
  int CopyEntry(const std::string& archiveName, const std::string& key, const std::string& tempPath);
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
  // What keeps the archive from being read, naming the file: missing or unreadable, an index
  // with no entries, a data file shorter than its index needs, an entry that is not a packed
  // file. "" when nothing does.
  static std::string ArchiveProblem();
  // Forgets every cached index (tests, tools that rewrite an archive).
  static void ClearIndexCache();

 private:
  std::string tempPath_;    // temporary packed file written by CopyEntry, absolute
  int extracted_ = 0;
  std::string entryName_;   // the name given to Extract
  std::string outputPath_;  // the extracted plain file, absolute
  std::string source_;      // where the last Extract read from: the data file, a packed or plain file
};
