#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace {
std::string Slurp(const std::string& path) {
  std::vector<uint8_t> b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

std::string EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  std::string s = v != nullptr ? v : "";
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}
}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  ProgramResult r;
  char outName[] = "/tmp/marv3-out-XXXXXX";
  char errName[] = "/tmp/marv3-err-XXXXXX";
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
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  close(outFd);
  close(errFd);
  r.out = Slurp(outName);
  r.err = Slurp(errName);
  unlink(outName);
  unlink(errName);
  return r;
}

std::string BuiltBinFolder() {
  std::string env = EnvFolder("MARV3_BIN_DIR");
  return env.empty() ? std::string(MARV3_TEST_BIN_DIR) + "/" : env;
}
std::string SourceFolder() { return std::string(MARV3_TEST_SOURCE_DIR) + "/"; }

bool LinkBuiltArchive(const std::string& dataFolder) {
  for (const char* ext : {".afl", ".afd"}) {
    const std::string from = BuiltBinFolder() + "data/gamedat" + ext;
    if (symlink(from.c_str(), (dataFolder + "gamedat" + ext).c_str()) != 0) return false;
  }
  return true;
}
