/*
 * Helpers that craft damaged or unusual inputs and bound how long code may run on them.
 * FinishesWithin forks, runs the function in the child and polls it every 5 ms, killing it once
 * its processor time, read from /proc, or the wall clock passes its bound. CutArchiveEntry and
 * DamageArchiveEntry find one entry through ParseArchiveIndex, rewrite the gamedat files, and read
 * the data file back to confirm it.
 */
#include "tests/support/hostile_files.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "archive/libarc.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_scale.h"

std::vector<uint8_t> CorpusFile(const std::string& target, const std::string& name) {
  return ReadBytes(SourceFolder() + "fuzz/corpus/" + target + "/" + name);
}

namespace {

// Processor time the process has used so far (user and system), in milliseconds; -1 once it is gone.
long long ProcessorMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return -1;
  // Fields after the command's closing parenthesis: state is the 3rd, utime and stime the 14th and 15th.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Eleven reads consume fields 3 to 13, leaving utime and stime next.
  for (int i = 3; i <= 13; ++i) rest >> field;
  if (!(rest >> utime >> stime)) return -1;
  // Clock ticks to milliseconds: at 100 ticks per second, 250 ticks give 2500 ms.
  return static_cast<long long>((utime + stime) * 1000 / static_cast<unsigned long long>(sysconf(_SC_CLK_TCK)));
}

}  // namespace

bool FinishesWithin(int ms, const std::function<void()>& fn) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    fn();
    _exit(0);
  }
  // A child that loops uses processor time; one that blocks is caught by the wall-clock bound.
  const auto deadline = std::chrono::steady_clock::now() + kTestTimeScale * std::chrono::minutes(2);
  int status = 0;
  // WNOHANG returns 0 while the child still runs; once it has ended, status holds how.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (ProcessorMs(pid) > static_cast<long long>(ms) * kTestTimeScale || std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool CutArchiveEntry(const std::string& dataFolder, const std::string& name) {
  std::vector<uint8_t> index = ReadBytes(dataFolder + "gamedat.afl");
  std::vector<uint8_t> data = ReadBytes(dataFolder + "gamedat.afd");
  size_t at = 0;
  for (const ArchiveIndexRecord& r : ParseArchiveIndex(index.data(), index.size())) {
    // Each record starts with a length byte and takes length + 1 bytes; the entry's start and end
    // sit big-endian in its bytes at offsets length - 8 to length - 1.
    const size_t length = index[at];
    // At least two bytes, so the half kept below is not empty. Example: a 1000-byte entry with the
    // data file at 50000 bytes is pointed at 50000..51000 while the file grows only to 50500.
    if (r.name == name + kPackedSuffix && r.entry.start + 2 <= r.entry.end && r.entry.end <= data.size()) {
      const std::vector<uint8_t> entry(data.begin() + r.entry.start, data.begin() + r.entry.end);
      const uint32_t start = static_cast<uint32_t>(data.size()), end = start + static_cast<uint32_t>(entry.size());
      for (int k = 0; k < 4; ++k) {
        index[at + length - 8 + k] = static_cast<uint8_t>(start >> (24 - 8 * k));
        index[at + length - 4 + k] = static_cast<uint8_t>(end >> (24 - 8 * k));
      }
      data.insert(data.end(), entry.begin(), entry.begin() + static_cast<long>(entry.size() / 2));
      // Unlinking first replaces a link by a new file and leaves its target unchanged.
      for (const char* file : {"gamedat.afl", "gamedat.afd"}) unlink((dataFolder + file).c_str());
      WriteBytes(dataFolder + "gamedat.afl", index);
      WriteBytes(dataFolder + "gamedat.afd", data);
      return ReadBytes(dataFolder + "gamedat.afd") == data;
    }
    at += length + 1;
  }
  return false;
}

void MakeSparseFile(const std::string& path, uint64_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // ftruncate extends the file to its size without writing any data.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) throw std::runtime_error("cannot make " + path);
  close(fd);
}

bool DropFileAccessCapabilities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 takes two 32-bit words; cap / 32 picks the word and cap % 32 the bit.
  __user_cap_data_struct caps[2] = {};
  if (syscall(SYS_capget, &header, caps) != 0) return false;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_LINUX_IMMUTABLE})
    caps[cap / 32].effective &= ~(1u << (cap % 32));
  if (syscall(SYS_capset, &header, caps) != 0 || syscall(SYS_capget, &header, caps) != 0) return false;
  // The three capabilities checked all lie in the first word.
  return (caps[0].effective & (1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER)) == 0;
}

bool DamageArchiveEntry(const std::string& dataFolder, const std::string& name) {
  const std::vector<uint8_t> index = ReadBytes(dataFolder + "gamedat.afl");
  std::vector<uint8_t> data = ReadBytes(dataFolder + "gamedat.afd");
  for (const ArchiveIndexRecord& r : ParseArchiveIndex(index.data(), index.size())) {
    if (r.name != name + kPackedSuffix) continue;
    // At least 32 bytes, so the 16 inverted bytes fit inside the entry.
    if (r.entry.end > data.size() || r.entry.end < r.entry.start + 32) return false;
    // Example: an entry at 100..200 gives middle 142, inverting bytes 142 to 157.
    const size_t middle = r.entry.start + (r.entry.end - r.entry.start) / 2 - 8;
    for (size_t i = middle; i < middle + 16; ++i) data[i] = static_cast<uint8_t>(~data[i]);
    unlink((dataFolder + "gamedat.afd").c_str());
    WriteBytes(dataFolder + "gamedat.afd", data);
    return ReadBytes(dataFolder + "gamedat.afd") == data;
  }
  return false;
}
