/*
 * Starts programs with posix_spawn, passing each argument as its own argv entry so that no shell
 * parses it. Spawn either waits for the child through WaitFor, or detaches a thread that reaps the
 * child and stores its exit status in a shared atomic. OpenWithDesktop finds xdg-open on PATH and
 * spawns it without waiting. OpenWithDesktopAndWait polls that atomic for a bounded time and turns
 * a failing status into a message through OpenerFailure.
 */
#include "platform/sys/launch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace {
int WaitFor(pid_t pid) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  // A failed wait and a child ended by a signal both give -1.
  if (r != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Without `wait`, `status` (when given) receives the exit status once the program has ended.
bool Spawn(const std::string& path, const std::vector<std::string>& args, bool wait, int* exitCode,
           const OpenerStatus& status = nullptr) {
  // The argv pointers borrow from path and args, which outlive the posix_spawn call; argv[0] is
  // the path itself and the list ends with nullptr.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (!wait) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // it may outlive us
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  if (wait) {
    int code = WaitFor(pid);
    if (exitCode != nullptr) *exitCode = code;
  } else {
    // The lambda holds its own copy of the shared_ptr, so the atomic stays alive even when the
    // caller has dropped its reference before the child ends.
    std::thread([pid, status] {  // no zombie left behind
      const int code = WaitFor(pid);
      if (status != nullptr) status->store(code);
    }).detach();
  }
  return true;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}
}  // namespace

bool StartProgram(const std::string& absolutePath, bool wait, int* exitCode) {
  // The value is preset to -1 so that a refused or failed start still leaves it defined.
  if (exitCode != nullptr) *exitCode = -1;
  if (absolutePath.empty() || absolutePath[0] != '/') return false;
  return Spawn(absolutePath, {}, wait, exitCode);
}

std::string FindProgramOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const char* env = std::getenv("PATH");
  // An unset PATH falls back to a fixed list; an empty PATH is searched as one empty entry and
  // finds nothing.
  std::string path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // Using <= lets a trailing colon yield a final empty entry: "/a:" visits "/a", then "".
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {  // relative entries would depend on the current folder
      std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

bool OpenWithDesktop(const std::string& target, const OpenerStatus& status) {
  if (target.empty() || target[0] == '-') return false;
  std::string opener = FindProgramOnPath("xdg-open");
  if (opener.empty()) return false;
  return Spawn(opener, {target}, false, nullptr, status);
}

std::string OpenerFailure(int status) {
  switch (status) {
    case 1: return "xdg-open refused its argument";
    case 2: return "the file does not exist";
    case 3: return "no application to open it was found (xdg-open: no method available)";
    case 4: return "the application that should open it failed";
    case -1: return "xdg-open did not end normally";
    default: return "xdg-open ended with status " + std::to_string(status);
  }
}

bool OpenWithDesktopAndWait(const std::string& target, int waitMs, std::string& why) {
  why.clear();
  const OpenerStatus status = std::make_shared<std::atomic<int>>(kStillOpening);
  if (!OpenWithDesktop(target, status)) {
    // Looking xdg-open up again only selects the message: not on PATH, or found but not startable.
    why = FindProgramOnPath("xdg-open").empty() ? "xdg-open, which opens files with the desktop's applications, "
                                                  "is not installed (not found on PATH)"
                                                : "xdg-open cannot be started";
    return false;
  }
  constexpr int kLookMs = 20;
  // Polls every 20 ms. A waitMs of 0 skips the loop entirely, and waitMs 50 sleeps three times, 60
  // ms in all.
  for (int waited = 0; waited < waitMs && status->load() == kStillOpening; waited += kLookMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
  const int code = status->load();
  // kStillOpening after the wait means the opener still runs, which counts as handed on.
  if (code == kStillOpening || code == 0) return true;
  why = OpenerFailure(code);
  return false;
}
