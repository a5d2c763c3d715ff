// marv3tool sound: the game's sounds rendered and measured.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "archive/archive_writer.h"
#include "archive/failpoint.h"
#include "devtools/alloc_count/alloc_count.h"
#include "devtools/marv3tool/cli.h"
#include "sound/effect_slots.h"
#include "sound/scramble.h"
#include "sound/tests/test_tracks.h"
#include "tests/support/hostile_files.h"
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

  EXPECT_EQ(j["seamCount"], 3);

  EXPECT_NE(Tool({"sound", "track", dir.path(), "../BGM0004.Marv3", "4", wav}).exitCode, 0);
  EXPECT_NE(Tool({"sound", "track", dir.path(), "BGM0004.Marv3", "0", wav}).exitCode, 0);
}

// The track is written as it is rendered: five minutes take no more memory at a time than a few
// seconds (the whole rendering would be 230 MB of samples). The tool's command runs in a child.
TEST(SoundTool, TrackMemoryDoesNotGrowWithItsLength) {
  TempExeFolder dir;
  mkdir((dir.path() + "bgm").c_str(), 0755);
  WriteBytes(dir.path() + "bgm/BGM0004.Marv3",
             MakeVorbisMusicFile(EncodeVorbis(Tone(44100, 441, 0.3), 44100, {"LOOPSTART=0", "LOOPLENGTH=44100"})));
  const std::string wav = dir.path() + "t.wav";
  EXPECT_TRUE(FinishesWithin(120000, [&] {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(2);
    alloc_count::ResetLargest();
    const int code = RunSound({"track", dir.path(), "BGM0004.Marv3", "300", wav});
    _exit(code == 0 && alloc_count::Largest() < (uint64_t{4} << 20) ? 0 : 1);
  }));
  struct stat st {};
  ASSERT_EQ(stat(wav.c_str(), &st), 0);
  EXPECT_EQ(static_cast<uint64_t>(st.st_size), 44u + uint64_t{300} * 96000 * 4);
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

// A loop of one frame has a seam at every frame: the first ones are listed, all are counted.
TEST(SoundTool, SeamsOfAShortLoopAreCountedBeyondTheListedOnes) {
  TempExeFolder dir;
  mkdir((dir.path() + "bgm").c_str(), 0755);
  WriteBytes(dir.path() + "bgm/BGM0001.Marv3",
             MakeVorbisMusicFile(EncodeVorbis(Tone(8820, 441, 0.3), 44100, {"LOOPSTART=4410", "LOOPLENGTH=1"})));
  const ProgramResult r = Tool({"sound", "track", dir.path(), "BGM0001.Marv3", "2", dir.path() + "t.wav"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_EQ(j["loopLength"], 1);
  EXPECT_EQ(j["seams"].size(), 100u);
  EXPECT_EQ(j["seamCount"], 2 * 44100 - 4411);  // loop ends 4,411 to 88,199
}

// A track that cannot be played fails the command with the file and the reason and writes no
// rendering of silence: a last page that lies about the length, a FLAC rate the mixer cannot
// play, frames larger than the STREAMINFO declares.
TEST(SoundTool, TrackThatCannotBePlayedFailsWithTheReason) {
  const Bytes ogg = EncodeVorbis(Tone(88200, 441, 0.3), 44100, {});
  std::vector<int32_t> samples(2 * 44100);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int32_t>(i % 2000) - 1000;
  const Bytes flac = EncodeFlac(samples, 2, 16, 44100, false);
  const struct Case {
    const char* what;
    bool hires;
    Bytes file;
    const char* said;
  } cases[] = {
      {"granule decreasing", false, MakeVorbisMusicFile(WithLastGranule(ogg, GranuleBeforeLastPage(ogg) - 100)),
       "before the page ahead of it"},
      {"granule negative", false, MakeVorbisMusicFile(WithLastGranule(ogg, -2)), "negative length"},
      {"FLAC at 655,350 Hz", true, MakeFlacMusicFile(WithFlacStreamInfo(flac, 655350, 0), {0, 44100}), "655350 Hz"},
      {"FLAC frames larger than declared", true, MakeFlacMusicFile(WithFlacStreamInfo(flac, 0, 512), {0, 44100}),
       "larger than the largest its STREAMINFO declares (512)"},
      {"no Ogg stream", false, Pattern(5000, 7), "it is not an Ogg Vorbis stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder dir;
    mkdir((dir.path() + "bgm").c_str(), 0755);
    const std::string file = dir.path() + "bgm/BGM0000.Marv3" + (c.hires ? "H" : "");
    WriteBytes(file, c.file);
    std::vector<std::string> args = {"sound", "track", dir.path(), "BGM0000.Marv3", "3", dir.path() + "t.wav"};
    if (c.hires) args.insert(args.begin() + 1, "--hires");
    const ProgramResult r = Tool(args);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.err.find(file + " cannot be played: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "said once, by the tool: " << r.err;
    EXPECT_FALSE(Exists(dir.path() + "t.wav"));
  }
}

// A track cut short keeps less than the loop its comments declare: the game plays what is left
// as the loop, and the tool says so.
TEST(SoundTool, TrackCutShortIsPlayedWholeWithAWarning) {
  TempExeFolder dir;
  mkdir((dir.path() + "bgm").c_str(), 0755);
  const std::string file = dir.path() + "bgm/BGM0004.Marv3";
  // Twenty seconds, cut to about ten.
  Bytes track = MakeVorbisMusicFile(EncodeVorbis(Tone(882000, 441, 0.3), 44100, {"LOOPSTART=11025", "LOOPLENGTH=870975"}));
  track.resize(track.size() / 2);
  WriteBytes(file, track);
  const ProgramResult r = Tool({"sound", "track", dir.path(), "BGM0004.Marv3", "2", dir.path() + "t.wav"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_EQ(j["loopStart"], 0);
  const int64_t left = j["loopLength"].get<int64_t>();
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 882000);
  EXPECT_EQ(r.err, "marv3tool: sound track: warning: " + file +
                       ": its loop (start 11025, length 870975) ends at frame 882000, past the end of its stream (is it "
                       "cut short?); the whole of its " + std::to_string(left) + " frames is played as the loop\n");
  EXPECT_EQ(ReadBytes(dir.path() + "t.wav").size(), 44u + 2 * 96000 * 4);
}

// The effects are written all or none: one that cannot be written (the file-size limit stands
// for a full disk; it stays above the entries the archive unpacks) leaves every old file of OUTDIR
// as it was; one that fails at its commit, after others were committed, is said with them.
int g_commits = 0;
bool FailTheSecondCommit(const char* point) {
  if (std::string(point) != "sound.wav.write" || ++g_commits != 2) return false;
  errno = ENOSPC;
  return true;
}

TEST(SoundTool, EffectsAreWrittenAllOrNone) {
  TempExeFolder dir;
  // 0.05 s and 1 s: about 19 kB and 384 kB rendered at 96 kHz, slots 2 and 8.
  WriteBytes(dir.path() + "wavbane.wav", EffectWav(Tone(2205, 2000, 0.5)));
  WriteBytes(dir.path() + "wavok.wav", EffectWav(Tone(44100, 2000, 0.5)));
  std::string error;
  ASSERT_TRUE(WriteArchive({{"wavbane.wav", dir.path() + "wavbane.wav"}, {"wavok.wav", dir.path() + "wavok.wav"}},
                           dir.data() + "gamedat", &error))
      << error;
  const std::string out = dir.path() + "out/";
  mkdir(out.c_str(), 0755);
  WriteBytes(out + "wavbane.wav", Pattern(10, 1));
  WriteBytes(out + "wavok.wav", Pattern(10, 2));
  const ProgramResult r = RunProgram(
      "/usr/bin/prlimit", {"--fsize=250000", BuiltBinFolder() + "marv3tool", "sound", "effects", dir.path(), out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "marv3tool: sound effects: cannot write " + out + "wavok.wav: " + std::strerror(EFBIG) +
                       " (none of the effects was written)\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadBytes(out + "wavbane.wav"), Pattern(10, 1));
  EXPECT_EQ(ReadBytes(out + "wavok.wav"), Pattern(10, 2));
  EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"wavbane.wav", "wavok.wav"}));

  const FailPointHandler was = SetFailPointHandler(FailTheSecondCommit);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = RunSound({"effects", dir.path(), out});
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  SetFailPointHandler(was);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err, "marv3tool: sound effects: cannot write " + out + "wavok.wav: " + std::strerror(ENOSPC) +
                     " (written: " + out + "wavbane.wav; not written: " + out + "wavok.wav)\n");
  EXPECT_GT(ReadBytes(out + "wavbane.wav").size(), 10000u);
  EXPECT_EQ(ReadBytes(out + "wavok.wav"), Pattern(10, 2));
  EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"wavbane.wav", "wavok.wav"}));
}

// Effects that cannot be had are said on stderr and fail the command; what could be measured is
// still printed.
TEST(SoundTool, EffectsFromAMissingOrDamagedArchiveFail) {
  const struct Case {
    const char* what;
    std::vector<std::pair<std::string, Bytes>> archive;  // entries; empty: no archive
    Bytes randomIndex;                                    // written as the index when not empty
    const char* said;
  } cases[] = {
      {"no archive", {}, {}, "gamedat.afl is missing"},
      {"a random archive", {}, Pattern(5000, 3), "gamedat.afl"},
      {"an effect with no sound in it", {{"wavok.wav", Pattern(3000, 5)}, {"wavji.wav", EffectWav(Tone(441, 441, 0.5))}},
       {}, "wavok.wav in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempExeFolder dir;
    if (!c.randomIndex.empty()) {
      WriteBytes(dir.data() + "gamedat.afl", c.randomIndex);
      WriteBytes(dir.data() + "gamedat.afd", Pattern(20000, 4));
    }
    if (!c.archive.empty()) {
      std::vector<ArchiveInput> files;
      for (const auto& [name, bytes] : c.archive) {
        WriteBytes(dir.path() + name, bytes);
        files.push_back({name, dir.path() + name});
      }
      std::string error;
      ASSERT_TRUE(WriteArchive(files, dir.data() + "gamedat", &error)) << error;
    }
    const ProgramResult r = Tool({"sound", "effects", dir.path(), dir.path() + "out"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    if (c.archive.empty()) continue;
    const Json j = Json::parse(r.out);
    ASSERT_EQ(j.size(), 14u);
    EXPECT_EQ(j[SE_OK - 1]["damaged"], dir.data() + "gamedat.afd");
    EXPECT_NEAR(j[SE_MAGNET - 1]["seconds"].get<double>(), 0.01, 0.006);
  }
}

}  // namespace
