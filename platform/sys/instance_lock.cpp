/*
 * Finds the lock file for a lock name and holds an exclusive flock on it. LockFilePath uses an
 * existing absolute XDG_RUNTIME_DIR when there is one; otherwise it makes or checks a private
 * per-user folder under TMPDIR or /tmp. Acquire opens that file and tries a non-blocking flock,
 * keeping the descriptor in fd_ while the lock is held, and Release or the destructor closes it.
 */
#include "platform/sys/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
bool IsLockName(const std::string& name) {
  // Dot names and slashes are refused, so the name adds exactly one file or folder inside the base
  // and can never climb out of it.
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\0') return false;
  return true;
}

std::string EnvFolder(const char* var) {
  const char* v = std::getenv(var);
  if (v == nullptr || v[0] != '/') return {};
  struct stat st;
  if (stat(v, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::string s(v);
  if (s.back() != '/') s.push_back('/');
  return s;
}

std::string SystemReason(const std::string& path) { return path + ": " + std::strerror(errno); }

// A folder only this user can enter; a folder someone else made or a link is refused. "" when
// it is one, else why not.
std::string PrivateFolderProblem(const std::string& path) {
  // An existing folder is accepted here and then checked with lstat, which does not follow links,
  // so a symbolic link in its place fails the S_ISDIR test.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return SystemReason(path);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return SystemReason(path);
  if (!S_ISDIR(st.st_mode)) return path + ": not a folder";
  if (st.st_uid != getuid()) return path + ": a folder of another user";
  // Any group or other permission bit rejects the folder: 0755 fails, 0700 passes.
  if ((st.st_mode & 077) != 0) return path + ": a folder others may enter";
  return {};
}
}  // namespace

std::string InstanceLock::LockFilePath(const std::string& name, std::string* why) {
  if (why != nullptr) why->clear();
  if (!IsLockName(name)) {
    if (why != nullptr) *why = "\"" + name + "\" is no lock name";
    return {};
  }
  std::string runtime = EnvFolder("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + name + ".lock";
  std::string tmp = EnvFolder("TMPDIR");
  if (tmp.empty()) tmp = "/tmp/";
  std::string folder = tmp + name + "-" + std::to_string(getuid());
  const std::string problem = PrivateFolderProblem(folder);
  if (!problem.empty()) {
    if (why != nullptr) *why = problem;
    return {};
  }
  return folder + "/" + name + ".lock";
}

InstanceLockResult InstanceLock::Acquire(const std::string& name) {
  // Acquire on a lock already held reports success without reopening the file, and failure_ keeps
  // its old value.
  if (held()) return InstanceLockResult::Acquired;
  failure_.clear();
  std::string path = LockFilePath(name, &failure_);
  if (path.empty()) return InstanceLockResult::Failed;
  // O_NOFOLLOW refuses a link at the file's own name, and O_CLOEXEC keeps the descriptor out of
  // programs this process execs.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    failure_ = SystemReason(path);
    return InstanceLockResult::Failed;
  }
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    // Only EWOULDBLOCK means another open file holds the lock; failure_ then stays empty.
    bool busy = errno == EWOULDBLOCK;
    if (!busy) failure_ = SystemReason(path);
    close(fd);
    return busy ? InstanceLockResult::HeldByOther : InstanceLockResult::Failed;
  }
  fd_ = fd;
  return InstanceLockResult::Acquired;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // closing the only descriptor drops the flock
  fd_ = -1;
}

InstanceLock::~InstanceLock() { Release(); }
