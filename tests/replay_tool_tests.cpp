// marv3tool replay, run as a program.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using Json = nlohmann::json;

ProgramResult Tool(const std::vector<std::string>& args) { return RunProgram(BuiltBinFolder() + "marv3tool", args); }

// A stage file from its text form in a scratch folder.
std::string MakeStage(const TempExeFolder& dir, const std::string& text) {
  WriteBytes(dir.path() + "s.txt", std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(Tool({"stage", "from-text", dir.path() + "s.txt", dir.path() + "s.map"}).exitCode, 0);
  return dir.path() + "s.map";
}

const char* kPush =
    "world 0\nstart 2 1\n"
    "floor\n|\n|....\n|.--G\n|....\n"
    "wall\n|\n|#####\n|#...#\n|#####\n"
    "baggage\n|\n|\n|..B\n";

TEST(ReplayTool, PushOntoAGoalSpot) {
  TempExeFolder dir;
  const std::string stage = MakeStage(dir, kPush);
  ProgramResult run = Tool({"replay", stage, "R R t20 L t3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Json j = Json::parse(run.out);
  EXPECT_EQ(j["tick"], 23);
  EXPECT_EQ(j["playerZ"], 22.1984997);  // three ticks back toward column 1, nine digits
  EXPECT_EQ(j["playerColumn"], 1);
  EXPECT_EQ(j["stepCount"], 1);
  EXPECT_EQ(j["undoCount"], 2);
  EXPECT_EQ(j["goalFilled"], 1);
  EXPECT_EQ(j["goalTotal"], 1);
  EXPECT_EQ(j["cleared"], true);
  EXPECT_EQ(j["refusedStarts"], 1);
  EXPECT_EQ(j["sounds"], Json::parse("[[20,10]]"));
  bool found = false;
  for (const Json& c : j["cells"]) {
    EXPECT_TRUE(c["floor"] != 0 || c["wall"] != 0 || c["bag"] != 0 || c["carryZ"] != 0);
    if (c["r"] == 2 && c["c"] == 3) {
      found = true;
      EXPECT_EQ(c["bag"], 1);
      EXPECT_EQ(c["floor"], 2);
      EXPECT_EQ(c["carryZ"], 0.600000024);
    }
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(j["cells"].size(), 3u + 12u);  // floors and walls; the goal spot holds the baggage
}

TEST(ReplayTool, TraceAndMoveBack) {
  TempExeFolder dir;
  const std::string stage = MakeStage(dir, kPush);
  ProgramResult run = Tool({"replay", stage, "R t20 z t1", "--trace"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<Json> trace;
  for (std::string line; std::getline(lines, line);) trace.push_back(Json::parse(line));
  ASSERT_EQ(trace.size(), 22u);
  EXPECT_EQ(trace[0]["tick"], 1);
  EXPECT_EQ(trace[0]["undoCount"], 1);
  EXPECT_EQ(trace[19]["sounds"], Json::parse("[10]"));
  EXPECT_EQ(trace[19]["playerZ"], 24);
  EXPECT_EQ(trace[20]["tick"], 21);
  EXPECT_EQ(trace[20]["playerZ"], 12);  // moved back
  EXPECT_EQ(trace[20]["goalFilled"], 0);
  EXPECT_TRUE(trace[21].contains("cells"));
}

// The trace shows every crate that moves, each tick, where it physically is and what moves it: a
// belt carries one onto a spring, which throws it over a wall; the player pushes another onto ice,
// where it slides on. A crate shows once more as it comes to rest, then no more.
TEST(ReplayTool, TraceShowsTheCrates) {
  TempExeFolder dir;
  const std::string stage = MakeStage(dir,
                                      "world 0\nstart 3 1\n"
                                      "floor\n|\n|-rS--\n|\n|--II--\n"
                                      "wall\n|\n|...#\n"
                                      "baggage\n|\n|.B\n|\n|..B\n");
  ProgramResult run = Tool({"replay", stage, "R t100", "--trace"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::map<std::string, int> seen;
  std::map<std::string, int> restsShown;
  double highest = 0.0;
  int lines_ = 0;
  for (std::string line; std::getline(lines, line);) {
    const Json j = Json::parse(line);
    if (j.contains("cells")) break;  // the outcome after the trace
    ++lines_;
    for (const Json& crate : j["crates"]) {
      const std::string by = crate["by"];
      seen[by] += 1;
      const int r = crate["r"], c = crate["c"];
      const double x = crate["x"], z = crate["z"], y = crate["y"];
      // Within a cell of its cell's centre, on the move toward the next one.
      EXPECT_LE(std::abs(x - 12.0 * r), 12.0) << line;
      EXPECT_LE(std::abs(z - 12.0 * c), 12.0) << line;
      if (by == "flight" || by == "top") {
        highest = std::max(highest, y);
      } else {
        EXPECT_EQ(y, 0.0) << line;
      }
      if (by == "push") {
        EXPECT_EQ(r, 3) << line;
      }
      if (by == "rest") restsShown[std::to_string(r) + "," + std::to_string(c)] += 1;
    }
    if (j["tick"] == 10) {
      ASSERT_EQ(j["crates"].size(), 2u) << line;  // the belt's and the pushed one
    }
  }
  EXPECT_EQ(lines_, 100);
  EXPECT_EQ(seen["belt"], 19);  // the 20th tick delivers it, and the spring throws it at once
  EXPECT_GE(seen["push"], 19);
  EXPECT_GE(seen["slide"], 19);
  EXPECT_GE(seen["flight"], 39);
  EXPECT_GE(highest, 12.0);  // up over the wall's top
  EXPECT_EQ(restsShown, (std::map<std::string, int>{{"1,4", 1}, {"3,4", 1}})) << run.out.substr(0, 2000);
}

// Every crate is in the trace: one a belt carries out from under a throw resting on it, the throw
// as it comes down after, and one sinking into the void at its depth.
TEST(ReplayTool, TraceShowsEveryCrate) {
  TempExeFolder dir;
  const std::string stage = MakeStage(dir,
                                      "world 0\nstart 2 4\n"
                                      "floor\n|------\n|-rSd--\n|--.---\n|------\n"
                                      "baggage\n|\n|.B.B\n|...B\n"
                                      "block1\n|\n|....#\n");
  ProgramResult run = Tool({"replay", stage, "t60 L t20 D t20 t60", "--trace"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  bool beltUnderThrow = false, throwComesDown = false, sinks = false;
  for (std::string line; std::getline(lines, line);) {
    const Json j = Json::parse(line);
    if (j.contains("cells")) break;
    for (const Json& crate : j["crates"]) {
      const std::string by = crate["by"];
      const int r = crate["r"], c = crate["c"];
      const double y = crate["y"];
      if (r == 1 && c == 3 && by == "belt") beltUnderThrow = true;
      if (r == 1 && c == 3 && by == "flight" && beltUnderThrow) throwComesDown = true;
      if (r == 2 && c == 2 && by == "sinking" && y < 0.0) sinks = true;
      if (by == "sinking") EXPECT_LE(y, 0.0) << line;
    }
  }
  EXPECT_TRUE(beltUnderThrow) << run.out.substr(0, 4000);
  EXPECT_TRUE(throwComesDown);
  EXPECT_TRUE(sinks);
}

// The player's cell is the cell of the position printed with it: a warp puts the player back on
// the start cell in the tick its move ends, and both say so in that tick's line.
TEST(ReplayTool, ThePlayersCellIsThatOfItsPosition) {
  TempExeFolder dir;
  const std::string stage = MakeStage(dir, "world 0\nstart 1 1\nfloor\n|\n|.-W-\n");
  ProgramResult run = Tool({"replay", stage, "R t20", "--trace"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const Json j = Json::parse(line);
    EXPECT_EQ(j["playerRow"], static_cast<int>(j["playerX"].get<double>() * 1.015 / 12)) << line;
    EXPECT_EQ(j["playerColumn"], static_cast<int>(j["playerZ"].get<double>() * 1.015 / 12)) << line;
    if (j["tick"] == 20) {
      EXPECT_EQ(j["playerZ"], 12);  // back on the start cell
      EXPECT_EQ(j["playerColumn"], 1);
    }
  }
}

// A stage's text form plays as the stage it describes, under a name ending in .txt; under another
// name it is refused rather than read as a short stage file with no goal spots.
TEST(ReplayTool, ReadsTheTextFormAsItselfOnly) {
  TempExeFolder dir;
  const std::string stage = MakeStage(dir, kPush);
  const ProgramResult binary = Tool({"replay", stage, "R R t20 L t3"});
  const ProgramResult text = Tool({"replay", dir.path() + "s.txt", "R R t20 L t3"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.out, binary.out);
  EXPECT_EQ(Json::parse(text.out)["goalTotal"], 1);

  WriteBytes(dir.path() + "text.map", std::vector<uint8_t>(kPush, kPush + std::strlen(kPush)));
  const ProgramResult misnamed = Tool({"replay", dir.path() + "text.map", "R t1"});
  EXPECT_NE(misnamed.exitCode, 0);
  EXPECT_EQ(misnamed.out, "");
  EXPECT_NE(misnamed.err.find("text form"), std::string::npos) << misnamed.err;

  WriteBytes(dir.path() + "broken.txt", {'w', 'o', 'r', 'l', 'd'});
  const ProgramResult broken = Tool({"replay", dir.path() + "broken.txt", "R t1"});
  EXPECT_NE(broken.exitCode, 0);
  EXPECT_EQ(broken.out, "");
}

TEST(ReplayTool, BadInput) {
  TempExeFolder dir;
  const std::string stage = MakeStage(dir, kPush);
  EXPECT_NE(Tool({"replay", dir.path() + "missing.map", "R"}).exitCode, 0);
  EXPECT_NE(Tool({"replay", stage}).exitCode, 0);
  EXPECT_NE(Tool({"replay", stage, "R", "--verbose"}).exitCode, 0);
  for (const char* bad : {"X", "t", "t-1", "tx", "t99999999999", "r", "R,"}) {
    ProgramResult run = Tool({"replay", stage, bad});
    EXPECT_NE(run.exitCode, 0) << bad;
    EXPECT_NE(run.err.find("token 1"), std::string::npos) << bad;
  }
  // A short file plays as far as it goes, with a warning.
  WriteBytes(dir.path() + "short.map", std::vector<uint8_t>(100, 1));
  ProgramResult run = Tool({"replay", dir.path() + "short.map", "R t1"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.err.find("shorter"), std::string::npos);
  EXPECT_EQ(Json::parse(run.out)["tick"], 1);
  // So does a stage the game refuses, in either form.
  const std::string onBaggage = "world 0\nstart 1 1\nfloor\n|\n|.--\nbaggage\n|\n|.B\n";
  WriteBytes(dir.path() + "bag.txt", std::vector<uint8_t>(onBaggage.begin(), onBaggage.end()));
  run = Tool({"replay", dir.path() + "bag.txt", "R t1"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.err.find("bag.txt has baggage on its start cell"), std::string::npos) << run.err;
}

}  // namespace
