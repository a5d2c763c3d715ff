// The developer tool and the content build, run as programs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "archive/libarc.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using Json = nlohmann::json;

ProgramResult Tool(const std::vector<std::string>& args) { return RunProgram(BuiltBinFolder() + "marv3tool", args); }

TEST(Tool, ArchivePackListExtractAndTheZstdCommand) {
  TempExeFolder dir;
  const std::string src = dir.path() + "src/";
  mkdir(src.c_str(), 0755);
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"a.map", Pattern(25203, 1)}, {"b.png", Pattern(70000, 2)}, {"c.wav", Pattern(5, 3)}};
  for (const auto& [name, bytes] : files) WriteBytes(src + name, bytes);

  const std::string stem = dir.data() + "gamedat";
  ASSERT_EQ(Tool({"archive", "pack", src, stem}).exitCode, 0);
  ProgramResult list = Tool({"archive", "list", stem});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  std::istringstream lines(list.out);
  const auto data = ReadBytes(stem + ".afd");
  for (const auto& [name, bytes] : files) {
    std::string entry;
    uint32_t start, end;
    ASSERT_TRUE(lines >> entry >> start >> end);
    EXPECT_EQ(entry, name + ".Marv3data");
    // The entry's bytes are a frame the zstd command decompresses.
    const std::string frame = dir.path() + "frame.zst", plain = dir.path() + "frame";
    WriteBytes(frame, std::vector<uint8_t>(data.begin() + start, data.begin() + end));
    ASSERT_EQ(RunProgram("/usr/bin/zstd", {"-q", "-f", "-d", frame, "-o", plain}).exitCode, 0);
    EXPECT_EQ(ReadBytes(plain), bytes) << name;

    ASSERT_EQ(Tool({"archive", "extract", stem, name, dir.path() + "out"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir.path() + "out"), bytes) << name;
  }
  EXPECT_NE(Tool({"archive", "extract", stem, "missing.bin", dir.path() + "out"}).exitCode, 0);
  EXPECT_NE(Tool({"archive", "extract", stem, "../x", dir.path() + "out"}).exitCode, 0);
  EXPECT_NE(Tool({"archive", "pack", dir.path() + "nothing", stem}).exitCode, 0);
}

TEST(Tool, RecordSetAndDump) {
  TempExeFolder dir;
  EXPECT_NE(Tool({"record", "dump", dir.path()}).exitCode, 0);
  ProgramResult set = Tool({"record", "set", dir.path(), "progress=5", "bestTime[3]=4567", "bestSteps[299]=12",
                            "language=11", "hdr=1", "reserved2=-7"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  ProgramResult dump = Tool({"record", "dump", dir.path()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  Json j = Json::parse(dump.out);
  EXPECT_EQ(j["progress"], 5);
  EXPECT_EQ(j["bestTime"].size(), 111u);
  EXPECT_EQ(j["bestTime"][2], 4567);
  EXPECT_EQ(j["bestSteps"][110], 12);  // the home-made stage
  EXPECT_EQ(j["language"], 11);
  EXPECT_EQ(j["screenWidth"], 1600);
  EXPECT_EQ(j["reserved2"], -7);
  EXPECT_EQ(j["reserved"].get<std::string>().size(), 4088u);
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
  for (const std::string& n : FolderEntries(dir.path()))
    if (n.rfind("savedata.Marv3data.damaged-", 0) == 0) kept.push_back(n);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadBytes(dir.path() + kept[0]), damaged);
  EXPECT_NE(set.err.find(kept[0]), std::string::npos) << set.err;
  EXPECT_EQ(Json::parse(Tool({"record", "dump", dir.path()}).out)["progress"], 3);
}

// A dump reads the record as the game would and changes no file of the folder.
TEST(Tool, RecordDumpChangesNothing) {
  std::vector<uint8_t> plain = Pattern(5692, 4);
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
    EXPECT_EQ(Json::parse(dump.out)["progress"], packed ? 7 : static_cast<int>(plain[0] | plain[1] << 8 | plain[2] << 16 | plain[3] << 24));
    EXPECT_EQ(FolderEntries(dir.path()), entries) << packed;
    EXPECT_EQ(ReadBytes(dir.path() + "savedata"), plain) << packed;
    EXPECT_EQ(ReadBytes(dir.path() + "savedata.Marv3data"), packedBytes) << packed;
  }
}

TEST(Tool, StageFromTextAndDump) {
  TempExeFolder dir;
  WriteBytes(dir.path() + "s.txt", {});
  const std::string text = "world 2\nstart 1 2\nfloor\n|\n|.-G\nbaggage\n|\n|..B\n";
  WriteBytes(dir.path() + "s.txt", std::vector<uint8_t>(text.begin(), text.end()));
  ASSERT_EQ(Tool({"stage", "from-text", dir.path() + "s.txt", dir.path() + "s.map"}).exitCode, 0);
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
  EXPECT_EQ(Json::parse(Tool({"stage", "dump", dir.path() + "short.map"}).out)["status"], "short file");
  EXPECT_NE(Tool({"stage", "dump", dir.path() + "none.map"}).exitCode, 0);
  EXPECT_NE(Tool({"stage"}).exitCode, 0);
  EXPECT_NE(Tool({"frobnicate"}).exitCode, 0);
}

TEST(Tool, TheBuiltArchiveHoldsTheStages) {
  ProgramResult list = Tool({"archive", "list", BuiltBinFolder() + "data/gamedat"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("stage001.map.Marv3data "), std::string::npos) << list.out;
}

}  // namespace
