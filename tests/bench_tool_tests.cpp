// marv3tool bench: the frame-cost figures of the built game, and what steady frames make.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "formats/stage_file.h"  // kWorldCount
#include "tests/support/run_program.h"

namespace {

using nlohmann::json;

ProgramResult Tool(const std::vector<std::string>& args) { return RunProgram(BuiltBinFolder() + "marv3tool", args); }

json Bench(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"bench"};
  all.insert(all.end(), args.begin(), args.end());
  const ProgramResult r = Tool(all);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");  // the libraries' diagnostic lines (the joystick's, the renderer's) only on failure
  return json::parse(r.out, nullptr, false);
}

// Steady stage-play frames of every world, effects on and off, make no GPU objects on the
// recording backend; so do the Underwater world's with effects on on GL (its post effect's quad).
TEST(BenchTool, SteadyStagePlayFramesOfEveryWorldMakeNoGpuObjects) {
  struct Run {
    int world;
    const char *backend, *effects;
  };
  std::vector<Run> runs = {{7, "gl", "on"}};
  for (int world = 0; world < kWorldCount; ++world)
    for (const char* effects : {"on", "off"}) runs.push_back({world, "recording", effects});
  const int stages[8] = {1, 15, 27, 41, 55, 69, 80, 95};
  for (const Run& run : runs) {
    const json j = Bench({std::to_string(stages[run.world]), "--backend", run.backend, "--effects", run.effects,
                          "--size", "320x180", "--frames", "20", "--warmup", "100"});
    ASSERT_TRUE(j.is_object()) << run.world;
    EXPECT_EQ(j["world"], run.world);
    EXPECT_EQ(j["frames"], 20);
    EXPECT_EQ(j["gpuMs"].is_null(), std::string(run.backend) == "recording") << "only GL has a GPU clock";
    EXPECT_EQ(j["gpuObjectsPerFrame"], 0.0) << "world " << run.world << ", " << run.backend << ", effects " << run.effects;
  }
}

// The title scene's frames make no GPU objects, and their heap allocations do not grow with the
// star count.
TEST(BenchTool, TheTitleSceneCostsNoMoreAllocationsWithMoreStars) {
  const json few = Bench({"--startup", "--stars", "100", "--backend", "recording", "--frames", "30", "--warmup", "60"});
  const json many = Bench({"--startup", "--stars", "40000", "--backend", "recording", "--frames", "30", "--warmup", "60"});
  ASSERT_TRUE(few.is_object() && many.is_object());
  EXPECT_EQ(many["stars"], 40000);
  EXPECT_EQ(few["gpuObjectsPerFrame"], 0.0);
  EXPECT_EQ(many["gpuObjectsPerFrame"], 0.0);
  EXPECT_NEAR(double(many["allocationsPerFrame"]), double(few["allocationsPerFrame"]), 1.0);
  EXPECT_GT(many["startupMs"], 0);
  EXPECT_LE(many["loadMs"], many["startupMs"]);
}

// On GL the frames have GPU times from timestamp queries, and the renderer and the filtering are
// named.
TEST(BenchTool, GlFramesHaveGpuTimes) {
  const json j = Bench({"1", "--size", "64x36", "--frames", "3", "--warmup", "86", "--anisotropy", "16"});
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(j["backend"], "gl");
  EXPECT_EQ(j["anisotropy"], "16");
  EXPECT_FALSE(j["renderer"].get<std::string>().empty());
  ASSERT_TRUE(j["gpuMs"].is_object());
  EXPECT_GE(j["gpuMs"]["median"], 0.0);
  EXPECT_GE(j["gpuMs"]["p95"], j["gpuMs"]["median"]);
  EXPECT_GE(j["cpuMs"]["p95"], j["cpuMs"]["median"]);
  EXPECT_GT(j["peakRssMb"], 0.0);
}

TEST(BenchTool, RefusesWhatItCannotMeasure) {
  const struct {
    std::vector<std::string> args;
    const char* says;
    int exitCode;  // 2: against the usage, 1: failed
  } cases[] = {
      {{"bench"}, "usage", 2},
      {{"bench", "111"}, "bad stage", 2},
      {{"bench", "1", "--frames", "0"}, "bad --frames \"0\": a whole number from 1 to 100000", 2},
      {{"bench", "1", "--backend", "vulkan"}, "bad --backend", 2},
      {{"bench", "1", "--anisotropy", "3"}, "bad --anisotropy", 2},
      {{"bench", "1", "--stars", "100"}, "usage", 2},  // star counts are for the start-up
      {{"bench", "--startup", "--stars", "7"}, "bad --stars", 2},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Tool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
