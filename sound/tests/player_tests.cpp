#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <thread>

#include "archive/archive_writer.h"
#include "archive/libarc.h"
#include "devtools/alloc_count/alloc_count.h"
#include "formats/save_data.h"
#include "game/game_state.h"
#include "sound/flac_music.h"
#include "sound/scramble.h"
#include "sound/sound_state.h"
#include "sound/tests/test_tracks.h"
#include "sound/vorbis_music.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_scale.h"

namespace {

constexpr uint32_t kOutputRate = 96000;  // the rate the sound asks the output for

double Rms(const std::vector<float>& stereo) { return ::Rms(stereo.data(), stereo.size()); }

// Waits for a condition of the streaming thread, a minute at the most (times kTestTimeScale).
template <typename F>
bool WaitFor(F done) {
  for (int i = 0; i < 6000 * kTestTimeScale && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

// Waits until the streaming thread has primed the track and then made a whole pass more.
bool WaitForPrimedAndOnePass() {
  if (!WaitFor([] { return BgmStream.restartPending.load() == 0; })) return false;
  const uint32_t after = BgmStream.passesDone.load() + 2;  // the priming pass may still be running
  return WaitFor([after] { return BgmStream.passesDone.load() >= after; });
}

class SoundTest : public testing::Test {
 protected:
  void SetUp() override {
    SetSaveDataDefaults(record);
    AttachSoundState(&record, nullptr);
    mkdir((dir.path() + "bgm").c_str(), 0755);
  }
  void TearDown() override {
    ShutdownSound();
    AttachSoundState(nullptr, nullptr);
    BgmStream.hiResMode = 0;
  }
  void StartDevice() {
    ASSERT_EQ(InitSoundWithDevice(dsound::SoundDevice::CreateWithoutOutput(44100)), "");
    ASSERT_EQ(Sound().soundDevice->outputRate(), kOutputRate);
  }
  std::vector<float> Mix(uint32_t frames) {
    std::vector<float> out(size_t(frames) * 2);
    Sound().soundDevice->mixer().Mix(out.data(), frames);
    return out;
  }
  void Archive(const std::vector<std::pair<std::string, Bytes>>& files) {
    std::vector<ArchiveInput> inputs;
    for (const auto& [name, bytes] : files) {
      WriteBytes(dir.path() + name, bytes);
      inputs.push_back({name, dir.path() + name});
    }
    std::string error;
    ASSERT_TRUE(WriteArchive(inputs, dir.data() + "gamedat", &error)) << error;
  }
  void Music(const std::string& name, const Bytes& file) { WriteBytes(dir.path() + "bgm/" + name, file); }
  dsound::SoundBuffer* Slot(int i) { return Sound().SoundBufferSlots[i].get(); }

  TempExeFolder dir;
  SaveData record;
  std::unique_ptr<GameState> state;
};

TEST_F(SoundTest, EffectsPlayFromTheArchiveAtTheEffectLevel) {
  StartDevice();
  Archive({{SoundEffect[SE_SLIDE], EffectWav(Tone(4410, 1000, 0.5))},
           {SoundEffect[SE_SPRING], EffectWav(Tone(44100, 500, 0.5))},
           {SoundEffect[SE_FLOOR_BREAKS], Bytes(2000, 'x')}});  // no "data" tag
  for (int slot = SE_SLIDE; slot <= kLastEffectSlot; ++slot) LoadSoundBuffer(slot, SoundEffect[slot]);
  ASSERT_NE(Slot(SE_SLIDE), nullptr);
  EXPECT_EQ(Slot(SE_SLIDE)->size(), 4410u * 4);
  EXPECT_EQ(Slot(SE_FLOOR_BREAKS), nullptr);
  EXPECT_EQ(Slot(SE_LOGO), nullptr);  // missing

  record.seVolumeIndex = 4;
  PlaySe(SE_SLIDE);
  EXPECT_EQ(Slot(SE_SLIDE)->GetVolume(), -800);
  EXPECT_NEAR(Rms(Mix(4800)), 0.5 / std::sqrt(2.0) * std::pow(10.0, -0.4), 0.005);
  Mix(10000);  // 0.1 s of effect: over
  EXPECT_FALSE(Slot(1)->IsPlaying());
  EXPECT_EQ(Rms(Mix(100)), 0.0);

  // Levels outside 0..9 are clamped; a change reaches playing effects at once.
  record.seVolumeIndex = 42;
  PlaySe(2);
  EXPECT_EQ(Slot(2)->GetVolume(), -4050);
  EXPECT_EQ(SetSoundVolume(SoundVolumeTable[0], 1), 0);
  EXPECT_EQ(Slot(2)->GetVolume(), 0);
  EXPECT_EQ(Slot(1)->GetVolume(), 0);
  EXPECT_NEAR(Rms(Mix(9600)), 0.5 / std::sqrt(2.0), 0.005);

  // Playing again cuts the effect and starts it from the beginning.
  uint32_t write = 0;
  Slot(2)->GetCurrentPosition(nullptr, &write);
  EXPECT_EQ(write, 4410u * 4);
  PlaySe(2);
  Slot(2)->GetCurrentPosition(nullptr, &write);
  EXPECT_EQ(write, 0u);

  for (int slot : {-1, 0, 3, 15, 19, 20}) PlaySe(slot);  // empty or outside: nothing
  EXPECT_EQ(SoundVolumeForLevel(-3), 0);
}

// An effect larger than an effect can be (the largest the game ships is 0.9 MB) is refused as
// damaged: from the archive before it is unpacked (its frame declares its size), as a plain file
// in the data folder before it is read. Its slot stays empty.
TEST_F(SoundTest, AnEffectLargerThanAnEffectCanBeIsRefusedAsDamaged) {
  StartDevice();
  const Bytes huge = EffectWav(std::vector<int16_t>(4'500'000, 0));  // 9 MB: 51 s
  Archive({{SoundEffect[1], huge}, {SoundEffect[2], EffectWav(Tone(4410, 1000, 0.5))}});
  WriteBytes(dir.data() + SoundEffect[3], huge);
  const struct {
    int slot;
    std::string file, fault;
  } cases[] = {
      {1, dir.data() + "gamedat.afd", "its frame claims 9000032 bytes unpacked, more than the 8388608 it may hold"},
      {3, dir.data() + SoundEffect[3], "it has 9000032 bytes, more than the 8388608 a sound effect may have"},
  };
  ClearDamagedEntries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    alloc_count::ResetLargest();
    LoadSoundBuffer(c.slot, SoundEffect[c.slot]);
    EXPECT_LT(alloc_count::Largest(), uint64_t{1} << 20);
    EXPECT_EQ(Slot(c.slot), nullptr);
    EXPECT_EQ(DamagedEntryFile(SoundEffect[c.slot]), c.file);
  }
  const std::vector<DamagedEntry> damaged = DamagedEntries();
  ASSERT_EQ(damaged.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(damaged[i].why, cases[i].fault);
  LoadSoundBuffer(2, SoundEffect[2]);
  EXPECT_NE(Slot(2), nullptr);
  ClearDamagedEntries();
}

TEST_F(SoundTest, WithoutADeviceEverythingIsSilentAndHarmless) {
  EXPECT_EQ(InitSoundWithDevice(nullptr), "Cannot generate DirectSound.");
  Archive({{SoundEffect[1], EffectWav(Tone(441, 1000, 0.5))}});
  LoadSoundBuffer(1, SoundEffect[1]);
  EXPECT_EQ(Slot(1), nullptr);
  PlaySe(1);
  EXPECT_EQ(SetSoundVolume(-200, 0), -200);
  Music("BGM0000.Marv3", MakeVorbisMusicFile(EncodeVorbis(Tone(4410, 440, 0.3), 44100, {})));
  PlayBgm("BGM0000.Marv3");
  EXPECT_EQ(CurrentBgmName, "BGM0000.Marv3");
  EXPECT_TRUE(WaitFor([] { return BgmStream.stopState.load() == 2; })) << "the thread ends at once";
  StopBgmThread();
  EXPECT_EQ(CurrentBgmName, "");
  EXPECT_FALSE(BgmStream.streamThread.joinable());
  StopBgmThread();
}

TEST_F(SoundTest, MusicStreamsLoopsAndFollowsTheLevel) {
  StartDevice();
  Music("BGM0001.Marv3", MakeVorbisMusicFile(EncodeVorbis(Tone(30000, 441, 0.5), 44100,
                                                          {"LOOPSTART=0", "LOOPLENGTH=29400"})));
  StoreBgmVolumeIndex(record, 2);
  PlayBgm("BGM0001.Marv3");
  EXPECT_EQ(CurrentBgmName, "BGM0001.Marv3");
  EXPECT_EQ(CurrentFolder(), dir.path() + "bgm/");
  ASSERT_TRUE(WaitForPrimedAndOnePass());  // a pass after the priming fills the rest of the lap
  ASSERT_NE(Slot(0), nullptr);
  EXPECT_TRUE(Slot(0)->IsPlaying());
  EXPECT_EQ(Slot(0)->GetVolume(), -200);
  const double level = 0.5 / std::sqrt(2.0) * std::pow(10.0, -0.1);
  EXPECT_NEAR(Rms(Mix(96000)), level, 0.01);

  // The same name keeps the track; a level change reaches the thread.
  const auto thread = BgmStream.streamThread.get_id();
  PlayBgm("BGM0001.Marv3");
  EXPECT_EQ(BgmStream.streamThread.get_id(), thread);
  StoreBgmVolumeIndex(record, 9);
  EXPECT_TRUE(WaitFor([this] { return Slot(0)->GetVolume() == -4050; }));

  // After a fade-out the same name starts again from the beginning.
  FadeOutBgm();
  EXPECT_EQ(CurrentBgmName, "");
  EXPECT_EQ(BgmStream.streamThread.get_id(), thread);
  EXPECT_EQ(BgmStream.fadeStep.load(), -0.01f);
  EXPECT_TRUE(WaitFor([this] {
    Mix(2000);  // fills follow playback
    return BgmStream.fadeGain.load() < 0.9f;
  }));
  PlayBgm("BGM0001.Marv3");
  EXPECT_EQ(BgmStream.fadeGain.load(), 1.0f);
  ASSERT_TRUE(WaitFor([] { return BgmStream.restartPending.load() == 0; }));

  StopBgmThread();
  EXPECT_FALSE(BgmStream.streamThread.joinable());
  EXPECT_EQ(CurrentBgmName, "");
  EXPECT_TRUE(Slot(0)->IsPlaying()) << "the buffer loops its last content";
}

TEST_F(SoundTest, ExitWhileMusicPlaysEndsCleanly) {
  Music("BGM0000.Marv3", MakeVorbisMusicFile(EncodeVorbis(Tone(4410, 440, 0.3), 44100, {})));
  EXPECT_EXIT(
      {
        StartDevice();
        PlayBgm("BGM0000.Marv3");
        WaitFor([] { return BgmStream.restartPending.load() == 0; });
        std::exit(0);  // without ShutdownSound
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(SoundTest, HighResolutionPackIsUsedOnlyWhileItsProbeExists) {
  StartDevice();
  state = std::make_unique<GameState>();
  AttachSoundState(&record, &state->flacInfo, &state->flacReader);
  const auto samples = [] {
    std::vector<int32_t> s;
    for (int16_t v : Tone(9600, 1000, 0.5, 96000)) s.push_back(v * 256);
    return s;
  }();
  Music("BGM0001.Marv3", MakeVorbisMusicFile(EncodeVorbis(Tone(4410, 441, 0.5), 44100, {})));
  Music("BGM0001.Marv3H", MakeFlacMusicFile(EncodeFlac(samples, 2, 24, 96000, false), {0, 9600}));

  // Probe and track present: FLAC at its own format, kept in the game state.
  Music("BGM0000.Marv3H", {});
  BgmStream.hiResMode = 1;
  PlayBgm("BGM0001.Marv3");
  EXPECT_NE(state->flacReader, nullptr);
  EXPECT_EQ(state->flacInfo.valid, 1);
  EXPECT_EQ(Slot(0)->format().samplesPerSec, 96000u);
  EXPECT_EQ(Slot(0)->format().bitsPerSample, 24);
  ASSERT_TRUE(WaitForPrimedAndOnePass());
  EXPECT_NEAR(Rms(Mix(48000)), 0.5 / std::sqrt(2.0), 0.01);
  StopBgmThread();
  EXPECT_EQ(state->flacReader, nullptr);

  // A missing high-resolution track is silent, not replaced by the normal one.
  PlayBgm("BGM0002.Marv3");
  EXPECT_FALSE(VorbisStreamOpen());
  ASSERT_TRUE(WaitForPrimedAndOnePass());
  EXPECT_EQ(Rms(Mix(20000)), 0.0);

  // Without the probe the run switches to the normal music for good.
  unlink((dir.path() + "bgm/BGM0000.Marv3H").c_str());
  PlayBgm("BGM0001.Marv3");
  EXPECT_EQ(BgmStream.hiResMode.load(), 0);
  EXPECT_TRUE(VorbisStreamOpen());
  EXPECT_EQ(Slot(0)->format().samplesPerSec, 44100u);
  Music("BGM0000.Marv3H", {});
  PlayBgm("BGM0002.Marv3");
  EXPECT_EQ(BgmStream.hiResMode.load(), 0);
}

}  // namespace
