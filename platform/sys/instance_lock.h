#pragma once
// The single-instance lock shared by the game and the settings tool: an exclusive flock() on a
// lock file named after the lock. The kernel drops the lock when the holding process ends, also
// after a crash, so a stale file never blocks a new start.
//
// Location: $XDG_RUNTIME_DIR/<name>.lock when XDG_RUNTIME_DIR is an absolute folder; otherwise
// <tmp>/<name>-<uid>/<name>.lock with <tmp> = $TMPDIR or /tmp, in a folder of our own (mode 0700,
// owned by this user, not a symbolic link). Both programs of one user therefore meet at one file.
#include <string>

inline constexpr const char* kInstanceLockName = "Marrowvale3";

enum class InstanceLockResult {
  Acquired,     // this process holds the lock now
  HeldByOther,  // another process holds it
  Failed,       // no lock file could be made
};

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();  // releases the lock
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  InstanceLockResult Acquire(const std::string& name = kInstanceLockName);
  void Release();
  bool held() const { return fd_ >= 0; }
  // Why the last Acquire failed: the file or folder and the system's reason ("" after success).
  const std::string& failure() const { return failure_; }

  // The lock file of `name`, making its private folder when needed; "" when there is no safe one,
  // with the reason in `why` (optional).
  static std::string LockFilePath(const std::string& name, std::string* why = nullptr);

 private:
  int fd_ = -1;
  std::string failure_;
};
