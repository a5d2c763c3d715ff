// The developer tool and the content build, run as programs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "archive/archive_writer.h"
#include "archive/failpoint.h"
#include "archive/libarc.h"
#include "tests/support/hostile_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_scale.h"

namespace {

using Json = nlohmann::json;

// Runs the built marv3tool from the build folder (or $MARV3_BIN_DIR), inheriting the test's
// current folder and environment.
ProgramResult Tool(const std::vector<std::string>& args) { return RunProgram(BuiltBinFolder() + "marv3tool", args); }

TEST(Tool, ArchivePackListExtractAndTheZstdCommand) {
  TempExeFolder dir;
  const std::string src = dir.path() + "src/";
  mkdir(src.c_str(), 0755);
  // The sizes cover a whole stage file (25,203 bytes), a file larger than ReadBytes' 64 KiB
  // buffer, and a five-byte file.
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"a.map", Pattern(25203, 1)}, {"b.png", Pattern(70000, 2)}, {"c.wav", Pattern(5, 3)}};
  for (const auto& [name, bytes] : files) WriteBytes(src + name, bytes);

  const std::string stem = dir.data() + "gamedat";
  ASSERT_EQ(Tool({"archive", "pack", src, stem}).exitCode, 0);
  ProgramResult list = Tool({"archive", "list", stem});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // list prints one line per entry: the name, then its start and end offsets in the .afd. The loop
  // expects the lines in the order of files, which is sorted by name.
  std::istringstream lines(list.out);
  const auto data = ReadBytes(stem + ".afd");
  for (const auto& [name, bytes] : files) {
    std::string entry;
    uint32_t start, end;
    ASSERT_TRUE(lines >> entry >> start >> end);
    EXPECT_EQ(entry, name);  // the name extract takes
    // The entry's bytes are a frame the zstd command decompresses.
    const std::string frame = dir.path() + "frame.zst", plain = dir.path() + "frame";
    // Bytes [start, end) are cut out of the data file and handed to the system zstd, so each entry
    // must be a standalone frame.
    WriteBytes(frame, std::vector<uint8_t>(data.begin() + start, data.begin() + end));
    ASSERT_EQ(RunProgram("/usr/bin/zstd", {"-q", "-f", "-d", frame, "-o", plain}).exitCode, 0);
    EXPECT_EQ(ReadBytes(plain), bytes) << name;

    ASSERT_EQ(Tool({"archive", "extract", stem, name, dir.path() + "out"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir.path() + "out"), bytes) << name;
  }
  // A missing entry, a name that climbs out with "..", and a source folder that does not exist all
  // fail.
  EXPECT_NE(Tool({"archive", "extract", stem, "missing.bin", dir.path() + "out"}).exitCode, 0);
  EXPECT_NE(Tool({"archive", "extract", stem, "../x", dir.path() + "out"}).exitCode, 0);
  EXPECT_NE(Tool({"archive", "pack", dir.path() + "nothing", stem}).exitCode, 0);
}

