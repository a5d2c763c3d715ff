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
#include "archive/failpoint.h"
#include "archive/libarc.h"
#include "devtools/marv3tool/cli.h"
#include "sound/scramble.h"
#include "sound/tests/test_tracks.h"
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

const char* kPushStage =
    "world 0\nstart 2 1\n"
    "floor\n|\n|....\n|.--G\n|....\n"
    "wall\n|\n|#####\n|#...#\n|#####\n"
    "baggage\n|\n|\n|..B\n";

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, Bytes(text.begin(), text.end()));
}

// OUT is tried before the work: one that cannot be written fails at once with its path and the
// reason, and nothing else is said (no search, no progress, no frame drawn); nothing is left
// behind. A solve that would give up, and a track that is missing, show that OUT came first.
TEST(ToolOutput, OutIsTriedBeforeTheWork) {
  TempExeFolder dir;
  const std::string d = dir.path(), none = d + "none/";
  WriteText(d + "s.txt", kPushStage);
  mkdir((d + "x-3.png").c_str(), 0755);  // where capture --from 3 would write its first frame
  const std::string missing = std::strerror(ENOENT);
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"solve", d + "s.txt", "--max-work", "1", "--script", none + "s.solution"},
       "solve: cannot write " + none + "s.solution: " + missing},
      {{"generate", d + "s.txt", none + "g", "--bags", "1", "--tries", "2"},
       "generate: cannot write " + none + "g-1.txt: " + missing},
      {{"sound", "track", d, "BGM0099.Marv3", "1", none + "t.wav"}, "sound track: cannot write " + none + "t.wav: " + missing},
      {{"sound", "effects", d, none + "fx"}, "sound effects: cannot make the folder " + none + "fx/: " + missing},
      {{"shot", none + "x.png", "--size", "32x18"}, "shot: cannot write " + none + "x.png: " + missing},
      {{"capture", d + "s.txt", none + "x.png", "--size", "64x36", "--frames", "2", "--progress"},
       "capture: cannot write " + none + "x.png: " + missing},
      {{"capture", d + "s.txt", d + "x.png", "--size", "64x36", "--frames", "4", "--from", "3", "--progress"},
       "capture: cannot write " + d + "x-3.png: it is a folder"},
  };
  const std::vector<std::string> before = FolderEntries(d);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const ProgramResult r = Tool(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "marv3tool: " + c.err + "\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(FolderEntries(d), before);
  EXPECT_EQ(FolderEntries(d + "x-3.png"), std::vector<std::string>{});
}

// A script that cannot be written once the search is done (its flush to disk fails, as on a full
// disk) still leaves the solution printed; the old script stays whole. The command runs in this
// process, where the fail point can be set.
bool FailTheScript(const char* point) {
  if (std::string(point) != "text.write") return false;
  errno = ENOSPC;
  return true;
}

TEST(ToolOutput, SolvePrintsItsSolutionWhenTheScriptCannotBeWritten) {
  TempExeFolder dir;
  const std::string d = dir.path();
  WriteText(d + "s.txt", kPushStage);
  WriteBytes(d + "s.solution", {'o', 'l', 'd'});
  const FailPointHandler was = SetFailPointHandler(FailTheScript);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = RunSolve({d + "s.txt", "--script", d + "s.solution"});
  const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
  SetFailPointHandler(was);
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("\"verdict\":\"solved\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"moves\":\"R\""), std::string::npos) << out;
  EXPECT_EQ(err, "marv3tool: solve: cannot write " + d + "s.solution: " + std::strerror(ENOSPC) + "\n");
  EXPECT_EQ(ReadBytes(d + "s.solution"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(FolderEntries(d), (std::vector<std::string>{"data", "s.solution", "s.txt"}));
}

// A command whose OUT is standard output says its own lines on stderr: standard output holds the
// file alone.
TEST(ToolOutput, StandardOutputHoldsTheFileAlone) {
  TempExeFolder dir;
  const std::string d = dir.path();
  WriteText(d + "s.txt", kPushStage);
  mkdir((d + "bgm").c_str(), 0755);
  WriteBytes(d + "bgm/BGM0004.Marv3",
             MakeVorbisMusicFile(EncodeVorbis(Tone(44100, 441, 0.3), 44100, {"LOOPSTART=0", "LOOPLENGTH=44100"})));
  const Bytes png = {0x89, 'P', 'N', 'G'}, wav = {'R', 'I', 'F', 'F'}, script = {'R', ' ', 't'};
  const struct {
    std::vector<std::string> args;
    Bytes starts;      // what standard output starts with
    size_t size;       // its size, 0: any
    std::string said;  // what stderr says
  } cases[] = {
      {{"shot", "/dev/stdout", "--size", "32x18"}, png, 0, "wrote /dev/stdout (32x18)"},
      {{"capture", d + "s.txt", "/dev/fd/1", "--size", "64x36", "--frames", "2"}, png, 0, "wrote /dev/fd/1 (64x36"},
      {{"sound", "track", d, "BGM0004.Marv3", "1", "/dev/stdout"}, wav, 44 + 96000 * 4, "\"name\": \"BGM0004.Marv3\""},
      {{"solve", d + "s.txt", "--script", "/dev/stdout"}, script, 0, "\"verdict\":\"solved\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ProgramResult r = Tool(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_GE(r.out.size(), c.starts.size());
    EXPECT_EQ(Bytes(r.out.begin(), r.out.begin() + c.starts.size()), c.starts);
    if (c.size != 0) {
      EXPECT_EQ(r.out.size(), c.size);
    }
    if (c.starts == png) {
      EXPECT_EQ(r.out.substr(r.out.size() - 8), std::string("IEND\xae\x42\x60\x82", 8));
    }
    if (c.starts == script) {
      EXPECT_EQ(r.out, "R t21\n");
    }
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  // Standard output that is a device other than a terminal is refused with that reason.
  const ProgramResult toNull = RunProgram(
      "/bin/sh", {"-c", "exec \"$0\" \"$@\" >/dev/null", BuiltBinFolder() + "marv3tool", "shot", "/dev/stdout"});
  EXPECT_EQ(toNull.exitCode, 1);
  EXPECT_EQ(toNull.err,
            "marv3tool: shot: cannot write /dev/stdout: standard output goes to /dev/null, a device other than a "
            "terminal: only a regular file, a FIFO or pipe, or a terminal can take the output\n");
}

}  // namespace
