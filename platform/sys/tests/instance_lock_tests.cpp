#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sys/instance_lock.h"

namespace {

// A private scratch folder used as XDG_RUNTIME_DIR / TMPDIR; the variables are restored after.
class LockFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/marv3-lock-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
    Save("XDG_RUNTIME_DIR", oldRuntime_);
    Save("TMPDIR", oldTmp_);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    Restore("XDG_RUNTIME_DIR", oldRuntime_);
    Restore("TMPDIR", oldTmp_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static void Save(const char* var, std::string& out) {
    const char* v = std::getenv(var);
    out = v != nullptr ? std::string("=") + v : "";
  }
  static void Restore(const char* var, const std::string& saved) {
    if (saved.empty()) unsetenv(var);
    else setenv(var, saved.c_str() + 1, 1);
  }

  // Runs `body` in a child process and returns its exit code.
  template <class F>
  static int InChild(F body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir_, oldRuntime_, oldTmp_;
};

int TryInChild() {
  InstanceLock lock;
  switch (lock.Acquire()) {
    case InstanceLockResult::Acquired: return 10;
    case InstanceLockResult::HeldByOther: return 11;
    case InstanceLockResult::Failed: return 12;
  }
  return 13;
}

TEST_F(LockFolder, OneHolderAtATimeAndACrashFreesTheLock) {
  {
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(), InstanceLockResult::Acquired);
    EXPECT_EQ(InChild(TryInChild), 11);
    InstanceLock second;  // a second open of the file in this process is another holder too
    EXPECT_EQ(second.Acquire(), InstanceLockResult::HeldByOther);
    lock.Release();
    EXPECT_EQ(InChild(TryInChild), 10);
  }
  // A holder that dies without releasing leaves the file behind but not the lock.
  EXPECT_EQ(InChild([] {
              static InstanceLock lock;
              if (lock.Acquire() != InstanceLockResult::Acquired) return 1;
              std::abort();
            }),
            -1);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "Marrowvale3.lock"));
  InstanceLock again;
  EXPECT_EQ(again.Acquire(), InstanceLockResult::Acquired);
}

TEST_F(LockFolder, LockFileLocation) {
  EXPECT_EQ(InstanceLock::LockFilePath("Marrowvale3"), dir_ + "Marrowvale3.lock");
  for (const char* bad : {"", "a/b", "..", "."}) EXPECT_EQ(InstanceLock::LockFilePath(bad), "") << bad;

  // Without a runtime folder: a private folder of this user under TMPDIR.
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", dir_.c_str(), 1);
  const std::string own = dir_ + "Marrowvale3-" + std::to_string(getuid());
  EXPECT_EQ(InstanceLock::LockFilePath("Marrowvale3"), own + "/Marrowvale3.lock");
  struct stat st;
  ASSERT_EQ(lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(), InstanceLockResult::Acquired);
  lock.Release();

  // A folder others can enter, or a link in its place, is not used.
  chmod(own.c_str(), 0755);
  EXPECT_EQ(InstanceLock::LockFilePath("Marrowvale3"), "");
  EXPECT_EQ(lock.Acquire(), InstanceLockResult::Failed);
  std::filesystem::remove_all(own);
  mkdir((dir_ + "elsewhere").c_str(), 0700);
  ASSERT_EQ(symlink((dir_ + "elsewhere").c_str(), own.c_str()), 0);
  EXPECT_EQ(InstanceLock::LockFilePath("Marrowvale3"), "");
  setenv("XDG_RUNTIME_DIR", "relative/dir", 1);  // not absolute: ignored
  EXPECT_EQ(InstanceLock::LockFilePath("Marrowvale3"), "");
}

}  // namespace
