// marv3tool sound: the game's sounds rendered and measured.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "archive/archive_writer.h"
#include "sound/scramble.h"
#include "sound/tests/test_tracks.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using Json = nlohmann::json;

ProgramResult Tool(const std::vector<std::string>& args) { return RunProgram(BuiltBinFolder() + "marv3tool", args); }

TEST(SoundTool, TrackIsRenderedThroughItsLoopWithSeamlessSeams) {
  TempExeFolder dir;
  mkdir((dir.path() + "bgm").c_str(), 0755);
  // A second of a whole number of 441 Hz cycles after a 0.25 s lead-in: the loop is seamless.
  auto pcm = Tone(11025, 882, 0.3);
  const auto body = Tone(44100, 441, 0.3);
  pcm.insert(pcm.end(), body.begin(), body.end());
  WriteBytes(dir.path() + "bgm/BGM0004.Marv3",
             MakeVorbisMusicFile(EncodeVorbis(pcm, 44100, {"LOOPSTART=11025", "LOOPLENGTH=44100"})));
  const std::string wav = dir.path() + "t.wav";
  const ProgramResult r = Tool({"sound", "track", dir.path(), "BGM0004.Marv3", "4", wav});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_EQ(j["loopStart"], 11025);
  EXPECT_EQ(j["loopLength"], 44100);
  EXPECT_EQ(j["sourceRate"], 44100);
  EXPECT_NEAR(j["rmsDb"].get<double>(), 20 * std::log10(0.3 / std::sqrt(2.0)), 0.3);
  EXPECT_EQ(j["longestSilenceMs"], 0);
  ASSERT_EQ(j["seams"].size(), 3u);  // at 1.25, 2.25 and 3.25 s
  const double slope = 2 * M_PI * 882 / 96000 * 0.3;
  for (const auto& seam : j["seams"]) EXPECT_LT(seam["step"].get<double>(), 1.3 * slope) << seam;
  EXPECT_EQ(ReadBytes(wav).size(), 44u + 4 * 96000 * 4);

  EXPECT_NE(Tool({"sound", "track", dir.path(), "../BGM0004.Marv3", "4", wav}).exitCode, 0);
  EXPECT_NE(Tool({"sound", "track", dir.path(), "BGM0004.Marv3", "0", wav}).exitCode, 0);
}

TEST(SoundTool, EveryEffectIsMeasured) {
  TempExeFolder dir;
  WriteBytes(dir.path() + "wavok.wav", EffectWav(Tone(4410, 2000, 0.5)));
  std::string error;
  ASSERT_TRUE(WriteArchive({{"wavok.wav", dir.path() + "wavok.wav"}}, dir.data() + "gamedat", &error)) << error;
  const ProgramResult r = Tool({"sound", "effects", dir.path(), dir.path() + "out"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json j = Json::parse(r.out);
  ASSERT_EQ(j.size(), 14u);
  for (const auto& e : j) {
    if (e["name"] != "wavok.wav") {
      EXPECT_TRUE(e["missing"].get<bool>()) << e;
      continue;
    }
    EXPECT_EQ(e["slot"], 8);
    EXPECT_NEAR(e["seconds"].get<double>(), 0.1, 0.006);
    EXPECT_NEAR(e["zeroCrossingsPerSecond"].get<double>(), 4000, 60);
    EXPECT_NEAR(e["peak"].get<double>(), 0.5, 0.01);
  }
  EXPECT_FALSE(ReadBytes(dir.path() + "out/wavok.wav").empty());
}

}  // namespace
