/*
 * Tests the mixer through its public interface: buffers are filled via Lock/Unlock, mixed into
 * stereo float frames and probed at chosen samples and cursor positions. The cases cover
 * volume-to-gain, each sample width, summing and clamping, resampling, one-shot versus looping
 * ends, and Lock's wrap and limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/dsound/mixer.h"

namespace dsound {
namespace {

// Fills a buffer through Lock/Unlock with `frames` frames produced by sample(frame, channel).
template <typename F>
void Fill(SoundBuffer& b, F sample) {
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  // Locking the whole buffer from 0 never wraps, so part 2 must be empty. An ASSERT failure here
  // returns from Fill only, not from the test.
  ASSERT_TRUE(b.Lock(0, b.size(), &p1, &n1, &p2, &n2));
  ASSERT_EQ(n2, 0u);
  const WaveFormat& f = b.format();
  const int bytes = f.bitsPerSample / 8;
  for (uint32_t frame = 0; frame < n1 / f.blockAlign(); ++frame) {
    for (int c = 0; c < f.channels; ++c) {
      const double s = sample(frame, c);  // -1..1
      uint8_t* p = p1 + frame * f.blockAlign() + c * bytes;
      if (bytes == 1) {
        // 8-bit samples are unsigned around 128, so 0.5 becomes 192 and reads back as 0.5.
        p[0] = static_cast<uint8_t>(std::lround(s * 127) + 128);
      } else {
        // Wider samples scale by the largest positive value and are stored little-endian, e.g. 0.5
        // at 16 bits becomes 16384.
        const int32_t v = static_cast<int32_t>(std::lround(s * ((1 << (f.bitsPerSample - 1)) - 1)));
        for (int k = 0; k < bytes; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
      }
    }
  }
  b.Unlock();
}

std::vector<float> MixFrames(Mixer& m, uint32_t frames) {
  std::vector<float> out(frames * 2);
  m.Mix(out.data(), frames);
  return out;
}

TEST(Mixer, VolumeIsHundredthsOfADecibel) {
  const struct { int32_t volume; double gain; } cases[] = {
      {0, 1.0}, {-600, 0.501187}, {-2000, 0.1}, {-4050, 0.009441}, {-10000, 0.00001},
      {-20000, 0.00001}, {500, 1.0}};
  for (const auto& c : cases) EXPECT_NEAR(VolumeToGain(c.volume), c.gain, c.gain * 1e-4) << c.volume;
}

TEST(Mixer, EveryFormatMixesAtItsLevel) {
  const WaveFormat formats[] = {{2, 48000, 16}, {2, 48000, 24}, {1, 48000, 8}, {1, 48000, 16}};
  for (const WaveFormat& f : formats) {
    Mixer m(48000, 512);
    auto b = m.CreateBuffer(f, f.blockAlign() * 64);
    ASSERT_TRUE(b);
    Fill(*b, [](uint32_t, int c) { return c == 0 ? 0.5 : -0.25; });
    b->SetVolume(-600);
    b->Play(true);
    const auto out = MixFrames(m, 32);
    const double right = f.channels == 1 ? 0.5 : -0.25;  // mono goes to both sides
    // Equal rates step exactly one frame with no interpolation, so out[20] is frame 10's left
    // sample times the -600 gain.
    EXPECT_NEAR(out[20], 0.5 * 0.501187, 0.01) << f.bitsPerSample << " bits";
    EXPECT_NEAR(out[21], right * 0.501187, 0.01) << f.bitsPerSample << " bits";
  }
}

TEST(Mixer, BuffersAddAndTheSumIsClamped) {
  Mixer m(44100, 512);
  const WaveFormat f{2, 44100, 16};
  auto a = m.CreateBuffer(f, 400), b = m.CreateBuffer(f, 400);
  Fill(*a, [](uint32_t, int) { return 0.75; });
  Fill(*b, [](uint32_t, int) { return 0.5; });
  a->Play(true);
  b->Play(true);
  // 0.75 + 0.5 = 1.25 is clamped to 1.
  EXPECT_FLOAT_EQ(MixFrames(m, 4)[2], 1.0f);
  b->SetVolume(-2000);
  // At -2000 the second buffer adds 0.5 × 0.1, giving 0.8.
  EXPECT_NEAR(MixFrames(m, 4)[2], 0.8, 1e-3);
  b.reset();  // a released buffer leaves the mix
  EXPECT_NEAR(MixFrames(m, 4)[2], 0.75, 1e-3);
}

TEST(Mixer, ResamplesToTheOutputRate) {
  // One second of a 1 kHz tone at 44.1 kHz, heard at 96 kHz: the pitch and level stay.
  Mixer m(96000, 512);
  auto b = m.CreateBuffer({2, 44100, 16}, 44100 * 4);
  Fill(*b, [](uint32_t i, int) { return 0.5 * std::sin(2 * M_PI * 1000 * i / 44100.0); });
  b->Play(true);
  const auto out = MixFrames(m, 96000);
  int crossings = 0;
  double peak = 0;
  for (size_t i = 1; i < 96000; ++i) {
    crossings += (out[2 * i - 2] < 0) != (out[2 * i] < 0);
    peak = std::max(peak, std::fabs(double(out[2 * i])));
  }
  // A 1 kHz tone has 2000 zero crossings per second, whatever the output rate.
  EXPECT_NEAR(crossings, 2000, 2);
  EXPECT_NEAR(peak, 0.5, 0.01);
  uint32_t play, write;
  b->GetCurrentPosition(&play, &write);
  // 96000 output frames step through exactly 44100 source frames, so the ring comes back to 0.
  EXPECT_EQ(write, 0u);  // exactly one lap
  m.Mix(std::vector<float>(2 * 960).data(), 960);
  b->GetCurrentPosition(&play, &write);
  // 960 output frames at 96 kHz are 441 source frames, which is 1764 bytes of 16-bit stereo.
  EXPECT_EQ(write, 441u * 4);
  EXPECT_EQ(play, 441u * 4 - 236 * 4);  // one period (512 output frames = 235.2 source frames) behind
}

TEST(Mixer, OneShotStopsAtTheEndAndLoopingWraps) {
  Mixer m(8000, 64);
  const WaveFormat f{1, 8000, 16};
  auto once = m.CreateBuffer(f, 200), loop = m.CreateBuffer(f, 200);
  Fill(*once, [](uint32_t, int) { return 0.25; });
  Fill(*loop, [](uint32_t, int) { return 0.5; });
  once->Play(false);
  auto out = MixFrames(m, 150);
  // 200 bytes of 16-bit mono are 100 frames, so output frame 99 is the last one heard.
  EXPECT_NEAR(out[2 * 99], 0.25, 1e-3);
  EXPECT_FLOAT_EQ(out[2 * 100], 0.0f);
  EXPECT_FALSE(once->IsPlaying());
  loop->Play(true);
  out = MixFrames(m, 350);
  EXPECT_NEAR(out[2 * 349], 0.5, 1e-3);
  uint32_t write;
  loop->GetCurrentPosition(nullptr, &write);
  // 350 frames over a 100-frame ring end half a lap in, at frame 50, which is byte 100.
  EXPECT_EQ(write, 50u * 2);
  loop->Stop();
  EXPECT_FLOAT_EQ(MixFrames(m, 1)[0], 0.0f);
}

TEST(Mixer, LockWrapsAroundTheEnd) {
  Mixer m(8000, 64);
  auto b = m.CreateBuffer({2, 8000, 16}, 64);
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  ASSERT_TRUE(b->Lock(56, 16, &p1, &n1, &p2, &n2));
  EXPECT_EQ(n1, 8u);
  EXPECT_EQ(n2, 8u);
  EXPECT_FALSE(b->Lock(0, 4, &p1, &n1, &p2, &n2)) << "one lock at a time";
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  b->Unlock();
  ASSERT_TRUE(b->Lock(0, 64, &p1, &n1, &p2, &n2));
  // Part 2 wrote the first 8 bytes and part 1 the last 8; the bytes between keep the zeros of a
  // new buffer.
  EXPECT_EQ(p1[0], 0x22);
  EXPECT_EQ(p1[7], 0x22);
  EXPECT_EQ(p1[8], 0x00);
  EXPECT_EQ(p1[56], 0x11);
  b->Unlock();
  EXPECT_FALSE(b->Lock(64, 4, &p1, &n1, &p2, &n2));
  EXPECT_FALSE(b->Lock(0, 65, &p1, &n1, &p2, &n2));
  EXPECT_FALSE(b->Lock(0, 0, &p1, &n1, &p2, &n2));
  EXPECT_FALSE(b->SetCurrentPosition(64));
  // 3 bytes is below one 4-byte frame, and 6 channels is not a playable format.
  EXPECT_EQ(m.CreateBuffer({2, 8000, 16}, 3), nullptr);
  EXPECT_EQ(m.CreateBuffer({6, 8000, 16}, 64), nullptr);
}

}  // namespace
}  // namespace dsound
