// Where outputs go, archives replaced whole or not at all, reading without write access.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "archive/archive_writer.h"
#include "archive/failpoint.h"
#include "archive/file_io.h"
#include "archive/libarc.h"
#include "devtools/alloc_count/alloc_count.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A pipe whose write end is the output: what the reader gets.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fd), 0); }
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
  Bytes Drain() {
    close(fd[1]);
    fd[1] = -1;
    Bytes got;
    uint8_t buf[4096];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) got.insert(got.end(), buf, buf + n);
    return got;
  }
};

// Every kind of OUT: what is written, what is refused and why, what stays.
TEST(Output, GoesWhereThePathLeadsOrIsRefused) {
  TempExeFolder dir;
  const std::string d = dir.path();
  const Bytes bytes = Pattern(5000, 3);
  struct Case {
    const char* what;
    std::function<std::string()> make;  // the OUT path
    const char* refused;                // "" when it is written
    std::function<void()> check;
  } cases[] = {
      {"a new file", [&] { return d + "new.bin"; }, "",
       [&] { EXPECT_EQ(ReadBytes(d + "new.bin"), bytes); }},
      {"an old file, replaced with its permission bits",
       [&] {
         WriteBytes(d + "old.bin", {1, 2});
         chmod((d + "old.bin").c_str(), 0600);
         return d + "old.bin";
       },
       "",
       [&] {
         EXPECT_EQ(ReadBytes(d + "old.bin"), bytes);
         struct stat st {};
         stat((d + "old.bin").c_str(), &st);
         EXPECT_EQ(st.st_mode & 0777, 0600u);
       }},
      {"a link: the link stays, its target gets the bytes",
       [&] {
         mkdir((d + "sub").c_str(), 0755);
         WriteBytes(d + "sub/target.bin", {9});
         symlink("sub/target.bin", (d + "link.bin").c_str());
         return d + "link.bin";
       },
       "",
       [&] {
         struct stat st {};
         ASSERT_EQ(lstat((d + "link.bin").c_str(), &st), 0);
         EXPECT_TRUE(S_ISLNK(st.st_mode));
         EXPECT_EQ(ReadBytes(d + "sub/target.bin"), bytes);
       }},
      {"a dangling link: its target is made",
       [&] {
         symlink(("" + d + "made.bin").c_str(), (d + "dangling.bin").c_str());
         return d + "dangling.bin";
       },
       "", [&] { EXPECT_EQ(ReadBytes(d + "made.bin"), bytes); }},
      {"a folder", [&] { return d + "sub"; }, "it is a folder", [] {}},
      {"a folder named with a slash", [&] { return d + "sub/"; }, "it is a folder", [] {}},
      {"a device other than a terminal", [] { return std::string("/dev/null"); }, "a device other than a terminal",
       [] {}},
      {"a missing folder", [&] { return d + "none/x.bin"; }, "No such file or directory", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make();
    std::string why;
    const bool ok = WriteOutputFile(path, bytes.data(), bytes.size(), "out", &why);
    EXPECT_EQ(ok, *c.refused == '\0') << why;
    if (*c.refused != '\0') {
      EXPECT_NE(why.find(c.refused), std::string::npos) << why;
    }
    c.check();
  }
  // Nothing else was left in the folder.
  EXPECT_EQ(FolderEntries(d), (std::vector<std::string>{"dangling.bin", "data", "link.bin", "made.bin", "new.bin",
                                                       "old.bin", "sub"}));
  EXPECT_EQ(FolderEntries(d + "sub"), std::vector<std::string>{"target.bin"});
}

// A FIFO and this process's own descriptors (/dev/stdout, /dev/fd/N, a link to one) take the bytes
// as a stream; a descriptor open on a regular file is written at its offset, never replaced.
TEST(Output, StreamsToAFifoAndToDescriptors) {
  TempExeFolder dir;
  const std::string d = dir.path();
  const Bytes bytes = Pattern(200000, 4);  // more than a pipe holds: the reader drains it meanwhile
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    SCOPED_TRACE(prefix);
    Pipe q;
    std::string why;
    EXPECT_TRUE(WriteOutputFile(prefix + std::to_string(q.fd[1]), bytes.data(), 1000, "out", &why)) << why;
    EXPECT_EQ(q.Drain(), Bytes(bytes.begin(), bytes.begin() + 1000));
  }
  // Standard output redirected to a file: appended at its offset, the file stays the same file.
  WriteBytes(d + "log.txt", {'a'});
  const int saved = dup(1);
  const int log = open((d + "log.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(log, 0);
  struct stat before {};
  fstat(log, &before);
  dup2(log, 1);
  std::string why;
  const bool ok = WriteOutputFile("/dev/stdout", bytes.data(), 3, "out", &why);
  dup2(saved, 1);
  close(saved);
  close(log);
  EXPECT_TRUE(ok) << why;
  EXPECT_EQ(ReadBytes(d + "log.txt"), (Bytes{'a', bytes[0], bytes[1], bytes[2]}));
  struct stat after {};
  stat((d + "log.txt").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);

  // A FIFO, also behind a link: its reader gets every byte, the FIFO stays.
  for (const std::string name : {"fifo", "fifo-link"}) {
    SCOPED_TRACE(name);
    const std::string fifo = d + "fifo";
    if (!Exists(fifo)) {
      ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    }
    if (name == "fifo-link") symlink("fifo", (d + name).c_str());
    const pid_t reader = fork();
    if (reader == 0) {
      const Bytes got = ReadBytes(fifo);
      _exit(got == bytes ? 0 : 1);
    }
    std::string error;
    EXPECT_TRUE(WriteOutputFile(d + name, bytes.data(), bytes.size(), "out", &error)) << error;
    int status = -1;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat st {};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }
}

// Writes in a child that may write no file above `limit` bytes (a full disk), SIGXFSZ ignored so
// that the write fails with its reason; the child's exit code is what `fn` returns.
int WithFileSizeLimit(uint64_t limit, const std::function<int()>& fn) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
    _exit(fn());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A write that fails part-way (a full disk) or is killed leaves the old file whole and nothing
// beside it.
TEST(Output, AFailedOrKilledWriteLeavesTheOldFileAndNothingElse) {
  TempExeFolder dir;
  const std::string out = dir.path() + "out.bin";
  WriteBytes(out, {1, 2, 3});
  EXPECT_EQ(WithFileSizeLimit(4096,
                              [&] {
                                const Bytes big = Pattern(100000);
                                std::string why;
                                const bool ok = WriteOutputFile(out, big.data(), big.size(), "out", &why);
                                return !ok && why == std::strerror(EFBIG) ? 0 : 1;
                              }),
            0);
  EXPECT_EQ(ReadBytes(out), (Bytes{1, 2, 3}));
  const pid_t killed = fork();
  if (killed == 0) {
    OutputFile file;
    std::string why;
    if (file.Open(out, "out", &why)) file.Write("half", 4);
    _exit(0);  // as a process killed while it writes: no Commit, no destructor
  }
  waitpid(killed, nullptr, 0);
  EXPECT_EQ(ReadBytes(out), (Bytes{1, 2, 3}));
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"data", "out.bin"}));
}

