/*
 * Starts a program through posix_spawn with its stdout and stderr redirected into two temporary
 * files, waits for it, and returns its exit code with both outputs read back as strings.
 * RunWatched does the work for both entry points. RunProgram passes it no watcher.
 * RunProgramSignalledOnLine passes a lambda that polls the stderr file and then signals or kills
 * the child. The file also resolves the build and source folders and links the built archive into
 * a scratch data folder.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

std::string Slurp(const std::string& path) {
  std::vector<uint8_t> b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

// Returns the variable with a '/' added when it lacks one, or "" when it is unset or empty:
// "/opt/bin" gives "/opt/bin/".
std::string EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  std::string s = v != nullptr ? v : "";
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

// Runs the program with its output in two files; `watch` (optional) is called with its pid and
// the stderr file's name until it returns false, then the run is waited for.
ProgramResult RunWatched(const std::string& program, const std::vector<std::string>& args,
                         const std::function<bool(pid_t, const std::string&)>& watch) {
  ProgramResult r;
  char outName[] = "/tmp/marv3-out-XXXXXX";
  char errName[] = "/tmp/marv3-err-XXXXXX";
  // mkstemp rewrites the X's in place, so outName and errName hold the real paths, which are read
  // back and unlinked below.
  int outFd = mkstemp(outName), errFd = mkstemp(errName);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, outFd, 1);
  posix_spawn_file_actions_adddup2(&fa, errFd, 2);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  // The path is used as given, with no PATH search. When spawning fails, nothing is waited for,
  // exitCode stays -1, and both outputs come from the still-empty files.
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
    if (watch) {
      while (watch(pid, errName)) {
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal leaves exitCode at -1. 128 + N is seen only when the program
    // itself exits with that code.
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  close(outFd);
  close(errFd);
  // The files are read only after the child has been reaped, so they hold all it wrote.
  r.out = Slurp(outName);
  r.err = Slurp(errName);
  unlink(outName);
  unlink(errName);
  return r;
}
}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  return RunWatched(program, args, {});
}

ProgramResult RunProgramSignalledOnLine(const std::string& program, const std::vector<std::string>& args,
                                        const std::string& awaited, int signal, int guardSeconds, bool* sent) {
  if (sent != nullptr) *sent = false;
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
  return RunWatched(program, args, [&](pid_t pid, const std::string& errName) {
    siginfo_t info{};
    // WNOWAIT detects an exit without reaping the child, so RunWatched's waitpid still collects
    // its status.
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
      return false;  // it ended by itself
    if (std::chrono::steady_clock::now() > guard) {
      kill(pid, SIGKILL);
      return false;
    }
    // The whole file is reread on each poll, so text that arrived in several writes is still
    // found.
    if (Slurp(errName).find(awaited) != std::string::npos) {
      kill(pid, signal);
      if (sent != nullptr) *sent = true;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a look at the output, not a wait for the work
    return true;
  });
}

std::string BuiltBinFolder() {
  std::string env = EnvFolder("MARV3_BIN_DIR");
  return env.empty() ? std::string(MARV3_TEST_BIN_DIR) + "/" : env;
}
std::string SourceFolder() { return std::string(MARV3_TEST_SOURCE_DIR) + "/"; }

// Links .afl, then .afd, and stops at the first failure. This can leave the .afl link behind.
// symlink fails on an existing name, so a second call on the same folder returns false.
bool LinkBuiltArchive(const std::string& dataFolder) {
  for (const char* ext : {".afl", ".afd"}) {
    const std::string from = BuiltBinFolder() + "data/gamedat" + ext;
    if (symlink(from.c_str(), (dataFolder + "gamedat" + ext).c_str()) != 0) return false;
  }
  return true;
}
