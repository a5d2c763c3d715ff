#pragma once
// Small POSIX file helpers shared by packing, extraction and the tools.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest file read whole when the caller names no smaller limit.
inline constexpr uint64_t kMaxWholeFile = uint64_t{1} << 30;

// Opens a regular file for reading without blocking on anything else (a FIFO, a device); -1
// for anything that is not a regular file, with errno telling why (EISDIR for a folder, EINVAL
// for another kind of file). `size` (optional) receives its size.
int OpenRegularFile(const std::string& path, uint64_t* size = nullptr);

// Reads a whole regular file into `out` (replaced). False when it cannot be opened or read, is
// larger than `maxBytes`, or no buffer of its size can be had.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes = kMaxWholeFile);

// Reads at most `maxBytes` from the start of a regular file into `out` (replaced). `error`
// (optional) receives the system's error number when it fails (0 on success).
bool ReadFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, int* error = nullptr);

// Deletes the files of `folder` named `prefix` + a process id (+ anything after a '-') whose
// process no longer runs: what a crashed writer left behind.
void SweepDeadWriterFiles(const std::string& folder, const std::string& prefix);

// Writes `size` bytes to `path` so that a crash at any moment leaves either the old file or
// the new one: a temporary file "<path>.tmp-<pid>" in the same folder is written, flushed to
// disk and renamed over `path`; such files of crashed writers are swept first. `point` names
// the fail points "<point>.write" and "<point>.rename". `error` (optional) receives the system's
// error number of the step that failed (0 on success).
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, const char* point,
                     int* error = nullptr);

// The file that `path` leads to once the symbolic links of its last component are followed
// (a chain of them; a relative target counts from the link's folder); `path` itself when it is
// no link. A link to a missing file gives that file's path, so a write there creates it. ""
// when a link cannot be read or the chain is longer than 40 links (`error` says why).
std::string FollowLinks(const std::string& path, int* error = nullptr);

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

// Moves `path` aside, within its folder, to "<path>.<tag>-<YYYYMMDD-HHMMSS>" ("-2", "-3", ...
// appended when that name is taken); an existing file is never replaced. Returns the new path,
// "" when the file could not be moved (fail point "keep.rename"); `error` (optional) then receives
// the system's error number.
std::string KeepFileAside(const std::string& path, const char* tag, int* error = nullptr);

// True when a file can be created in `folder` (a probe file is made and removed again; fail
// point "probe.write").
bool FolderWritable(const std::string& folder);
