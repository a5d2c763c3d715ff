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

// The same for a file already open (read from its start; the descriptor stays open). `error`
// (optional) receives the system's error number when it fails (EFBIG: larger than `maxBytes`).
bool ReadWholeOpenFile(int fd, std::vector<uint8_t>& out, uint64_t maxBytes, int* error = nullptr);

// Why a file could not be opened or read, from the error number those readers give: "it is not a
// regular file" for EINVAL (a FIFO, a device, a socket), else the system's own words.
std::string ReadFailureReason(int cause);

// Reads at most `maxBytes` from the start of a regular file into `out` (replaced). `error`
// (optional) receives the system's error number when it fails (0 on success).
bool ReadFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, int* error = nullptr);

// The files of `folder` named `prefix` + a process id (+ anything after a '-') whose process no
// longer runs: what a crashed writer left behind. Their names, without the folder.
std::vector<std::string> DeadWriterFiles(const std::string& folder, const std::string& prefix);
// Deletes them.
void SweepDeadWriterFiles(const std::string& folder, const std::string& prefix);

// The folder part of a path, with its '/' ("./" for a bare name).
std::string FolderOf(const std::string& path);
// Flushes a folder's entries (renames, new and deleted names) to disk; false with errno when it
// cannot (a file system that has no such flush counts as done).
bool SyncFolder(const std::string& folder);

// Writes `size` bytes to `path` so that a crash at any moment leaves either the old file or
// the new one: a temporary file "<path>.tmp-<pid>" in the same folder is written, flushed to
// disk and renamed over `path`; such files of crashed writers are swept first. `point` names
// the fail points "<point>.write" and "<point>.rename". `error` (optional) receives the system's
// error number of the step that failed (0 on success).
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, const char* point,
                     int* error = nullptr);

// A file written whole or not at all: a temporary file beside `target` (anonymous where the file
// system allows, so that a process killed while writing leaves nothing) is written, flushed to
// disk and then renamed over `target`. `point` names the fail points "<point>.write" and
// "<point>.rename". Nothing of it remains when it is destroyed before Publish.
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False with the system's error number in error() when no temporary file can be made. `mode`:
  // the permission bits of the new file (the replaced file's, or 0644 less the umask when -1).
  bool Begin(const std::string& target, const char* point, int mode = -1);
  bool Write(const void* data, size_t size);
  // Flushes the data to disk and gives the temporary file a name beside the target.
  bool Prepare();
  // Renames the prepared file over the target and makes the rename durable.
  bool Publish();
  bool Commit() { return Prepare() && Publish(); }
  // Renames the prepared file to `name` (replacing what is there; fail point "<point>.rename"),
  // without flushing the folder. It is still this object's: deleted unless Disown is called.
  bool MoveTo(const std::string& name);
  // Leaves the prepared file where it is, for good.
  void Disown() { tmpName_.clear(); }
  int error() const { return error_; }
  const std::string& target() const { return target_; }

 private:
  bool Fail(int cause);
  void Discard();
  std::string target_, point_, tmpName_;
  int fd_ = -1;
  bool anonymous_ = false;
  int error_ = 0;
};

// Where a command writes its output: what `path` names once its symbolic links are followed
// (the link stays, its target gets the bytes). A regular file, or a missing one, is replaced
// whole or not at all (AtomicFile); a FIFO, a terminal or a descriptor of this process
// (/dev/stdout, /dev/fd/N) takes the bytes as a stream; anything else (a folder, another device, a
// socket) is refused with the reason. A FIFO is opened for writing, so that waits for its reader.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with the reason in `why` (without the path).
  bool Open(const std::string& path, const char* point, std::string* why);
  bool Write(const void* data, size_t size);
  // Ends the output; false with the reason in `why`. An output that is not committed is dropped.
  bool Commit(std::string* why);
  bool streaming() const { return streamFd_ >= 0; }
  // The reason of the last failed Write.
  std::string WriteError() const;

 private:
  AtomicFile file_;
  int streamFd_ = -1;
  int error_ = 0;
};

// OutputFile in one call; false with the reason in `why` (without the path).
bool WriteOutputFile(const std::string& path, const void* data, size_t size, const char* point, std::string* why);

// What OUT resolves to (OutputFile::Open's rules): `regular` is its target for AtomicFile and
// `mode` its permission bits (-1 when it does not exist yet); `streamFd` a descriptor open for
// writing a stream (the caller closes it). False with the reason in `why`. `regularOnly`: what
// would be a stream is refused too, unopened (nothing waits for a FIFO's reader).
struct OutputTarget {
  std::string regular;
  int mode = -1;
  int streamFd = -1;
};
bool ResolveOutput(const std::string& path, OutputTarget& out, std::string* why, bool regularOnly = false);

// The file that `path` leads to once the symbolic links of its last component are followed
// (a chain of them; a relative target counts from the link's folder); `path` itself when it is
// no link. A link to a missing file gives that file's path, so a write there creates it. ""
// when a link cannot be read or the chain is longer than 40 links (`error` says why).
std::string FollowLinks(const std::string& path, int* error = nullptr);

// A read-only mapping of a whole file; empty when the file cannot be opened or mapped.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path);
  // A regular file already open for reading (the descriptor stays the caller's).
  explicit MappedFile(int fd);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return ok_; }
  const uint8_t* data() const { return data_; }
  uint64_t size() const { return size_; }

 private:
  void Map(int fd);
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
