// Checks the sound effects the build put into the archive's staging folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "archive/file_io.h"
#include "content/sounds/effects.h"
#include "content/synth/wav.h"

namespace {

struct Pcm {
  std::vector<int16_t> left;
  size_t frames() const { return left.size(); }
};

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// Zero crossings per second of a span: a rough pitch track.
double CrossingRate(const Pcm& p, size_t from, size_t to) {
  size_t n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (p.left[i - 1] < 0) != (p.left[i] < 0);
  return n * 44100.0 / (to - from);
}

enum class Pitch { Any, Rising, Falling };

struct Expect {
  int slot;
  const char* file;
  double minSeconds, maxSeconds;
  double minCrossings;  // per second over the whole effect: how bright or noisy it is
  Pitch trend = Pitch::Any;
  double early[2] = {0, 0}, late[2] = {0, 0};  // seconds compared for the trend
};

// The names are the archive entries the game loads into slots 1 to 14.
const Expect kExpect[] = {
    {1, "wavsuberu.wav", 0.2, 1.0, 2000},                                      // icy hiss
    {2, "wavbane.wav", 0.3, 1.0, 0, Pitch::Rising, {0.0, 0.04}, {0.2, 0.4}},   // boing upwards
    {3, "wavbraek.wav", 0.3, 1.2, 1000},                                       // noisy crack
    {4, "wavcircle.wav", 1.5, 6.0, 0},                                         // logo jingle
    {5, "wavMarrowvale3.wav", 1.5, 6.0, 0},                                    // title jingle
    {6, "wavstageclear.wav", 1.5, 6.0, 0},                                     // clear fanfare
    {7, "wavselect.wav", 0.03, 0.3, 1500},                                     // short high tick
    {8, "wavok.wav", 0.1, 0.8, 0, Pitch::Rising, {0.0, 0.06}, {0.08, 0.2}},    // two tones up
    {9, "wavcancel.wav", 0.1, 0.8, 0, Pitch::Falling, {0.0, 0.06}, {0.08, 0.2}},  // two tones down
    {10, "wavokiba.wav", 0.3, 2.0, 1500},                                      // bright chime
    {11, "wavwarp.wav", 0.5, 2.0, 0, Pitch::Rising, {0.1, 0.4}, {0.6, 0.9}},   // sweep up
    {12, "wavberuto2.wav", 0.3, 1.5, 0},                                       // clunk and motor
    {13, "wavrakka.wav", 0.8, 2.5, 0, Pitch::Falling, {0.1, 0.4}, {0.8, 1.1}}, // whistle down
    {14, "wavji.wav", 0.2, 1.0, 0},                                            // snap and buzz
};

TEST(SoundEffects, FilesAreTheFormatTheGameLoads) {
  ASSERT_EQ(std::size(kExpect), static_cast<size_t>(sfx::kEffectCount));
  for (const Expect& x : kExpect) {
    SCOPED_TRACE(x.file);
    EXPECT_STREQ(sfx::EffectFileName(x.slot), x.file);
    std::vector<uint8_t> b;
    ASSERT_TRUE(ReadWholeFile(std::string(MARV3_SFX_DIR) + "/" + x.file, b));
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::memcmp(&b[0], "RIFF", 4), 0);
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(std::memcmp(&b[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(U16(b, 20), 1);           // PCM
    EXPECT_EQ(U16(b, 22), 2);           // stereo
    EXPECT_EQ(U32(b, 24), 44100u);
    EXPECT_EQ(U16(b, 32), 4);
    EXPECT_EQ(U16(b, 34), 16);
    // the game finds the first "data" tag within the first 3,000 bytes and trusts its size
    const char* tag = static_cast<const char*>(memmem(b.data(), std::min<size_t>(b.size(), 3000), "data", 4));
    ASSERT_NE(tag, nullptr);
    size_t at = tag - reinterpret_cast<const char*>(b.data());
    EXPECT_EQ(at, 36u);
    EXPECT_EQ(U32(b, at + 4), b.size() - at - 8);
    // the build's file is what the generator makes now
    sfx::Effect e = sfx::MakeEffect(x.slot);
    EXPECT_TRUE(synth::EncodeWav16(e.left, e.right, sfx::kEffectRate) == b);
  }
}

TEST(SoundEffects, LevelsLengthsAndCharacter) {
  for (const Expect& x : kExpect) {
    SCOPED_TRACE(x.file);
    std::vector<uint8_t> b;
    ASSERT_TRUE(ReadWholeFile(std::string(MARV3_SFX_DIR) + "/" + x.file, b));
    Pcm p;
    int peak = 0;
    for (size_t i = 44; i + 4 <= b.size(); i += 4) {
      int16_t l = static_cast<int16_t>(U16(b, i)), r = static_cast<int16_t>(U16(b, i + 2));
      p.left.push_back(l);
      peak = std::max({peak, std::abs(int(l)), std::abs(int(r))});
    }
    double seconds = p.frames() / 44100.0;
    EXPECT_GE(seconds, x.minSeconds);
    EXPECT_LE(seconds, x.maxSeconds);
    // never clipped, never too faint to hear over the music
    double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_LE(peakDb, -1.0);
    EXPECT_GE(peakDb, -12.5);
    // starts and ends without a click
    EXPECT_LT(std::abs(p.left.front()), 2000);
    EXPECT_LT(std::abs(p.left.back()), 64);
    EXPECT_GE(CrossingRate(p, 0, p.frames()), x.minCrossings);
    if (x.trend != Pitch::Any) {
      auto at = [](double s) { return static_cast<size_t>(s * 44100); };
      double early = CrossingRate(p, at(x.early[0]), at(x.early[1]));
      double late = CrossingRate(p, at(x.late[0]), at(x.late[1]));
      if (x.trend == Pitch::Rising) {
        EXPECT_GT(late, early * 1.2);
      } else {
        EXPECT_LT(late, early / 1.2);
      }
    }
  }
}

}  // namespace
