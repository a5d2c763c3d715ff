/*
 * Low-level file routines shared by the archive and output code. They open only regular files, do
 * bounded whole-file and prefix reads, flush folders, follow links, map files read-only and find
 * temporary files of processes that no longer run. AtomicFile writes to an anonymous or
 * "<target>.tmp-PID" file, and Prepare flushes and names it. Only after that does Publish put it
 * over its target, or MoveTo under another name; Discard, run by the destructor, removes whatever
 * temporary file is still tracked. ResolveOutput decides where output goes, and OutputFile writes
 * there, either through a stream descriptor or through an AtomicFile.
 */
#include "archive/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "archive/failpoint.h"

namespace {
// write may take fewer bytes than asked, hence the loop. EINTR is retried; any other error returns
// false with errno left by write.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Builds "<point>.<step>", e.g. "archive.data.write" for the data file's Prepare step.
std::string Point(const char* point, const char* step) { return std::string(point) + "." + step; }
}  // namespace

int OpenRegularFile(const std::string& path, uint64_t* size) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; regular files ignore it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  const bool statted = fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    // A folder reports EISDIR and any other non-regular type EINVAL, which ReadFailureReason turns
    // into "it is not a regular file".
    const int cause = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = cause;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

namespace {
// Reads min(`fileSize`, maxBytes) bytes from the start of the open file `fd`; `whole` refuses a
// file larger than maxBytes. False with the system's error number in `cause`.
bool ReadOpenBytes(int fd, uint64_t fileSize, uint64_t maxBytes, bool whole, std::vector<uint8_t>& out, int& cause) {
  out.clear();
  // With whole set, a file above maxBytes fails with EFBIG before any read. Otherwise only the
  // first maxBytes are read, e.g. 4 of a 10-byte file.
  if (whole && fileSize > maxBytes) return cause = EFBIG, false;
  const uint64_t want = fileSize < maxBytes ? fileSize : maxBytes;
  try {
    out.resize(static_cast<size_t>(want));
  } catch (const std::bad_alloc&) {
    return cause = ENOMEM, false;
  }
  size_t got = 0;
  int readError = EIO;  // a file that shrank while it was read
  while (got < out.size()) {
    // pread at explicit offsets reads from the start, whatever the descriptor's current position.
    ssize_t r = pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) readError = errno;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  out.resize(got);
  if (got != want) return cause = readError, false;
  cause = 0;
  return true;
}

// The same for a file named by its path. `error` (optional) receives the system's error number.
bool ReadFileBytes(const std::string& path, uint64_t maxBytes, bool whole, std::vector<uint8_t>& out, int* error) {
  out.clear();
  uint64_t fileSize = 0;
  int cause = 0;
  const int fd = OpenRegularFile(path, &fileSize);
  const bool ok = fd >= 0 ? ReadOpenBytes(fd, fileSize, maxBytes, whole, out, cause) : (cause = errno, false);
  if (fd >= 0) close(fd);
  if (error != nullptr) *error = cause;
  return ok;
}
}  // namespace

bool ReadWholeOpenFile(int fd, std::vector<uint8_t>& out, uint64_t maxBytes, int* error) {
  struct stat st;
  int cause = 0;
  out.clear();
  const bool ok = fstat(fd, &st) == 0 ? ReadOpenBytes(fd, static_cast<uint64_t>(st.st_size), maxBytes, true, out, cause)
                                      : (cause = errno, false);
  if (error != nullptr) *error = cause;
  return ok;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
  return ReadFileBytes(path, maxBytes, true, out, nullptr);
}

std::string ReadFailureReason(int cause) {
  // Maps EINVAL, the cause OpenRegularFile gives for a non-regular file, to a plain sentence; a
  // cause of 0 reads as EIO.
  return cause == EINVAL ? "it is not a regular file" : std::strerror(cause != 0 ? cause : EIO);
}

bool ReadFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, int* error) {
  return ReadFileBytes(path, maxBytes, false, out, error);
}

