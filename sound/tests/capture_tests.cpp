// The whole path through a real audio output: SDL's disk driver writes the mix to a file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "archive/archive_writer.h"
#include "formats/save_data.h"
#include "sound/scramble.h"
#include "sound/sound.h"
#include "sound/tests/test_tracks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_scale.h"

namespace {

constexpr int kRate = 96000;  // the output format the sound asks for
constexpr double kIntroHz = 882, kBodyHz = 441, kLevel = 0.4;

// Mono view of a stereo float capture.
std::vector<float> ReadCapture(const std::string& path) {
  const Bytes raw = ReadBytes(path);
  std::vector<float> mono(raw.size() / 8);
  for (size_t i = 0; i < mono.size(); ++i) std::memcpy(&mono[i], raw.data() + 8 * i, 4);
  return mono;
}

// Runs the sound with the output going to `path` while `play` runs, then shuts it down.
template <typename F>
void Session(const std::string& path, F play) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  ASSERT_EQ(InitDirectSound(nullptr), "");
  play();
  ShutdownSound();
}

off_t FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Waits until the output has taken `seconds` more audio (the disk driver paces itself about in
// real time, slower on a busy machine), two minutes at the most (times kTestTimeScale).
void PlayFor(const std::string& path, double seconds) {
  const off_t until = FileSize(path) + static_cast<off_t>(seconds * kRate) * 8;
  for (int i = 0; i < 2400 * kTestTimeScale && FileSize(path) < until; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

int Crossings(const float* s, size_t n) {
  int c = 0;
  for (size_t i = 1; i < n; ++i) c += (s[i - 1] < 0) != (s[i] < 0);
  return c;
}

// Start and end of each stretch whose 10 ms windows are louder than `threshold`.
std::vector<std::pair<size_t, size_t>> Bursts(const std::vector<float>& s, double threshold) {
  std::vector<std::pair<size_t, size_t>> out;
  const size_t w = kRate / 100;
  bool in = false;
  for (size_t i = 0; i + w <= s.size(); i += w) {
    const bool loud = Rms(&s[i], w) > threshold;
    if (loud && !in) out.push_back({i, i});
    if (loud) out.back().second = i + w;
    in = loud;
  }
  return out;
}

class Capture : public testing::Test {
 protected:
  void SetUp() override {
    SetSaveDataDefaults(record);
    AttachSoundState(&record, nullptr);
    mkdir((dir.path() + "bgm").c_str(), 0755);
  }
  void TearDown() override { AttachSoundState(nullptr, nullptr); }
  TempExeFolder dir;
  SaveData record;
};

TEST_F(Capture, EffectsPlayAtTheirLevels) {
  const Bytes wav = EffectWav(Tone(6615, 3000, 0.5));  // 0.15 s
  WriteBytes(dir.path() + "wavok.wav", wav);
  std::string error;
  ASSERT_TRUE(WriteArchive({{"wavok.wav", dir.path() + "wavok.wav"}}, dir.data() + "gamedat", &error)) << error;

  const std::string path = dir.path() + "effects.raw";
  Session(path, [this, &path] {
    LoadSoundBuffer(SE_OK, SoundEffect[SE_OK]);
    PlayFor(path, 0.1);
    PlaySe(SE_OK);
    PlayFor(path, 0.4);
    record.seVolumeIndex = 4;  // -8 dB
    PlaySe(SE_OK);
    PlayFor(path, 0.4);
  });
  const auto s = ReadCapture(path);
  const auto bursts = Bursts(s, 0.01);
  ASSERT_EQ(bursts.size(), 2u);
  double levels[2];
  for (int b = 0; b < 2; ++b) {
    const auto [start, end] = bursts[b];
    EXPECT_NEAR(double(end - start) / kRate, 0.15, 0.021);
    const size_t mid = (start + end) / 2, half = kRate / 20;
    levels[b] = Rms(&s[mid - half / 2], half);
    EXPECT_NEAR(Crossings(&s[mid - half / 2], half), 2 * 3000 * 0.05, 4);
  }
  EXPECT_NEAR(levels[0], 0.5 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(levels[1] / levels[0], std::pow(10.0, -0.4), 0.01);
}

TEST_F(Capture, MusicPlaysThroughItsLoopPointWithoutAGap) {
  // 0.5 s of intro at 882 Hz, then a second at 441 Hz that loops; both start and end on a
  // whole cycle, so the loop is seamless.
  auto pcm = Tone(22050, kIntroHz, kLevel);
  const auto body = Tone(44100, kBodyHz, kLevel);
  pcm.insert(pcm.end(), body.begin(), body.end());
  WriteBytes(dir.path() + "bgm/BGM0003.Marv3",
             MakeVorbisMusicFile(EncodeVorbis(pcm, 44100, {"LOOPSTART=22050", "LOOPLENGTH=44100"})));
  const std::string path = dir.path() + "music.raw";
  Session(path, [&path] {
    PlayBgm("BGM0003.Marv3");
    PlayFor(path, 3.3);
  });
  const auto s = ReadCapture(path);
  size_t start = 0;  // the output is exactly 0 before the music
  while (start < s.size() && s[start] == 0.0f) ++start;
  ASSERT_GT(s.size(), start + 3 * kRate) << "three seconds of music";

  // Pitch by 0.1 s windows: the intro once, then the loop body throughout, past two loop ends.
  const size_t w = kRate / 10;
  for (size_t i = 0; i < 30; ++i) {
    const double hz = Crossings(&s[start + i * w], w) / 2.0 / 0.1;
    if (i == 0 || (i >= 1 && i <= 3)) {
      EXPECT_NEAR(hz, kIntroHz, 15) << "window " << i;
    } else if (i >= 6) {
      EXPECT_NEAR(hz, kBodyHz, 15) << "window " << i;
    }
  }
  // No gap and no jump anywhere: a sample never moves further than the steepest slope allows.
  const double slope = 2 * M_PI * kIntroHz / kRate * kLevel;
  double worst = 0;
  size_t quiet = 0, longestQuiet = 0;
  for (size_t i = start + 1; i < start + 3 * kRate; ++i) {
    worst = std::max(worst, double(std::fabs(s[i] - s[i - 1])));
    quiet = std::fabs(s[i]) < 0.004 ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  EXPECT_LT(worst, 1.5 * slope);
  EXPECT_LT(longestQuiet, 8u);
  EXPECT_NEAR(Rms(&s[start + kRate], 2 * kRate), kLevel / std::sqrt(2.0), 0.01);
}

}  // namespace
