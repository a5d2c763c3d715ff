#pragma once
// Small POSIX file helpers shared by packing, extraction and the tools.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a whole regular file into `out` (replaced). False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);

// Reads at most `maxBytes` from the start of a file into `out` (replaced).
bool ReadFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

// Writes `size` bytes to `path` so that a crash at any moment leaves either the old file or
// the new one: a temporary file in the same folder is written, flushed to disk and renamed
// over `path`. `point` names the fail points "<point>.write" and "<point>.rename".
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, const char* point);

// A read-only mapping of a whole file; empty when the file cannot be opened or mapped.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return ok_; }
  const uint8_t* data() const { return data_; }
  uint64_t size() const { return size_; }

 private:
  bool ok_ = false;
  const uint8_t* data_ = nullptr;
  uint64_t size_ = 0;
  void* map_ = nullptr;
};

bool FileExists(const std::string& path);