// Lists the names that start with prefix followed by the PID of a process that is gone. With
// prefix "a.afd.tmp-", both "a.afd.tmp-4321" and "a.afd.tmp-4321-x" qualify once process 4321 no
// longer exists. An unopenable folder gives an empty list.
std::vector<std::string> DeadWriterFiles(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  DIR* d = opendir(base.empty() ? "." : base.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    const char* digits = e->d_name + prefix.size();
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    // The text after the prefix must start with a digit, and the number must end the name or be
    // followed by '-'; strtol alone would also accept a sign or spaces.
    if (end == digits || *digits < '0' || *digits > '9' || (*end != '\0' && *end != '-')) continue;
    // kill with signal 0 only probes the process. ESRCH means it is gone; EPERM (it runs under
    // another user) keeps the file. This process's own files are never listed.
    if (pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      names.push_back(e->d_name);
  }
  closedir(d);
  return names;
}

void SweepDeadWriterFiles(const std::string& folder, const std::string& prefix) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const std::string& name : DeadWriterFiles(folder, prefix)) unlink((base + name).c_str());
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // Keeps the trailing '/': "a/b.afd" gives "a/", "/x" gives "/", and a bare name gives "./".
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

bool SyncFolder(const std::string& dir) {
  const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  // A file system that cannot flush a folder (EINVAL) has nothing to flush.
  const bool ok = fsync(dfd) == 0 || errno == EINVAL;
  // errno is saved around close, so a false return still carries fsync's cause to the caller.
  const int cause = errno;
  close(dfd);
  errno = cause;
  return ok;
}

namespace {
// A fail point stands for the cause its handler left in errno (EIO when none); 0 when it does not fail.
int FailPointCause(const std::string& point, const char* step) {
  errno = 0;
  if (!FailPoint(Point(point.c_str(), step).c_str())) return 0;
  return errno != 0 ? errno : EIO;
}
}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

// Closing an anonymous file drops it; a named temporary file is unlinked. Both fields are reset,
// so a second call does nothing.
void AtomicFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!tmpName_.empty()) unlink(tmpName_.c_str());
  tmpName_.clear();
}

// The cause (EIO when 0) is recorded before Discard, whose close and unlink could change errno.
bool AtomicFile::Fail(int cause) {
  error_ = cause != 0 ? cause : EIO;
  Discard();
  return false;
}

bool AtomicFile::Begin(const std::string& target, const char* point, int mode) {
  Discard();
  target_ = target;
  point_ = point;
  error_ = 0;
  const std::string dir = FolderOf(target);
  const mode_t bits = mode >= 0 ? static_cast<mode_t>(mode) : 0644;
  // An anonymous file: a process killed before Prepare leaves nothing behind.
  fd_ = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, bits);
  anonymous_ = fd_ >= 0;
  // EOPNOTSUPP, EISDIR and EINVAL mean O_TMPFILE is not available there, so a named file is used
  // instead; any other error ends Begin.
  if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(errno);
  const size_t slash = target.find_last_of('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  SweepDeadWriterFiles(dir, base + ".tmp-");
  const std::string name = target + ".tmp-" + std::to_string(getpid());
  if (!anonymous_) {
    // A new file of its own: whatever lies under the name (a FIFO, a link) is never opened.
    unlink(name.c_str());
    fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bits);
    if (fd_ < 0) return Fail(errno);
    tmpName_ = name;
  }
  if (mode >= 0) fchmod(fd_, bits);  // the replaced file's bits, whatever the umask
  return true;
}

bool AtomicFile::Write(const void* data, size_t size) {
  if (fd_ < 0) return false;
  // A failed write discards the temporary file, so later Write and Prepare calls return false.
  if (!WriteAll(fd_, static_cast<const uint8_t*>(data), size)) return Fail(errno);
  return true;
}