// A pack killed between the renames of its two files: the archive commands read the new pair
// whole, and the first one finishes it and says so.
TEST(Tool, ArchiveCommandsReadTheNewPairOfAPackKilledBetweenItsRenames) {
  TempExeFolder dir;
  const std::string src = dir.path() + "src/", stem = dir.data() + "gamedat";
  mkdir(src.c_str(), 0755);
  for (const char* name : {"p.bin", "q.bin", "r.bin"}) WriteBytes(src + name, Pattern(1000, name[0]));
  // The first pack runs in this process and leaves a complete p/q archive as the old pair.
  ASSERT_TRUE(WriteArchive({{"p.bin", src + "p.bin"}, {"q.bin", src + "q.bin"}}, stem, nullptr));
  // The second pack runs in a forked child so that its SIGKILL does not end the test process.
  const pid_t pack = fork();
  if (pack == 0) {
    // The handler kills the child at the point named archive.finish.index. Returning false lets
    // every other point pass.
    SetFailPointHandler([](const char* point) {
      if (std::string(point) == "archive.finish.index") raise(SIGKILL);
      return false;
    });
    // _exit skips the exit handlers and static destructors the child shares with the test process.
    // Reaching this line at all means the point was never hit, which the next assertion rejects.
    _exit(WriteArchive({{"p.bin", src + "p.bin"}, {"r.bin", src + "r.bin"}}, stem, nullptr) ? 0 : 1);
  }
  int status = 0;
  waitpid(pack, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  const ProgramResult list = Tool({"archive", "list", stem});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  // p.bin first at offset 0, plus an r.bin line, shows the list comes from the new pair's index.
  EXPECT_EQ(list.out.find("p.bin 0 "), 0u) << list.out;
  EXPECT_NE(list.out.find("\nr.bin "), std::string::npos) << list.out;
  EXPECT_EQ(list.err, "marv3tool: archive list: " + stem + ".afd: a pack of this archive was interrupted; it has been finished\n");
  // Only the two archive files remain in data/ after the finish.
  EXPECT_EQ(FolderEntries(dir.data()), (std::vector<std::string>{"gamedat.afd", "gamedat.afl"}));
  // q.bin was only in the old pair, so its absence shows the old index was not used.
  const ProgramResult q = Tool({"archive", "extract", stem, "q.bin", dir.path() + "out"});
  EXPECT_EQ(q.exitCode, 1);
  EXPECT_NE(q.err.find("no entry q.bin"), std::string::npos) << q.err;
  ASSERT_EQ(Tool({"archive", "extract", stem, "r.bin", dir.path() + "out"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir.path() + "out"), Pattern(1000, 'r'));
}

TEST(Tool, RecordSetAndDump) {
  TempExeFolder dir;
  // Before any record exists, dump fails.
  EXPECT_NE(Tool({"record", "dump", dir.path()}).exitCode, 0);
  // bestSteps[299] addresses the home-made stage. reserved2=-7 shows signed values are accepted.
  ProgramResult set = Tool({"record", "set", dir.path(), "progress=5", "bestTime[3]=4567", "bestSteps[299]=12",
                            "language=11", "hdr=1", "reserved2=-7"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  ProgramResult dump = Tool({"record", "dump", dir.path()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  Json j = Json::parse(dump.out);
  EXPECT_EQ(j["progress"], 5);
  // There are 111 slots: stages 1 to 110 at indices 0 to 109, and stage 299 at index 110. So
  // bestTime[3] is read at [2].
  EXPECT_EQ(j["bestTime"].size(), 111u);
  EXPECT_EQ(j["bestTime"][2], 4567);
  EXPECT_EQ(j["bestSteps"][110], 12);  // the home-made stage
  EXPECT_EQ(j["language"], 11);
  // screenWidth was never set, so this is the value a new record gets.
  EXPECT_EQ(j["screenWidth"], 1600);
  EXPECT_EQ(j["reserved2"], -7);
  // reserved is dumped as hex, two digits per byte: 4088 digits for 2044 bytes.
  EXPECT_EQ(j["reserved"].get<std::string>().size(), 4088u);
  // Each bad assignment fails alone: an unknown field, a value past 65535, stage indices 0 and
  // 300, a non-number and non-hex text.
  for (const char* bad : {"nofield=1", "language=70000", "bestTime[0]=1", "bestTime[300]=1", "progress=x", "reserved=zz"})
    EXPECT_NE(Tool({"record", "set", dir.path(), bad}).exitCode, 0) << bad;
}

// "record set" on a record that cannot be read keeps its bytes aside and says where.
TEST(Tool, RecordSetKeepsADamagedRecordAside) {
  TempExeFolder dir;
  const std::vector<uint8_t> damaged = Pattern(5000, 6);
  WriteBytes(dir.path() + "savedata.Marv3data", damaged);
  ProgramResult set = Tool({"record", "set", dir.path(), "progress=3"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  std::vector<std::string> kept;
  // The kept copy's suffix is not fixed by the test, so it is found by prefix. Exactly one must
  // exist, and stderr must name it.
  for (const std::string& n : FolderEntries(dir.path()))
    if (n.rfind("savedata.Marv3data.damaged-", 0) == 0) kept.push_back(n);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadBytes(dir.path() + kept[0]), damaged);
  EXPECT_NE(set.err.find(kept[0]), std::string::npos) << set.err;
  // A fresh record was written in place of the damaged one.
  EXPECT_EQ(Json::parse(Tool({"record", "dump", dir.path()}).out)["progress"], 3);
}

// A dump reads the record as the game would and changes no file of the folder.
TEST(Tool, RecordDumpChangesNothing) {
  std::vector<uint8_t> plain = Pattern(5692, 4);
  // Runs once with only the plain savedata, and once with a packed savedata.Marv3data beside it,
  // each in a fresh folder.
  for (bool packed : {false, true}) {
    TempExeFolder dir;
    if (packed) {
      ASSERT_EQ(Tool({"record", "set", dir.path(), "progress=7"}).exitCode, 0);
    }
    WriteBytes(dir.path() + "savedata", plain);
    const auto entries = FolderEntries(dir.path());
    const auto packedBytes = ReadBytes(dir.path() + "savedata.Marv3data");
    ProgramResult dump = Tool({"record", "dump", dir.path()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // With both files present, the packed record wins (7). Alone, the plain file's first four
    // bytes give progress little-endian: bytes 01 02 00 00 give 513.
    EXPECT_EQ(Json::parse(dump.out)["progress"], packed ? 7 : static_cast<int>(plain[0] | plain[1] << 8 | plain[2] << 16 | plain[3] << 24));
    // The listing and both files' bytes are compared with their state before: dump must not
    // convert, rename or rewrite anything.
    EXPECT_EQ(FolderEntries(dir.path()), entries) << packed;
    EXPECT_EQ(ReadBytes(dir.path() + "savedata"), plain) << packed;
    EXPECT_EQ(ReadBytes(dir.path() + "savedata.Marv3data"), packedBytes) << packed;
  }
}

// A folder the user cannot enter is refused with its path and the reason: the record is never
// written into (nor read from) the current folder instead. Root enters any folder, so the tool
// runs as "nobody" when the test runs as root.
TEST(Tool, RecordInAFolderThatCannotBeEnteredFailsWithTheReason) {
  TempExeFolder dir;
  const std::string here = dir.path() + "here/", locked = dir.path() + "locked";
  // mkdtemp makes the folder 0700. 0755 lets "nobody" reach the folders inside when the tool runs
  // as that user.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(here.c_str(), 0777), 0);
  // chmod follows mkdir because mkdir's mode is reduced by the umask.
  ASSERT_EQ(chmod(here.c_str(), 0777), 0);
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0666), 0);  // may be listed, not entered
  std::vector<std::string> asUser;
  if (geteuid() == 0) asUser = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"record", "set", locked, "progress=5"}, {"record", "dump", locked},
        {"sound", "track", locked, "BGM0000.Marv3", "1", here + "t.wav"}}) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    std::vector<std::string> args = asUser;
    // env -C starts the tool with here/ as its current folder, so a write that fell back to the
    // current folder would appear there.
    for (const std::string& a : {std::string("/usr/bin/env"), std::string("-C"), here, BuiltBinFolder() + "marv3tool"})
      args.push_back(a);
    args.insert(args.end(), command.begin(), command.end());
    const ProgramResult r = RunProgram(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("cannot enter the folder " + locked + ": Permission denied"), std::string::npos) << r.err;
    // here/ stays empty: no file was written to the current folder in place of the locked one.
    EXPECT_EQ(FolderEntries(here), std::vector<std::string>{});
  }
  // The search bit is restored so the scratch folder can be removed when the test does not run as
  // root.
  chmod(locked.c_str(), 0755);
}

// "record set" writes where the record's link leads, and a record it may not write is refused in
// one line of its own: the path as given and the reason. A read-only folder is tried as "nobody"
// (root writes anywhere).
TEST(Tool, RecordSetWritesThroughALinkAndSaysWhyItCannotWrite) {
  TempExeFolder dir;
  const std::string game = dir.path() + "game", store = dir.path() + "store";
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  for (const std::string& d : {game, store}) ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
  // The record is created in store/. game/ gets only a relative link to it.
  ASSERT_EQ(Tool({"record", "set", store, "progress=5"}).exitCode, 0);
  const std::string link = game + "/savedata.Marv3data", target = store + "/savedata.Marv3data";
  // The link's target is resolved from game/, so ../store reaches the sibling folder.
  ASSERT_EQ(symlink("../store/savedata.Marv3data", link.c_str()), 0);
  const ProgramResult set = Tool({"record", "set", game, "progress=9"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.err, "");
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  // lstat shows the link itself survived the write and was not replaced by a regular file.
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Json::parse(Tool({"record", "dump", store}).out)["progress"], 9);

  std::vector<std::string> asNobody;
  if (geteuid() == 0) asNobody = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  const struct {
    const char* what;
    std::function<void()> lock, unlock;
    bool nobody;
    std::string said;
  } cases[] = {
      {"a read-only record through a link", [&] { chmod(target.c_str(), 0444); }, [&] { chmod(target.c_str(), 0644); },
       false, "marv3tool: record set: cannot write " + link + ": it is read-only\n"},
      {"a folder and record the user may not write", [&] { chmod(store.c_str(), 0555); },
       [&] { chmod(store.c_str(), 0755); }, true, "marv3tool: record set: cannot write " + target + ": Permission denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // These are the record's bytes before the attempt; a refused write must leave them unchanged.
    const std::vector<uint8_t> before = ReadBytes(target);
    c.lock();
    // Only the second case runs as nobody, and only under root. The first goes through the link in
    // game/ as the current user, while the second names store/ directly.
    std::vector<std::string> args = c.nobody ? asNobody : std::vector<std::string>{};
    for (const std::string& a :
         {BuiltBinFolder() + "marv3tool", std::string("record"), std::string("set"), c.nobody ? store : game,
          std::string("progress=11")})
      args.push_back(a);
    const ProgramResult r = RunProgram(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
    // Permissions are restored right after the run and before any expectation, so later cases and
    // the folder's removal are unaffected.
    c.unlock();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(ReadBytes(target), before);
    // A refused write leaves no other file beside the record.
    EXPECT_EQ(FolderEntries(store), std::vector<std::string>{"savedata.Marv3data"});
  }
}

// generate says which limit ended its searches and that it found nothing; with its own limits
// it finds stages in an open room.
TEST(Tool, GenerateNamesTheLimitThatEndedItsSearches) {
  TempExeFolder dir;
  // An open room: four rows of five floor cells inside a ring of walls, with no start cell.
  std::string room = "world 0\nstart none\nfloor\n|\n|\n|\n|\n|\n";
  for (int r = 0; r < 4; ++r) room += "|  -----\n";
  room += "wall\n|\n|\n|\n|\n| #######\n";
  for (int r = 0; r < 4; ++r) room += "| #.....#\n";
  room += "| #######\n";
  WriteBytes(dir.path() + "room.txt", std::vector<uint8_t>(room.begin(), room.end()));
  // Two baggage and two tries. Without --max-work, the tool's own limit finds stages here.
  const std::vector<std::string> base = {"generate", dir.path() + "room.txt", dir.path() + "g", "--bags", "2",
                                         "--tries", "2"};
  const ProgramResult found = Tool(base);
  ASSERT_EQ(found.exitCode, 0) << found.err;
  EXPECT_FALSE(Json::parse(found.out).empty());
  EXPECT_TRUE(Exists(dir.path() + "g-1.txt"));

  std::vector<std::string> tight = base;
  // A limit of one cell of work makes every try give up.
  tight.insert(tight.end(), {"--max-work", "1"});
  const ProgramResult none = Tool(tight);
  EXPECT_EQ(none.exitCode, 3);
  // No candidate gives exit 3 and an empty JSON array, while stderr names the limit and the option
  // that raises it.
  EXPECT_EQ(Json::parse(none.out), Json::array());
  EXPECT_NE(none.err.find("generate: 2 of 2 tries gave up: the limit of 1 cells of work was reached (--max-work "
                          "raises it)\n"),
            std::string::npos)
      << none.err;
  EXPECT_NE(none.err.find("generate: no candidate"), std::string::npos) << none.err;
}

TEST(Tool, StageFromTextAndDump) {
  TempExeFolder dir;
  // WriteBytes truncates, so this empty file is replaced by the text written next.
  WriteBytes(dir.path() + "s.txt", {});
  const std::string text = "world 2\nstart 1 1\nfloor\n|\n|.-G\nbaggage\n|\n|..B\n";
  WriteBytes(dir.path() + "s.txt", std::vector<uint8_t>(text.begin(), text.end()));
  ASSERT_EQ(Tool({"stage", "from-text", dir.path() + "s.txt", dir.path() + "s.map"}).exitCode, 0);
  // A converted stage is always the full 25,203-byte stage file.
  EXPECT_EQ(ReadBytes(dir.path() + "s.map").size(), 25203u);
  ProgramResult dump = Tool({"stage", "dump", dir.path() + "s.map"});
  ASSERT_EQ(dump.exitCode, 0);
  Json j = Json::parse(dump.out);
  EXPECT_EQ(j["status"], "complete");
  EXPECT_EQ(j["world"], 2);
  EXPECT_EQ(j["start"]["row"], 1);
  EXPECT_EQ(j["layers"]["floor"], Json::parse("[[1,1,1],[1,2,2]]"));
  EXPECT_EQ(j["layers"]["baggage"], Json::parse("[[1,2,1]]"));

  const std::string bad = "world 2\nstart 1 2\nfloor\n|.?\n";
  WriteBytes(dir.path() + "bad.txt", std::vector<uint8_t>(bad.begin(), bad.end()));
  ProgramResult r = Tool({"stage", "from-text", dir.path() + "bad.txt", dir.path() + "bad.map"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("line 4"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(dir.path() + "bad.map"));
  WriteBytes(dir.path() + "short.map", std::vector<uint8_t>(100, 0));
  // A 100-byte file still dumps, with status "short file", while a missing file fails outright.
  EXPECT_EQ(Json::parse(Tool({"stage", "dump", dir.path() + "short.map"}).out)["status"], "short file");
  EXPECT_NE(Tool({"stage", "dump", dir.path() + "none.map"}).exitCode, 0);
  // A stage the game refuses to play is written all the same, with a warning.
  const std::string onBaggage = "world 2\nstart 1 2\nbaggage\n|\n|..B\n";
  WriteBytes(dir.path() + "bag.txt", std::vector<uint8_t>(onBaggage.begin(), onBaggage.end()));
  const ProgramResult fromText = Tool({"stage", "from-text", dir.path() + "bag.txt", dir.path() + "bag.map"});
  ASSERT_EQ(fromText.exitCode, 0);
  EXPECT_NE(fromText.err.find("warning: " + dir.path() + "bag.map has baggage on its start cell."), std::string::npos)
      << fromText.err;
  EXPECT_EQ(Json::parse(Tool({"stage", "dump", dir.path() + "bag.map"}).out)["status"], "start cell holds baggage");
  // A command without its sub-word, or an unknown command, is a usage error with exit 2.
  EXPECT_EQ(Tool({"stage"}).exitCode, 2);
  const ProgramResult unknown = Tool({"frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("unknown command frobnicate"), std::string::npos) << unknown.err;
}

// "stage dump" shows what any file holds, and fails with the reason when the game would not play
// it as it is: only a file of exactly 25,203 bytes is complete.
TEST(Tool, StageDumpFailsForAFileTheGameWouldNotPlay) {
  TempExeFolder dir;
  const std::string text = "world 2\nstart 1 1\nfloor\n|\n|.-G\n";
  WriteBytes(dir.path() + "s.txt", std::vector<uint8_t>(text.begin(), text.end()));
  ASSERT_EQ(Tool({"stage", "from-text", dir.path() + "s.txt", dir.path() + "s.map"}).exitCode, 0);
  std::vector<uint8_t> longer = ReadBytes(dir.path() + "s.map");
  longer.push_back(0);
  std::vector<uint8_t> noise = Pattern(25203, 9);
  // Index 25202 is the last byte, the world. 100 lies outside 0 to 7, so this file fails on its
  // world alone.
  noise[25202] = 100;  // the world byte
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* status;
    const char* says;  // "" for a complete file
  } cases[] = {
      {"s.map", ReadBytes(dir.path() + "s.map"), "complete", ""},
      {"empty.map", {}, "short file", "empty.map is shorter than a stage file (25203 bytes)."},
      {"noise.map", noise, "world outside 0..7", "noise.map names a world outside 0 to 7."},
      {"long.map", longer, "long file", "long.map is longer than a stage file (25203 bytes)"},
  };
  for (const auto& c : cases) {
    WriteBytes(dir.path() + c.name, c.bytes);
    const ProgramResult r = Tool({"stage", "dump", dir.path() + c.name});
    // Only the complete file exits 0. Every other case exits 1 but still prints JSON with its
    // status.
    EXPECT_EQ(r.exitCode, *c.says == '\0' ? 0 : 1) << c.name;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Json::parse(r.out, nullptr, false).value("status", ""), c.status) << c.name;
  }
}

// Every command prints its own usage on --help or -h, wherever it stands, and does nothing else.
TEST(Tool, EveryCommandPrintsItsUsageOnHelp) {
  TempExeFolder dir;
  // The full usage is kept so that each command's lines can be found in it.
  const ProgramResult all = Tool({"--help"});
  ASSERT_EQ(all.exitCode, 0);
  const std::string png = dir.path() + "x.png";
  for (const char* command : {"archive", "record", "stage", "sound", "replay", "shot", "capture", "bench", "solve",
                              "generate", "summary"}) {
    const std::vector<std::vector<std::string>> calls = {
        {command, "--help"}, {command, "-h"}, {command, png, "--help"}, {command, "1", png, "--frames", "1", "-h"}};
    for (const std::vector<std::string>& call : calls) {
      const ProgramResult r = Tool(call);
      EXPECT_EQ(r.exitCode, 0) << command << " " << r.err;
      EXPECT_EQ(r.err, "") << command;
      const std::string head = std::string("usage: marv3tool ") + command + " ...\n";
      ASSERT_EQ(r.out.rfind(head, 0), 0u) << r.out;
      const std::string lines = r.out.substr(head.size());
      // After the head line, the command's own lines begin with two spaces and its name.
      EXPECT_EQ(lines.rfind(std::string("  ") + command + " ", 0), 0u) << r.out;
      EXPECT_NE(all.out.find(lines), std::string::npos) << command;  // the same lines as the whole usage
    }
  }
  EXPECT_NE(Tool({"bench", "--help"}).out.find("[--seed N]"), std::string::npos);
  // png and a file named --help in the current folder would exist only if some call had treated
  // them as output paths.
  EXPECT_FALSE(Exists(png));
  EXPECT_FALSE(Exists(CurrentFolder() + "--help"));
}

// What went wrong is said on stderr, with a non-zero exit: 2 for a command given against its
// usage, 1 for one that failed.
TEST(Tool, FailuresSayWhatIsWrong) {
  TempExeFolder dir;
  const std::string d = dir.path();
  // An archive of three entries, its index cut inside the last record, and an empty index.
  const std::string src = d + "src/";
  mkdir(src.c_str(), 0755);
  for (const char* name : {"a.map", "b.png", "c.wav"}) WriteBytes(src + name, Pattern(300, 5));
  ASSERT_EQ(Tool({"archive", "pack", src, d + "cut"}).exitCode, 0);
  std::vector<uint8_t> index = ReadBytes(d + "cut.afl");
  // Cutting 5 bytes ends the index inside its third record, leaving two whole records.
  index.resize(index.size() - 5);
  WriteBytes(d + "cut.afl", index);
  WriteBytes(d + "empty.afl", {});
  WriteBytes(d + "empty.afd", {});
  // An archive whose data file ends inside its last entry, an index of 1000 MiB, an empty folder.
  ASSERT_EQ(Tool({"archive", "pack", src, d + "short"}).exitCode, 0);
  std::vector<uint8_t> shortData = ReadBytes(d + "short.afd");
  // Cutting 7 bytes ends the data file inside its last entry, c.wav.
  shortData.resize(shortData.size() - 7);
  WriteBytes(d + "short.afd", shortData);
  WriteBytes(d + "loose.map.Marv3data", ZstdFrame(Pattern(300, 7)));  // beside the archive, not in it
  // 1000 << 20 is 1,048,576,000 bytes, the size the error must name.
  MakeSparseFile(d + "huge.afl", uint64_t{1000} << 20);
  WriteBytes(d + "huge.afd", {});
  mkdir((d + "none/").c_str(), 0755);
  // A record folder whose packed record is damaged.
  const std::string damaged = d + "damaged/";
  mkdir(damaged.c_str(), 0755);
  WriteBytes(damaged + "savedata.Marv3data", Pattern(5000, 6));
  // A text stage holding only its world line and a start line at (0, 0), used by the solve, replay
  // and generate cases below.
  WriteBytes(d + "s.txt", {'w', 'o', 'r', 'l', 'd', ' ', '0', '\n', 's', 't', 'a', 'r', 't', ' ', '0', ' ', '0', '\n'});
  // A stage whose start cell holds baggage, in both forms: the game does not play it.
  const std::string onBaggage = "world 0\nstart 1 1\nbaggage\n|\n|.B\n";
  WriteBytes(d + "bag.txt", std::vector<uint8_t>(onBaggage.begin(), onBaggage.end()));
  ASSERT_EQ(Tool({"stage", "from-text", d + "bag.txt", d + "bag.map"}).exitCode, 0);
  // Inputs that are FIFOs (never waited on), and an empty text form.
  ASSERT_EQ(mkfifo((d + "fifo.txt").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((d + "fifo.map").c_str(), 0644), 0);
  WriteBytes(d + "empty.txt", {});
  // missing holds the C library's own text for ENOENT, so the expectations match its wording.
  const std::string missing = std::strerror(ENOENT), fifo = "it is a FIFO, not a regular file";

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string says;
  } cases[] = {
      {{"summary", d + "nothing"}, 1, "no folder " + d + "nothing"},
      {{"summary", d}, 1, "holds no stage001.txt"},
      {{"sound", "track", d, "BGM0099.Marv3", "1", d + "t.wav"}, 1,
       "sound track: " + d + "bgm/BGM0099.Marv3 cannot be opened as music: " + missing + "\n"},
      {{"replay", d + "none.map", "R"}, 1, "marv3tool: replay: cannot open " + d + "none.map: " + missing + "\n"},
      {{"replay", d + "fifo.map", "R"}, 1, "marv3tool: replay: cannot open " + d + "fifo.map: " + fifo + "\n"},
      {{"solve", d + "1"}, 1, "marv3tool: solve: cannot open " + d + "1: " + missing + "\n"},
      {{"solve", d + "fifo.txt"}, 1, "marv3tool: solve: cannot read " + d + "fifo.txt: " + fifo + "\n"},
      {{"capture", d + "none.map", d + "x.png"}, 1, "marv3tool: capture: cannot open " + d + "none.map: " + missing + "\n"},
      {{"stage", "dump", d + "fifo.map"}, 1, "marv3tool: stage dump: cannot open " + d + "fifo.map: " + fifo + "\n"},
      {{"stage", "from-text", d + "empty.txt", d + "x.out"}, 1,
       "marv3tool: stage from-text: " + d + "empty.txt: the text is empty: a stage needs a world line and a start line\n"},
      {{"capture", "1", d + "x.png", "--from", "87"}, 2, "--from 87 is past the last frame, 86 (--frames sets it)"},
      {{"archive", "list", d + "cut"}, 1, "cut.afl is damaged or cut: 2 whole records"},
      {{"archive", "list", d + "empty"}, 1, "empty.afl is empty"},
      {{"archive", "list"}, 2, "missing arguments: it takes list STEM"},
      {{"archive", "list", d + "huge"}, 1, "huge.afl is too large for an index: it has 1048576000 bytes"},
      {{"archive", "extract", d + "huge", "a.map", d + "x.out"}, 1, "huge.afl is too large for an index"},
      {{"archive", "extract", d + "absent", "a.map", d + "x.out"}, 1, "archive extract: " + d + "absent.afl is missing"},
      {{"archive", "extract", d + "short", "c.wav", d + "x.out"}, 1,
       "the entry c.wav in " + d + "short.afd is damaged: it is cut short"},
      {{"archive", "extract", d + "short", "z.map", d + "x.out"}, 1, "no entry z.map in " + d + "short.afl"},
      {{"archive", "extract", d + "short", "a.map.Marv3data", d + "x.out"}, 1,
       "no entry a.map.Marv3data in " + d + "short.afl (entries are named without .Marv3data, as `archive list` "
       "prints them: a.map)"},
      {{"archive", "extract", d + "short", "loose.map", d + "x.out"}, 1,
       "no entry loose.map in " + d + "short.afl; the packed file " + d +
           "loose.map.Marv3data beside it is not part of the archive (the game reads it in place of a missing entry)"},
      {{"archive", "pack", d + "none/", d + "none"}, 1, "archive pack: " + d + "none/ holds no files: nothing to pack"},
      {{"solve", d + "s.txt", "--script"}, 2, "option --script needs a value: a file"},
      {{"solve", d + "s.txt", "--script", "--weight", "2"}, 2, "option --script needs a value"},
      {{"bench", "1", "--frames", "0"}, 2, "bad --frames \"0\": a whole number from 1 to 100000"},
      {{"record", "set", d, "reserved=00"}, 2, "takes 4088 hex digits (2044 bytes), not 2"},
      {{"record", "set", d, "bogus=3"}, 2, "no field bogus; the fields are progress, "},
      {{"record", "set", d, "bestTime[0]=1"}, 2, "bestTime[N] takes N from 1 to 110 or 299"},
      {{"record", "set", d, "language=70000"}, 2, "language takes a whole number from 0 to 65535"},
      {{"record", "set", d, "progress"}, 2, "FIELD=VALUE expected"},
      {{"record", "dump", damaged}, 1, "savedata.Marv3data cannot be read (damaged or not a record); it is left"},
      {{"capture", "0", d + "x.png"}, 2, "bad stage 0 (1 to 110, 299 or a stage file)"},
      {{"bench", "299x"}, 1, "bench: cannot open " + CurrentFolder() + "299x: " + missing},
      {{"solve", d + "absent.map"}, 1, "marv3tool: solve: cannot open " + d + "absent.map: No such file or directory\n"},
      {{"solve", d + "none"}, 1, "marv3tool: solve: cannot open " + d + "none: Is a directory\n"},
      {{"generate", d + "absent.map", d + "g"}, 1,
       "marv3tool: generate: cannot open " + d + "absent.map: No such file or directory\n"},
      {{"bench", "111"}, 2, "bad stage 111 (1 to 110, 299 or a stage file)"},
      {{"replay", d + "s.txt", "R t2 Q"}, 2, "script token 3 \"Q\""},
      {{"replay", d + "s.txt", "t999999999"}, 2, "the script runs more than 1000000 ticks"},
      {{"replay", d + "s.txt", "t600000 R t400001"}, 2, "the script runs more than 1000000 ticks"},
      {{"capture", d + "bag.txt", d + "x.png"}, 1, "bag.txt has baggage on its start cell."},
      {{"capture", d + "bag.map", d + "x.png"}, 1, "bag.map has baggage on its start cell."},
      {{"solve", d + "bag.map"}, 1, "bag.map has baggage on its start cell."},
      {{"shot", d + "x.png", "--language", "12"}, 2, "bad --language \"12\": a whole number from 0 to 11"},
      {{"generate", d + "s.txt", d + "g", "--threads", "0"}, 2, "bad --threads \"0\": a whole number from 1 to 8"},
      {{"generate", d + "s.txt", d + "g", "--bags", "0"}, 2, "bad --bags \"0\""},
      {{"replay", d + "s.txt", "R", "--verbose"}, 2, "unknown option --verbose"},
      {{"stage", "undo", d}, 2, "unknown word undo (dump or from-text)"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Tool(c.args);
    std::string call;
    for (const std::string& a : c.args) call += a + " ";
    EXPECT_EQ(r.exitCode, c.exitCode) << call << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << call << r.err;
    // A usage error (exit 2) also prints the usage of the command that was misused.
    if (c.exitCode == 2) {
      EXPECT_NE(r.err.find("usage: marv3tool " + c.args[0]), std::string::npos) << r.err;
    }
  }
  // The cut index still lists what it holds; nothing was written where a command failed.
  EXPECT_EQ(Tool({"archive", "list", d + "cut"}).out.find("a.map "), 0u);
  EXPECT_FALSE(Exists(d + "t.wav"));
  EXPECT_FALSE(Exists(d + "x.png"));
  EXPECT_FALSE(Exists(d + "x.out"));
  EXPECT_FALSE(Exists(d + "none.afl") || Exists(d + "none.afd"));
  // The failed extract left the short data file exactly as it was.
  EXPECT_EQ(ReadBytes(d + "short.afd"), shortData);
  EXPECT_EQ(ReadBytes(damaged + "savedata.Marv3data"), Pattern(5000, 6));
  // dump leaves the damaged record in place and does not keep it aside.
  EXPECT_EQ(Tool({"record", "dump", damaged}).err.find("kept aside before"), std::string::npos);
  // This is d itself, where every record set case above failed.
  EXPECT_FALSE(Exists(d + "savedata.Marv3data"));  // record set refused before writing
}

// The home-made stage (299) is the plain file data/stagexxx.map beside the tool: without it,
// capture names that file; with it, a capture that succeeds says nothing on stderr.
TEST(Tool, CaptureOfTheHomeMadeStageNamesItsFile) {
  TempExeFolder dir;
  // The tool is copied into the scratch folder so its executable's folder, and with it data/, is
  // the scratch folder.
  const std::string tool = dir.path() + "marv3tool", png = dir.path() + "out.png";
  std::filesystem::copy_file(BuiltBinFolder() + "marv3tool", tool);
  // The built archive is linked in, so stagexxx.map is the only file capture can miss.
  ASSERT_TRUE(LinkBuiltArchive(dir.data()));
  // A small picture and two frames keep the capture short.
  const std::vector<std::string> capture = {"capture", "299", png, "--size", "64x36", "--frames", "2"};
  const ProgramResult missing = RunProgram(tool, capture);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "marv3tool: capture: the home-made stage file " + dir.data() +
                             "stagexxx.map is missing (the stage editor saves it there)\n");
  EXPECT_FALSE(Exists(png));

  const std::string text = "world 0\nstart 1 1\nfloor\n|\n|.--G\nbaggage\n|\n|..B\n";
  WriteBytes(dir.path() + "home.txt", std::vector<uint8_t>(text.begin(), text.end()));
  // The copied tool writes the stage into its own data folder, where capture 299 then finds it.
  ASSERT_EQ(RunProgram(tool, {"stage", "from-text", dir.path() + "home.txt", dir.data() + "stagexxx.map"}).exitCode, 0);
  const ProgramResult played = RunProgram(tool, capture);
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.err, "");
  EXPECT_TRUE(Exists(png));
}

// SIGTERM stops a long capture or bench (SDL's own handler would only queue a quit event that
// they never read): the tool ends with 128 + 15 and writes no picture. The signal goes once the
// tool says it has drawn its first frame, so each command is surely still running, on a machine
// of any speed; SIGKILL much later guards against a tool that does not end.
TEST(Tool, SigtermStopsTheDrawingCommands) {
  TempExeFolder dir;
  const std::string png = dir.path() + "out.png";
  // Frame counts far past what is drawn before the signal arrives. --progress makes the tool print
  // the "frame 1 drawn" line the signal waits for.
  const std::vector<std::vector<std::string>> commands = {
      {"capture", "1", png, "--size", "64x36", "--effects", "off", "--frames", "1000000", "--progress"},
      {"bench", "1", "--backend", "recording", "--frames", "100000", "--warmup", "0", "--progress"},
      {"bench", "--startup", "--backend", "recording", "--frames", "100000", "--warmup", "0", "--progress"},
  };
  for (const std::vector<std::string>& command : commands) {
    bool sent = false;
    // The guard is 300 seconds times the build's time scale. Reaching it kills the tool, so sent
    // stays false and exitCode stays -1, and both expectations fail instead of the test hanging.
    const ProgramResult r = RunProgramSignalledOnLine(BuiltBinFolder() + "marv3tool", command,
                                                      "marv3tool: frame 1 drawn\n", SIGTERM, 300 * kTestTimeScale, &sent);
    EXPECT_TRUE(sent) << command[0] << " " << command[1] << ": " << r.err;
    // 143 must come from the tool's own exit; a process ended directly by SIGTERM would leave
    // exitCode at -1.
    EXPECT_EQ(r.exitCode, 128 + SIGTERM) << command[0] << " " << command[1] << ": " << r.err;
  }
  // Checked once after all three commands: the interrupted capture left no picture.
  EXPECT_FALSE(Exists(png));
}

TEST(Tool, TheBuiltArchiveHoldsTheStages) {
  // Reads the archive made by the build, not one in a scratch folder.
  ProgramResult list = Tool({"archive", "list", BuiltBinFolder() + "data/gamedat"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("stage001.map "), std::string::npos) << list.out;
}

}  // namespace
