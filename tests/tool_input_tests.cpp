// What the developer tool says about odd input: what it echoes, the bounds it names, the sizes it
// reports and the entries it refuses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using Json = nlohmann::json;

ProgramResult Tool(const std::vector<std::string>& args) { return RunProgram(BuiltBinFolder() + "marv3tool", args); }

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Bytes that would act on a terminal (escape sequences, a bell), or are not text, are shown
// escaped; a long line is cut.
TEST(ToolInput, BadStageTextIsQuotedSafely) {
  TempExeFolder dir;
  const std::string d = dir.path();
  const struct {
    std::string line;
    std::string says;
  } cases[] = {
      {"\x1b]0;owned\x07 \xe3\x81\x82", "line 3: unknown line \"\\x1B]0;owned\\x07 \\xE3\\x81\\x82\""},
      {"floor\n|-\x1b[2J", "line 4: '\\x1B' is not a floor cell"},
      {"floor\n|-\xff", "line 4: '\\xFF' is not a floor cell"},
      {std::string(5000, 'a'), "line 3: unknown line \"" + std::string(60, 'a') + "...\""},
  };
  for (const auto& c : cases) {
    WriteText(d + "bad.txt", "world 0\nstart 0 0\n" + c.line + "\n");
    const ProgramResult r = Tool({"stage", "from-text", d + "bad.txt", d + "bad.map"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    for (char ch : r.err)
      EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << "raw byte " << int(static_cast<uint8_t>(ch)) << " in "
                                                           << r.err;
    EXPECT_LT(r.err.size(), 300u);
    EXPECT_FALSE(Exists(d + "bad.map"));
  }
}

// A script's ticks are bounded by the 1,000,000 ticks a script may run in all, and a token that
// asks for more says that bound.
TEST(ToolInput, ScriptTokensNameTheTickBound) {
  TempExeFolder dir;
  WriteText(dir.path() + "s.txt", "world 0\nstart 1 1\nfloor\n|\n|.--\n");
  const struct {
    const char* script;
    const char* says;
  } cases[] = {
      {"R t99999999999", "script token 2 \"t99999999999\": the script runs more than 1000000 ticks"},
      {"t1000001", "script token 1 \"t1000001\": the script runs more than 1000000 ticks"},
      {"t600000 R t400001", "script token 3 \"t400001\": the script runs more than 1000000 ticks"},
      {"R Q", "script token 2 \"Q\": expected R, L, U, D, z or tN (N ticks; at most 1000000 ticks in all)"},
      {"R \x1b[2J", "script token 2 \"\\x1B[2J\": expected"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Tool({"replay", dir.path() + "s.txt", c.script});
    EXPECT_EQ(r.exitCode, 2) << c.script;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("1000000000"), std::string::npos) << r.err;
  }
  const ProgramResult whole = Tool({"replay", dir.path() + "s.txt", "t600000 R t0000000000400000"});
  EXPECT_EQ(whole.exitCode, 0) << whole.err;
}

// `stage dump` of a file longer than a stage says how long the file is.
TEST(ToolInput, StageDumpGivesTheFilesRealSize) {
  TempExeFolder dir;
  const std::string path = dir.path() + "double.map";
  std::vector<uint8_t> bytes(2 * 25203, 0);  // start cell (0, 0), world 0
  WriteBytes(path, bytes);
  const ProgramResult r = Tool({"stage", "dump", path});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("longer than a stage file"), std::string::npos) << r.err;
  EXPECT_EQ(Json::parse(r.out)["bytes"], 50406);
  bytes.resize(25203);
  WriteBytes(path, bytes);
  const ProgramResult whole = Tool({"stage", "dump", path});
  EXPECT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(Json::parse(whole.out)["bytes"], 25203);
}

// A text stage the game would not play is refused with the reason, not searched.
TEST(ToolInput, SolveNamesAStageWithoutAStartCell) {
  TempExeFolder dir;
  WriteText(dir.path() + "none.txt", "world 0\nstart none\nfloor\n|\n|.--G\nbaggage\n|\n|..B\n");
  const ProgramResult r = Tool({"solve", dir.path() + "none.txt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "marv3tool: solve: " + dir.path() + "none.txt has no start cell inside the grid.\n");
}

// A room whose fewest inputs (7) walk around the arrow baggage: waiting for it to turn takes
// fewer walks but more inputs (8).
const char* kArrowRoom =
    "world 6\nstart 5 6\nfloor\n|\n|\n|\n|   ---G\n|   ----\n|   ----\n"
    "wall\n|\n|\n|  ######\n|  #....#\n|  #....#\n|  #....#\n|  ######\n"
    "baggage\n|\n|\n|\n|\n|\n|     ^\n";

// solve's JSON agrees with itself (every input counts, a wait too), and what it did not solve is
// said on stderr with its exit code: 3 when no solution was found, 1 for a stage that is cleared
// before the first input (nothing to solve, no script written).
TEST(ToolInput, SolveSaysWhatItFound) {
  TempExeFolder dir;
  const std::string d = dir.path();
  WriteText(d + "arrow.txt", kArrowRoom);
  WriteText(d + "dead.txt",
            "world 0\nstart 5 5\nfloor\n|\n|\n|\n|\n|\n|   ----G\n|   -----\n"
            "wall\n|\n|\n|\n|\n|  #######\n|  #.....#\n|  #.....#\n|  #######\nbaggage\n|\n|\n|\n|\n|\n|   B\n");
  WriteText(d + "cleared.txt", "world 0\nstart 1 1\nfloor\n|\n|.-G\nbaggage\n|\n|..B\n");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* verdict;
    size_t inputs;
    std::string says;  // the start of stderr
  } cases[] = {
      {{"solve", d + "arrow.txt", "--script", d + "arrow.solution"}, 0, "solved", 7, ""},
      {{"solve", d + "arrow.txt", "--max-moves", "6"}, 3, "gave up", 0,
       "marv3tool: solve: gave up: no solution within 6 inputs (--max-moves raises the limit)\n"},
      {{"solve", d + "dead.txt"}, 3, "dead", 0, "marv3tool: solve: no solution: none of the "},
      {{"solve", d + "cleared.txt", "--script", d + "cleared.solution"}, 1, "cleared at start", 0,
       "marv3tool: solve: nothing to solve: every goal spot of " + d + "cleared.txt holds baggage, so it is cleared "
       "before the first input; " + d + "cleared.solution is not written\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Tool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.verdict << r.err;
    const Json j = Json::parse(r.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << c.verdict << r.out;
    EXPECT_EQ(j["verdict"], c.verdict);
    EXPECT_EQ(j["inputs"], c.inputs) << c.verdict;
    EXPECT_EQ(j["moves"].get<std::string>().size(), c.inputs) << c.verdict;
    if (c.exitCode == 0) {
      EXPECT_EQ(j["depth"], c.inputs);
      EXPECT_EQ(j["confirmed"], true);
    }
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << c.verdict << ": " << r.err;
    if (c.says.empty()) {
      EXPECT_EQ(r.err, "");
    }
  }
  const std::vector<uint8_t> script = ReadBytes(d + "arrow.solution");
  EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 7);
  EXPECT_FALSE(Exists(d + "cleared.solution"));
}

// With its defaults (no --bags, no --walls) generate keeps the template's baggage: a template
// without any is refused, naming --bags, and one with its start cell makes the same stage on every
// try, so it makes one.
TEST(ToolInput, GenerateSaysWhatItsDefaultsCannotDo) {
  TempExeFolder dir;
  const std::string d = dir.path();
  WriteText(d + "empty.txt", "world 0\nstart 1 1\nfloor\n|\n|.---\n|.---\n|.---\n");
  WriteText(d + "arrow.txt", kArrowRoom);
  const ProgramResult empty = Tool({"generate", d + "empty.txt", d + "e"});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_EQ(empty.err, "marv3tool: generate: " + d + "empty.txt holds no baggage: --bags N places N baggage on its plain floor\n");
  EXPECT_FALSE(Exists(d + "e-1.txt"));

  const ProgramResult fixed = Tool({"generate", d + "arrow.txt", d + "a"});
  EXPECT_EQ(fixed.exitCode, 0) << fixed.err;
  EXPECT_EQ(fixed.err, "marv3tool: generate: one try: nothing is placed at random (" + d +
                           "arrow.txt has its start cell, and no --bags or --walls was given)\ntry 1/1\n");
  EXPECT_EQ(Json::parse(fixed.out).size(), 1u);
  EXPECT_TRUE(Exists(d + "a-1.txt"));
  EXPECT_FALSE(Exists(d + "a-2.txt"));
}

// Progress into a file or a pipe comes one line a try, without carriage returns.
TEST(ToolInput, GenerateProgressIsOneLineATryWhenNotATerminal) {
  TempExeFolder dir;
  WriteText(dir.path() + "room.txt", "world 0\nstart 1 1\nfloor\n|\n|.---\n|.---\n|.---\n");
  const ProgramResult r = Tool({"generate", dir.path() + "room.txt", dir.path() + "g", "--bags", "1", "--tries", "3",
                                "--max-work", "100000"});
  EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.err;
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("try 1/3\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("try 2/3\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("try 3/3\n"), std::string::npos) << r.err;
}

// --hires without the high-resolution pack is refused with the file that is missing; nothing
// is rendered or written.
TEST(ToolInput, HiresWithoutThePackIsRefused) {
  TempExeFolder dir;
  mkdir((dir.path() + "bgm").c_str(), 0755);
  WriteBytes(dir.path() + "bgm/BGM0004.Marv3", Pattern(1000, 3));
  const std::string wav = dir.path() + "t.wav";
  const ProgramResult r = Tool({"sound", "track", dir.path(), "BGM0004.Marv3", "1", wav, "--hires"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("--hires needs the high-resolution pack: " + dir.path() + "bgm/BGM0000.Marv3H is missing"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(Exists(wav));
}

// The record holds the entries of stages 1 to 110 and of the home-made stage 299 only.
TEST(ToolInput, RecordSetTakesOnlyTheEntriesTheRecordHolds) {
  TempExeFolder dir;
  for (const char* field : {"bestTime[111]=5", "bestSteps[200]=5", "stageWorld[298]=1", "bestTime[300]=1"}) {
    const ProgramResult r = Tool({"record", "set", dir.path(), field});
    EXPECT_EQ(r.exitCode, 2) << field;
    EXPECT_NE(r.err.find("[N] takes N from 1 to 110 or 299"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(Exists(dir.path() + "savedata.Marv3data"));
  const ProgramResult set = Tool({"record", "set", dir.path(), "bestTime[110]=5", "bestTime[299]=7"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  const Json j = Json::parse(Tool({"record", "dump", dir.path()}).out);
  EXPECT_EQ(j["bestTime"][109], 5);
  EXPECT_EQ(j["bestTime"][110], 7);
}

// An index record that ends before it starts makes its entry damaged, not missing.
TEST(ToolInput, ABackwardsIndexRecordIsADamagedEntry) {
  TempExeFolder dir;
  const std::string src = dir.path() + "src/";
  mkdir(src.c_str(), 0755);
  WriteBytes(src + "a.map", Pattern(300, 5));
  WriteBytes(src + "b.map", Pattern(300, 6));
  ASSERT_EQ(Tool({"archive", "pack", src, dir.path() + "arc"}).exitCode, 0);
  // The index: per record a length byte L, the name, start and end (big-endian), a zero; L + 1
  // bytes in all. Swap the second record's start and end.
  std::vector<uint8_t> index = ReadBytes(dir.path() + "arc.afl");
  const size_t second = size_t{index[0]} + 1;
  ASSERT_LT(second, index.size());
  const size_t last = second + index[second];  // the record's closing zero
  ASSERT_EQ(last + 1, index.size());
  std::swap_ranges(index.begin() + last - 8, index.begin() + last - 4, index.begin() + last - 4);
  WriteBytes(dir.path() + "arc.afl", index);
  const ProgramResult r = Tool({"archive", "extract", dir.path() + "arc", "b.map", dir.path() + "out"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("the entry b.map in " + dir.path() + "arc.afd is damaged: its index record ends at byte"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("no entry"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(dir.path() + "out"));
}

}  // namespace