bool AtomicFile::Prepare() {
  if (fd_ < 0) return false;
  if (const int cause = FailPointCause(point_, "write")) return Fail(cause);
  if (fsync(fd_) != 0) return Fail(errno);
  if (anonymous_) {
    const std::string name = target_ + ".tmp-" + std::to_string(getpid());
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    unlink(name.c_str());  // left by this very process
    // Linking /proc/self/fd/N with AT_SYMLINK_FOLLOW gives the anonymous file a name. linkat does
    // not replace an existing name, hence the unlink just before.
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return Fail(errno);
    tmpName_ = name;
  }
  // fd_ is cleared before Fail so that Discard does not close it a second time; the named file is
  // then removed.
  if (close(fd_) != 0) {
    fd_ = -1;
    return Fail(errno);
  }
  fd_ = -1;
  return true;
}

bool AtomicFile::Publish() {
  if (tmpName_.empty() || fd_ >= 0) return false;
  if (const int cause = FailPointCause(point_, "rename")) return Fail(cause);
  if (rename(tmpName_.c_str(), target_.c_str()) != 0) return Fail(errno);
  // Clearing the name keeps Discard from removing what is now the target.
  tmpName_.clear();
  SyncFolder(FolderOf(target_));  // makes the rename itself durable
  return true;
}

// Unlike Publish, the file stays tracked under its new name, so Discard or the destructor still
// removes it until the caller takes it over. The folder is not flushed here.
bool AtomicFile::MoveTo(const std::string& name) {
  if (tmpName_.empty() || fd_ >= 0) return false;
  if (const int cause = FailPointCause(point_, "rename")) return Fail(cause);
  if (rename(tmpName_.c_str(), name.c_str()) != 0) return Fail(errno);
  tmpName_ = name;
  return true;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, const char* point, int* error) {
  AtomicFile file;
  const bool ok = file.Begin(path, point) && file.Write(data, size) && file.Commit();
  if (error != nullptr) *error = ok ? 0 : file.error();
  return ok;
}

namespace {
// "/proc/self/fd", "/proc/<this pid>/fd" or a thread's: a folder of this process's descriptors.
bool IsOwnDescriptorFolder(const std::string& real) {
  const std::string pid = std::to_string(getpid());
  if (real == "/proc/self/fd" || real == "/proc/" + pid + "/fd" || real == "/proc/thread-self/fd") return true;
  const std::string task = "/proc/" + pid + "/task/";
  // Also matches /proc/<pid>/task/<tid>/fd: any path under this process's task folder that ends in
  // "/fd".
  return real.rfind(task, 0) == 0 && real.size() > 3 && real.compare(real.size() - 3, 3, "/fd") == 0;
}

bool Refuse(std::string* why, const std::string& text) {
  if (why != nullptr) *why = text;
  return false;
}

bool RefuseErrno(std::string* why, int cause) { return Refuse(why, std::strerror(cause)); }

// A stream may go to a FIFO, a terminal, a socket already open as a descriptor, or a regular
// file already open as a descriptor (standard output redirected to a file).
bool TakesStream(int fd, bool descriptor, std::string* why) {
  struct stat st;
  if (fstat(fd, &st) != 0) return RefuseErrno(why, errno);
  // A regular file or a socket is taken only through a descriptor the process already has. A
  // regular file found by name goes through AtomicFile and never reaches this call.
  if (S_ISFIFO(st.st_mode) || isatty(fd) || (descriptor && (S_ISREG(st.st_mode) || S_ISSOCK(st.st_mode))))
    return true;
  return Refuse(why, S_ISDIR(st.st_mode) ? "it is a folder"
                                         : "it is a device other than a terminal: only a regular file, a FIFO, a "
                                           "terminal or standard output can take the output");
}
}  // namespace

