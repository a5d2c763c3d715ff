// marv3tool's outputs go where OUT names, or nowhere, and its failures say why.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "archive/archive_writer.h"
#include "archive/libarc.h"
#include "tests/support/hostile_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;

ProgramResult Tool(const std::vector<std::string>& args) { return RunProgram(BuiltBinFolder() + "marv3tool", args); }

// `cat FIFO > file`, started before the tool opens the FIFO for writing.
class FifoReader {
 public:
  FifoReader(const std::string& fifo, const std::string& into) : fifo_(fifo), into_(into) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, into.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {"/bin/cat", fifo.c_str(), nullptr};
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  // What the reader got; empty when the FIFO is gone (a writer that replaced it: the reader is ended).
  Bytes Finish() {
    if (pid_ < 0) return {};
    struct stat st {};
    const bool fifo = lstat(fifo_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    if (fifo) {
      // A reader still waiting for its writer gets an end of file.
      const int fd = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
    } else {
      kill(pid_, SIGKILL);
    }
    waitpid(pid_, nullptr, 0);
    return fifo ? ReadBytes(into_) : Bytes{};
  }

 private:
  std::string fifo_, into_;
  pid_t pid_ = -1;
};

// Each command that writes OUT, against a link, a FIFO, standard output, a folder and a full disk:
// a link's target gets the bytes and the link stays; a FIFO's reader and standard output get them
// as a stream; a folder is refused with the reason; a write that fails part-way (the file-size
// limit stands for a full disk) says why, exits 1 and leaves the old file whole and nothing else.
TEST(ToolOutput, GoesWhereOutNamesOrNowhere) {
  TempExeFolder dir;
  const std::string d = dir.path();
  const std::string text = "world 2\nstart 1 1\nfloor\n|\n|.-G\nbaggage\n|\n|..B\n";
  WriteBytes(d + "s.txt", Bytes(text.begin(), text.end()));
  ASSERT_EQ(Tool({"stage", "from-text", d + "s.txt", d + "s.map"}).exitCode, 0);
  const Bytes stage = ReadBytes(d + "s.map");
  const Bytes entry = Pattern(10000, 5);
  WriteBytes(d + "entry.bin", entry);
  std::string error;
  ASSERT_TRUE(WriteArchive({{"entry.bin", d + "entry.bin"}}, d + "arc", &error)) << error;

  struct Command {
    const char* name;
    std::function<std::vector<std::string>(const std::string& out)> args;
    Bytes bytes;
  } commands[] = {
      {"stage from-text", [&](const std::string& out) { return std::vector<std::string>{"stage", "from-text", d + "s.txt", out}; },
       stage},
      {"archive extract",
       [&](const std::string& out) { return std::vector<std::string>{"archive", "extract", d + "arc", "entry.bin", out}; },
       entry},
  };
  const std::string work = d + "w/";
  mkdir(work.c_str(), 0755);
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    const Bytes old = {1, 2, 3};
    // A link to a file in another folder.
    mkdir((work + "elsewhere").c_str(), 0755);
    WriteBytes(work + "elsewhere/target", old);
    symlink("elsewhere/target", (work + "link").c_str());
    ProgramResult r = Tool(c.args(work + "link"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    struct stat st {};
    EXPECT_TRUE(lstat((work + "link").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(work + "elsewhere/target"), c.bytes);

    // A FIFO.
    ASSERT_EQ(mkfifo((work + "fifo").c_str(), 0644), 0);
    FifoReader reader(work + "fifo", d + "read");
    r = Tool(c.args(work + "fifo"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(reader.Finish(), c.bytes);

    // Standard output.
    r = Tool(c.args("/dev/fd/1"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), c.bytes);

    // A folder.
    mkdir((work + "folder").c_str(), 0755);
    r = Tool(c.args(work + "folder"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot write " + work + "folder: it is a folder"), std::string::npos) << r.err;

    // A full disk.
    WriteBytes(work + "old", old);
    std::vector<std::string> limited = {"--fsize=4096", BuiltBinFolder() + "marv3tool"};
    for (const std::string& a : c.args(work + "old")) limited.push_back(a);
    r = RunProgram("/usr/bin/prlimit", limited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot write " + work + "old: " + std::strerror(EFBIG)), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(work + "old"), old);

    EXPECT_EQ(FolderEntries(work), (std::vector<std::string>{"elsewhere", "fifo", "folder", "link", "old"}));
    EXPECT_EQ(FolderEntries(work + "folder"), std::vector<std::string>{});
    for (const std::string& name : FolderEntries(work)) std::filesystem::remove_all(work + name);
  }
}

// Failures say why, and leave nothing behind: an empty STEM, a damaged archive's effects, a file
// too large to pack, a folder given as a stage.
TEST(ToolOutput, FailuresSayWhyAndLeaveNothing) {
  TempExeFolder dir;
  const std::string d = dir.path();
  const std::string src = d + "src/";
  mkdir(src.c_str(), 0755);
  WriteBytes(src + "wavok.wav", Pattern(3000, 1));
  const std::string big = d + "big/";
  mkdir(big.c_str(), 0755);
  MakeSparseFile(big + "huge.bin", uint64_t{300} << 20);
  MakeSparseFile(d + "huge.txt", uint64_t{2} << 20);

  std::string error;
  const std::string effects = d + "fx/";
  mkdir(effects.c_str(), 0755);
  mkdir((effects + "data").c_str(), 0755);
  WriteBytes(d + "wavok.wav", Pattern(30000, 2));
  ASSERT_TRUE(WriteArchive({{"wavok.wav", d + "wavok.wav"}}, effects + "data/gamedat", &error)) << error;
  ASSERT_TRUE(DamageArchiveEntry(effects + "data/", "wavok.wav"));
  // A FIFO where the data file goes; the test holds its reading end, so that a pack that opened it
  // would not wait.
  ASSERT_EQ(mkfifo((d + "fifo.afd").c_str(), 0644), 0);
  const int fifoReader = open((d + "fifo.afd").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fifoReader, 0);

  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"archive", "pack", src, ""}, "archive pack: the archive needs a file name: \"\""},
      {{"archive", "pack", src, d + "sub/"}, "the archive needs a file name: \"" + d + "sub/\""},
      {{"archive", "pack", src, d + "fifo"}, "archive pack: cannot write " + d + "fifo.afd: it is a FIFO, not a regular file"},
      {{"archive", "pack", big, d + "arc"},
       "archive pack: " + big + "huge.bin has 314572800 bytes, more than the 268435456 bytes (256 MiB) an entry may hold"},
      {{"sound", "effects", effects, d + "outdir"}, "sound effects: wavok.wav in " + effects + "data/gamedat.afd is damaged"},
      {{"stage", "dump", src}, "stage dump: cannot open " + src + ": Is a directory"},
      {{"stage", "from-text", src, d + "s.map"}, "stage from-text: cannot read " + src + ": Is a directory"},
      {{"stage", "from-text", d + "huge.txt", d + "s.map"},
       "cannot read " + d + "huge.txt: it is larger than 1048576 bytes, more than a stage's text form can be"},
      {{"shot", d + "x.png", "--size", "8192x8192"},
       "bad --size \"8192x8192\": WxH, 16 to 4096 a side and at most 8294400 pixels (3840x2160)"},
  };
  for (const auto& c : cases) {
    std::string call;
    for (const std::string& a : c.args) call += a + " ";
    const ProgramResult r = Tool(c.args);
    EXPECT_NE(r.exitCode, 0) << call;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << call << r.err;
  }
  EXPECT_FALSE(Exists(CurrentFolder() + ".afl") || Exists(CurrentFolder() + ".afd"));
  EXPECT_FALSE(Exists(d + "arc.afl") || Exists(d + "arc.afd"));
  char byte = 0;
  EXPECT_EQ(read(fifoReader, &byte, 1), 0);  // nothing was written into it
  close(fifoReader);
  EXPECT_FALSE(Exists(d + "fifo.afl"));
  EXPECT_FALSE(Exists(d + "outdir"));
  EXPECT_FALSE(Exists(d + "x.png") || Exists(d + "s.map"));
  EXPECT_EQ(FolderEntries(effects + "data"), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
}

}  // namespace