// An archive "<folder>gamedat" of `count` small files with names of `nameLength` characters.
bool Pack(const std::string& folder, int count, size_t nameLength, unsigned seed, std::string* error) {
  const std::string src = folder + "src-" + std::to_string(seed) + "/";
  mkdir(src.c_str(), 0755);
  std::vector<ArchiveInput> inputs;
  for (int i = 0; i < count; ++i) {
    std::string name = std::to_string(i) + ".bin";
    name = std::string(nameLength > name.size() ? nameLength - name.size() : 0, 'n') + name;
    WriteBytes(src + name, Pattern(50, seed + static_cast<unsigned>(i)));
    inputs.push_back({name, src + name});
  }
  return WriteArchive(inputs, folder + "data/gamedat", error);
}

Bytes Extracted(const std::string& name) {
  libarc::ClearIndexCache();
  libarc arc;
  const std::string got = arc.Extract(name);
  Bytes bytes = arc.extracted() ? ReadBytes(libarc::PathOf(got)) : Bytes{};
  arc.Release();
  return bytes;
}

// A pack that fails part-way (the disk fills while the index is written, or the index cannot be
// renamed after the data file was) leaves the old pair whole and readable.
TEST(ArchiveWriter, APackThatFailsLeavesTheOldPairWhole) {
  struct Case {
    const char* what;
    std::function<bool(const std::string& folder, std::string* error)> pack;
  } cases[] = {
      {"the disk fills while the index is written",
       [](const std::string& folder, std::string* error) {
         // 300 records of about 240 bytes: the index passes 64 KiB, the data file does not.
         return WithFileSizeLimit(64 << 10, [&] { return Pack(folder, 300, 220, 9, error) ? 1 : 0; }) != 0;
       }},
      {"the index cannot be renamed after the data file was",
       [](const std::string& folder, std::string* error) {
         SetFailPointHandler([](const char* p) { return std::strcmp(p, "archive.index.rename") == 0; });
         const bool ok = Pack(folder, 3, 5, 9, error);
         SetFailPointHandler(nullptr);
         return ok;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder dir;
    std::string error;
    ASSERT_TRUE(Pack(dir.path(), 2, 9, 1, &error)) << error;
    const Bytes index = ReadBytes(dir.data() + "gamedat.afl"), data = ReadBytes(dir.data() + "gamedat.afd");
    EXPECT_FALSE(c.pack(dir.path(), &error));
    EXPECT_EQ(ReadBytes(dir.data() + "gamedat.afl"), index);
    EXPECT_EQ(ReadBytes(dir.data() + "gamedat.afd"), data);
    EXPECT_EQ(Extracted("nnnn1.bin"), Pattern(50, 2));
    EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
  }
}

// What the archive's readers refuse is refused at pack time, naming the limit, before anything is
// read or written; a large file is packed in bounded memory.
TEST(ArchiveWriter, RefusesWhatItsReadersRefuseAndPacksInBoundedMemory) {
  TempExeFolder dir;
  const std::string d = dir.path();
  MakeSparseFile(d + "huge.bin", kMaxUnpackedSize + 1);
  WriteBytes(d + "small.bin", Pattern(10));
  WriteBytes(d + "empty.bin", {});
  std::vector<ArchiveInput> many;
  for (size_t i = 0; i <= kMaxIndexRecords; ++i) many.push_back({std::to_string(i) + ".f", d + "missing"});
  struct Case {
    const char* what;
    std::vector<ArchiveInput> files;
    std::string stem;
    std::string says;
  } cases[] = {
      {"more files than an index holds", many, d + "data/gamedat", "65537 files: an archive holds at most 65536 entries"},
      {"a file above 256 MiB", {{"small.bin", d + "small.bin"}, {"huge.bin", d + "huge.bin"}}, d + "data/gamedat",
       d + "huge.bin has 268435457 bytes, more than the 268435456 bytes (256 MiB) an entry may hold"},
      {"an empty file (its frame would record no bytes)", {{"small.bin", d + "small.bin"}, {"empty.bin", d + "empty.bin"}},
       d + "data/gamedat", d + "empty.bin is empty: an entry of no bytes is one no reader accepts"},
      {"an entry name with white space at its end", {{"small.bin ", d + "small.bin"}}, d + "data/gamedat",
       "cannot pack " + d + "small.bin as \"small.bin \": an entry name is a file name without '\\' nor white space"},
      {"an input that is a folder", {{"data", d + "data"}}, d + "data/gamedat", "cannot read " + d + "data: Is a directory"},
      {"an empty STEM", {{"small.bin", d + "small.bin"}}, "", "the archive needs a file name: \"\""},
      {"a STEM naming a folder", {{"small.bin", d + "small.bin"}}, d + "data/", "ends in none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(WriteArchive(c.files, c.stem, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(FolderEntries(d + "data"), std::vector<std::string>{});
  }
  EXPECT_FALSE(Exists(d + ".afl") || Exists(d + "data/.afl"));

  // 40 MiB packed with no allocation of even a quarter of it.
  MakeSparseFile(d + "large.bin", uint64_t{40} << 20);
  EXPECT_TRUE(FinishesWithin(60000, [&] {
    alloc_count::ResetLargest();
    std::string error;
    const bool ok = WriteArchive({{"large.bin", d + "large.bin"}}, d + "data/gamedat", &error);
    _exit(ok && alloc_count::Largest() < (uint64_t{10} << 20) ? 0 : 1);
  }));
  libarc arc;
  const std::string got = arc.Extract("large.bin");
  EXPECT_EQ(ReadBytes(libarc::PathOf(got)), Bytes(size_t{40} << 20, 0));
}

// Reading the archive needs no write access to its folder and leaves nothing there, also when the
// reader is killed before it releases the entry.
TEST(Extract, NeedsNoWriteAccessAndLeavesNothingBehind) {
  TempExeFolder dir;
  std::string error;
  ASSERT_TRUE(Pack(dir.path(), 2, 9, 1, &error)) << error;
  WriteBytes(dir.data() + "loose.bin.Marv3data", ZstdFrame(Pattern(700, 8)));
  chmod(dir.data().c_str(), 0555);
  EXPECT_TRUE(FinishesWithin(5000, [] {
    if (!DropFileAccessCapabilities()) _exit(2);
    _exit(Extracted("nnnn1.bin") == Pattern(50, 2) && Extracted("loose.bin") == Pattern(700, 8) ? 0 : 1);
  }));
  chmod(dir.data().c_str(), 0755);
  const pid_t killed = fork();
  if (killed == 0) {
    libarc arc;
    arc.Extract("nnnn0.bin");
    _exit(0);  // as a process killed while it holds the entry
  }
  waitpid(killed, nullptr, 0);
  EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl", "loose.bin.Marv3data"}));
}

}  // namespace
