#include "archive/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::string Point(const char* point, const char* step) { return std::string(point) + "." + step; }
}  // namespace

int OpenRegularFile(const std::string& path, uint64_t* size) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; regular files ignore it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  const bool statted = fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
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
// Reads min(file size, maxBytes) bytes; `whole` refuses a file larger than maxBytes. `error`
// (optional) receives the system's error number of a failure.
bool ReadFileBytes(const std::string& path, uint64_t maxBytes, bool whole, std::vector<uint8_t>& out, int* error) {
  out.clear();
  auto fail = [error](int fd, int cause) {
    if (fd >= 0) close(fd);
    if (error != nullptr) *error = cause;
    return false;
  };
  uint64_t fileSize = 0;
  int fd = OpenRegularFile(path, &fileSize);
  if (fd < 0) return fail(fd, errno);
  if (whole && fileSize > maxBytes) return fail(fd, EFBIG);
  const uint64_t want = fileSize < maxBytes ? fileSize : maxBytes;
  try {
    out.resize(static_cast<size_t>(want));
  } catch (const std::bad_alloc&) {
    return fail(fd, ENOMEM);
  }
  size_t got = 0;
  int readError = EIO;  // a file that shrank while it was read
  while (got < out.size()) {
    ssize_t r = read(fd, out.data() + got, out.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) readError = errno;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  out.resize(got);
  if (got != want) return fail(fd, readError);
  close(fd);
  if (error != nullptr) *error = 0;
  return true;
}
}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
  return ReadFileBytes(path, maxBytes, true, out, nullptr);
}

bool ReadFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, int* error) {
  return ReadFileBytes(path, maxBytes, false, out, error);
}

void SweepDeadWriterFiles(const std::string& folder, const std::string& prefix) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  DIR* d = opendir(base.empty() ? "." : base.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    const char* digits = e->d_name + prefix.size();
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    if (end == digits || *digits < '0' || *digits > '9' || (*end != '\0' && *end != '-')) continue;
    if (pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      unlink((base + e->d_name).c_str());
  }
  closedir(d);
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, const char* point, int* error) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  const std::string tmpPrefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp-";
  SweepDeadWriterFiles(dir, tmpPrefix);
  std::string tmp = path + ".tmp-" + std::to_string(getpid());
  int cause = 0;
  // A fail point stands for the cause its handler left in errno (EIO when none).
  auto failPoint = [&](const char* step) {
    errno = 0;
    if (!FailPoint(Point(point, step).c_str())) return false;
    cause = errno != 0 ? errno : EIO;
    return true;
  };
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error != nullptr) *error = errno;
    return false;
  }
  if (!failPoint("write") && (!WriteAll(fd, static_cast<const uint8_t*>(data), size) || fsync(fd) != 0)) cause = errno;
  if (close(fd) != 0 && cause == 0) cause = errno;
  if (cause == 0 && !failPoint("rename") && rename(tmp.c_str(), path.c_str()) != 0) cause = errno;
  if (cause == 0) {
    // Make the rename itself durable.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      fsync(dfd);
      close(dfd);
    }
    if (error != nullptr) *error = 0;
    return true;
  }
  unlink(tmp.c_str());
  if (error != nullptr) *error = cause;
  return false;
}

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
  int fd = OpenRegularFile(path, &size_);
  if (fd < 0) return;
  if (size_ == 0) {
    ok_ = true;  // an empty file maps to nothing
  } else {
    void* m = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (m != MAP_FAILED) {
      map_ = m;
      data_ = static_cast<const uint8_t*>(m);
      ok_ = true;
    }
  }
  close(fd);
}

MappedFile::~MappedFile() {
  if (map_ != nullptr) munmap(map_, size_);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

namespace {
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

// rename without replacing; link and unlink where the file system has no such rename.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}
}  // namespace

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
      SyncFolderOf(target);
      return target;
    }
    if (errno != EEXIST) break;
  }
  if (error != nullptr) *error = errno;
  return {};
}

bool FolderWritable(const std::string& folder) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  const std::string probe = base + ".marv3-" + std::to_string(getpid()) + "-probe";
  if (FailPoint("probe.write")) return false;
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST;  // left by this very process: the folder took it
  close(fd);
  unlink(probe.c_str());
  return true;
}