// Follows the path one link at a time, for at most 41 steps before ELOOP. The folder part is
// resolved with realpath and the last name is examined with lstat. Example: "out" with /tmp as the
// working folder gives dir "." and folder "/tmp"; if the file is missing, regular is "/tmp/out".
// On success out holds either a regular path or a stream descriptor.
bool ResolveOutput(const std::string& path, OutputTarget& out, std::string* why, bool regularOnly) {
  out = OutputTarget{};
  if (path.empty()) return Refuse(why, "no file named");
  std::string current = path;
  for (int hops = 0; hops <= 40; ++hops) {
    const size_t slash = current.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : current.substr(0, slash);
    const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return Refuse(why, "it is a folder");
    char real[PATH_MAX];
    if (realpath(dir.c_str(), real) == nullptr) return RefuseErrno(why, errno);
    const std::string folder = real;
    // A name like /proc/self/fd/1 reaches a descriptor this process already has, so it is
    // duplicated rather than reopened.
    if (IsOwnDescriptorFolder(folder)) {
      if (regularOnly) return Refuse(why, "it names a descriptor of this process, not a file");
      long long n = -1;
      char* end = nullptr;
      errno = 0;
      n = std::strtoll(name.c_str(), &end, 10);
      // The name must be a whole non-negative number; anything else is reported as EBADF.
      if (errno != 0 || *end != '\0' || n < 0 || n > INT32_MAX) return RefuseErrno(why, EBADF);
      // The copy is placed at descriptor 3 or above with close-on-exec, so closing it leaves the
      // original open.
      const int fd = fcntl(static_cast<int>(n), F_DUPFD_CLOEXEC, 3);
      if (fd < 0) return RefuseErrno(why, errno);
      const int flags = fcntl(fd, F_GETFL);
      if ((flags & O_ACCMODE) == O_RDONLY) {
        close(fd);
        return RefuseErrno(why, EBADF);
      }
      if (!TakesStream(fd, true, why)) {
        close(fd);
        return false;
      }
      out.streamFd = fd;
      return true;
    }
    const std::string full = (folder == "/" ? "" : folder) + "/" + name;
    struct stat st;
    if (lstat(full.c_str(), &st) != 0) {
      if (errno != ENOENT) return RefuseErrno(why, errno);
      out.regular = full;  // a new file
      return true;
    }
    if (S_ISLNK(st.st_mode)) {
      // The buffer is one byte longer than the link's size, so a read that fills it shows
      // truncation and is refused as ENAMETOOLONG. A link reporting size 0 gets 255 bytes.
      std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
      const ssize_t n = readlink(full.c_str(), target.data(), target.size());
      if (n < 0 || static_cast<size_t>(n) >= target.size()) return RefuseErrno(why, n < 0 ? errno : ENAMETOOLONG);
      const std::string link(target.data(), static_cast<size_t>(n));
      // A relative link is joined to the link's resolved folder and is resolved again on the next
      // step.
      current = !link.empty() && link[0] == '/' ? link : folder + "/" + link;
      continue;
    }
    if (S_ISREG(st.st_mode)) {
      out.regular = full;
      out.mode = static_cast<int>(st.st_mode & 0777);  // never a set-id bit on new bytes
      return true;
    }
    if (S_ISDIR(st.st_mode)) return Refuse(why, "it is a folder");
    if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode))
      return Refuse(why, S_ISSOCK(st.st_mode) ? "it is a socket" : "it is a device other than a terminal");
    if (regularOnly)
      return Refuse(why, S_ISFIFO(st.st_mode) ? "it is a FIFO, not a regular file" : "it is a device, not a regular file");
    // A FIFO waits here for its reader, as any writer of one does.
    const int fd = open(full.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return RefuseErrno(why, errno);
    if (!TakesStream(fd, false, why)) {
      close(fd);
      return false;
    }
    out.streamFd = fd;
    return true;
  }
  return RefuseErrno(why, ELOOP);
}

OutputFile::~OutputFile() {
  if (streamFd_ >= 0) close(streamFd_);
}

// A stream descriptor is used as it is; a regular path starts an AtomicFile with the existing
// file's mode.
bool OutputFile::Open(const std::string& path, const char* point, std::string* why) {
  OutputTarget target;
  if (!ResolveOutput(path, target, why)) return false;
  streamFd_ = target.streamFd;
  if (streamFd_ >= 0) return true;
  if (file_.Begin(target.regular, point, target.mode)) return true;
  return RefuseErrno(why, file_.error());
}

bool OutputFile::Write(const void* data, size_t size) {
  // error_ is sticky: after one failure every Write returns false and Commit reports that cause.
  if (error_ != 0) return false;
  const bool ok = streaming() ? WriteAll(streamFd_, static_cast<const uint8_t*>(data), size) : file_.Write(data, size);
  if (!ok) error_ = streaming() ? errno : file_.error();
  if (!ok && error_ == 0) error_ = EIO;
  return ok;
}

std::string OutputFile::WriteError() const { return std::strerror(error_ != 0 ? error_ : EIO); }

bool OutputFile::Commit(std::string* why) {
  if (error_ != 0) return Refuse(why, WriteError());
  if (streaming()) {
    const int fd = streamFd_;
    streamFd_ = -1;
    // A descriptor shared with others (standard output) is flushed by closing this copy only.
    if (close(fd) != 0 && errno != EINTR) return RefuseErrno(why, errno);
    return true;
  }
  if (file_.Commit()) return true;
  return RefuseErrno(why, file_.error());
}

bool WriteOutputFile(const std::string& path, const void* data, size_t size, const char* point, std::string* why) {
  OutputFile out;
  if (!out.Open(path, point, why)) return false;
  if (!out.Write(data, size)) return Refuse(why, out.WriteError());
  return out.Commit(why);
}

// Follows a chain of links by hand, at most 41, and returns the last path reached. That is the
// path itself when it is missing or not a link. It is "" with error set on a readlink failure or
// too long a chain. A relative target is joined to the text of the link's folder: "a/x" leading to
// "y" gives "a/y".
std::string FollowLinks(const std::string& path, int* error) {
  std::string current = path;
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;  // missing or no link
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(current.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) {
      if (error != nullptr) *error = n < 0 ? errno : ENAMETOOLONG;
      return {};
    }
    const std::string link(target.data(), static_cast<size_t>(n));
    const size_t slash = current.find_last_of('/');
    current = link.empty() || link[0] == '/' || slash == std::string::npos ? link : current.substr(0, slash + 1) + link;
  }
  if (error != nullptr) *error = ELOOP;
  return {};
}

MappedFile::MappedFile(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return;
  Map(fd);
  close(fd);
}

MappedFile::MappedFile(int fd) { Map(fd); }

void MappedFile::Map(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  size_ = static_cast<uint64_t>(st.st_size);
  // mmap refuses a length of 0, so an empty file counts as ok with nothing mapped.
  if (size_ == 0) {
    ok_ = true;  // an empty file maps to nothing
    return;
  }
  // The mapping is private and read-only; a failed mmap leaves ok false.
  void* m = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
  if (m == MAP_FAILED) return;
  map_ = m;
  data_ = static_cast<const uint8_t*>(m);
  ok_ = true;
}

MappedFile::~MappedFile() {
  if (map_ != nullptr) munmap(map_, size_);
}

bool FileExists(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a missing file reads as missing.
  return stat(path.c_str(), &st) == 0;
}

namespace {
// rename without replacing; link and unlink where the file system has no such rename.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL or ENOSYS means the flag is not available. link also fails with EEXIST on an existing
  // target, so the fallback never replaces either. A failed unlink leaves both names.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}
}  // namespace

// Renames path to "<path>.<tag>-<local year, month, day, hour, minute, second>". While a name is
// taken it tries "-2" up to "-1000", and it flushes the folder on success. Returns the new name,
// or "" with error set; the fail point "keep.rename" fails it before any rename.
std::string KeepFileAside(const std::string& path, const char* tag, int* error) {
  if (error != nullptr) *error = 0;
  errno = 0;
  if (FailPoint("keep.rename")) {
    if (error != nullptr) *error = errno != 0 ? errno : EIO;  // the cause the handler left
    return {};
  }
  const time_t now = std::time(nullptr);
  struct tm local {};
  char stamp[32] = "0";
  if (localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + "." + tag + "-" + stamp;
  for (int i = 1; i <= 1000; ++i) {
    const std::string target = i == 1 ? base : base + "-" + std::to_string(i);
    if (RenameNoReplace(path, target)) {
      SyncFolder(FolderOf(target));
      return target;
    }
    // Only EEXIST moves on to the next suffix; any other error stops at once.
    if (errno != EEXIST) break;
  }
  if (error != nullptr) *error = errno;
  return {};
}
