/*
 * Tests the background-music decoders end to end. Each test encodes a synthetic track and wraps it
 * with MakeVorbisMusicFile or MakeFlacMusicFile into a file in a temporary folder. It opens the
 * file with OpenOggBgm or OpenFlacBgm, then compares what the fill functions write into
 * BgmStream.ringMirror with bytes that Looped builds from a reference decode or from the stored
 * samples. BgmStream, the open Vorbis stream, the FLAC reader and the loop points are global
 * state, so the fixture resets them around every test. Vorbis output is compared within 2 sample
 * units and FLAC output byte for byte, while failures are checked through return values, the
 * reason string, captured stderr and DamagedEntries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "archive/libarc.h"
#include "sound/flac_music.h"
#include "sound/scramble.h"
#include "sound/sound_state.h"
#include "sound/tests/test_tracks.h"
#include "sound/vorbis_music.h"
#include "tests/support/temp_folder.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// A rising tone, so that every stretch of the track differs from every other.
std::vector<int16_t> Sweep(size_t frames) {
  // Two samples per frame, left then right, interleaved.
  std::vector<int16_t> pcm(frames * 2);
  double phase = 0;
  for (size_t i = 0; i < frames; ++i) {
    // The phase step follows a frequency rising linearly from 200 Hz at frame 0 toward 2200 Hz at
    // the last frame, at 44100 Hz; halfway through it is 200 + 2000 * 0.5 = 1200 Hz.
    phase += 2 * M_PI * (200.0 + 2000.0 * i / frames) / 44100;
    // Left is a sine at amplitude 12000 and right a cosine at 9000, so the channels differ and
    // both stay inside the int16 range.
    pcm[2 * i] = static_cast<int16_t>(std::lround(12000 * std::sin(phase)));
    pcm[2 * i + 1] = static_cast<int16_t>(std::lround(9000 * std::cos(phase)));
  }
  return pcm;
}

// Interleaved samples of `bits` that differ frame by frame.
std::vector<int32_t> Ramp(size_t frames, int channels, int bits) {
  std::vector<int32_t> s(frames * channels);
  // Largest signed value of `bits`, e.g. 32767 for 16 and 8388607 for 24.
  const int32_t max = (1 << (bits - 1)) - 1;
  // Stepping by 7919 modulo 2 * max keeps every value in [-max, max - 1]; for 16 bits, sample 1 is
  // 7919 - 32767 = -24848.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int32_t>((i * 7919) % (2 * max)) - max;
  return s;
}

class Decoders : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Runs from both SetUp and TearDown, so a test that fails midway cannot leave an open stream,
  // reader, fade or loop points to the next one.
  static void Reset() {
    ClearVorbisStream();
    DeleteFlacReader();
    BgmStream.bytesDelivered = 0;
    // Gain 1 with step 0 means no fade is in progress.
    BgmStream.fadeGain = 1.0f;
    BgmStream.fadeStep = 0.0f;
    BgmStream.flacHealthy = 1;
    SetLoopPoints(0, 0, 0);
  }
  std::string Write(const std::string& name, const Bytes& bytes) {
    WriteBytes(dir.path() + name, bytes);
    return dir.path() + name;
  }
  // The first `bytes` bytes of the ring as a fill from the file start makes them.
  static Bytes Ring(void (*fillRing)(uint32_t, uint32_t, uint32_t), uint32_t bytes) {
    // Rewinds the delivered-byte count so the fill starts at the beginning of the track.
    BgmStream.bytesDelivered = 0;
    // Pre-fills with 0xAA so bytes the fill never writes show up as a mismatch instead of passing
    // for silence.
    std::memset(BgmStream.ringMirror, 0xAA, kBgmRingBytes);
    fillRing(0, bytes, 0);
    // Copies the bytes out, so later fills do not change the returned ring.
    return Bytes(BgmStream.ringMirror, BgmStream.ringMirror + bytes);
  }
  TempExeFolder dir;
};

// The bytes of frames [0, end) then [start, end) over and over, `total` frames in all.
template <typename T>
Bytes Looped(const std::vector<T>& frames, size_t perFrame, size_t start, size_t end, size_t total) {
  std::vector<T> out;
  // `src` wraps from `end` back to `start`: with start 3000, end 15000 and total 61440 it yields
  // frames 0..14999, then 3000..14999 again until 61440 frames are out.
  for (size_t f = 0, src = 0; f < total; ++f, ++src) {
    if (src == end) src = start;
    // `perFrame` counts elements of T per frame: 2 for 16-bit stereo samples, 6 for the bytes of a
    // 24-bit stereo frame.
    out.insert(out.end(), frames.begin() + src * perFrame, frames.begin() + (src + 1) * perFrame);
  }
  const auto* p = reinterpret_cast<const uint8_t*>(out.data());
  return Bytes(p, p + out.size() * sizeof(T));
}

size_t MaxDifference(const Bytes& a, const Bytes& b) {
  size_t worst = 0;
  // Walks the shorter buffer two bytes at a time, reading each pair as a little-endian signed
  // 16-bit sample; an odd trailing byte is ignored.
  for (size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2) {
    const int x = int16_t(a[i] | a[i + 1] << 8), y = int16_t(b[i] | b[i + 1] << 8);
    worst = std::max<size_t>(worst, std::abs(x - y));
  }
  return worst;
}

TEST_F(Decoders, VorbisPlaysToTheLoopEndThenFromTheLoopStart) {
  // LOOPSTART 3000 with LOOPLENGTH 12000 puts the loop end at frame 15000 of the 20000-frame
  // sweep.
  const Bytes ogg = EncodeVorbis(Sweep(20000), 44100, {"LOOPSTART=3000", "LOOPLENGTH=12000", "TITLE=t"});
  const auto reference = DecodeVorbis(ogg);
  ASSERT_EQ(OpenOggBgm(Write("BGM0001.Marv3", MakeVorbisMusicFile(ogg))), 1);
  EXPECT_EQ(BgmStream.loopStart, 3000);
  EXPECT_EQ(BgmStream.loopLength, 12000);
  const Bytes ring = Ring(FillRingVorbis, 61440 * 4);  // 15,000 frames, then four laps of the loop
  EXPECT_LE(MaxDifference(ring, Looped(reference, 2, 3000, 15000, 61440)), 2u);
  EXPECT_EQ(ring.size(), 61440u * 4);
}

TEST_F(Decoders, LoopsOfAnyLengthFromOneFramePlayWithoutSilence) {
  const auto pcm = Sweep(20000);
  const auto reference = DecodeVorbis(EncodeVorbis(pcm, 44100, {}));
  const auto samples = Ramp(8000, 2, 24);
  const Bytes stored = StoredBytes(samples, 24);
  const Bytes flac = EncodeFlac(samples, 2, 24, 96000, false);
  // Each length is tried on both formats with the same audio; only the loop points change.
  for (int32_t length : {1, 3, 10, 4096}) {
    SCOPED_TRACE(length);
    const std::string loop = "LOOPLENGTH=" + std::to_string(length);
    // The Vorbis track is re-encoded for each length because its loop points travel in the
    // stream's comments.
    ASSERT_EQ(OpenOggBgm(Write("v.Marv3", MakeVorbisMusicFile(EncodeVorbis(pcm, 44100, {"LOOPSTART=3000", loop})))), 1);
    EXPECT_LE(MaxDifference(Ring(FillRingVorbis, kBgmRingBytes),
                            Looped(reference, 2, 3000, 3000 + length, kBgmRingBytes / 4)),
              2u);

    // For FLAC the loop points sit in the file's trailer, so the same encoded stream is rewrapped
    // with start 2000 and the tested length.
    OpenFlacBgm(Write("f.Marv3H", MakeFlacMusicFile(flac, {2000, length})));
    ASSERT_NE(ActiveFlacReader(), nullptr);
    // After the first lap the whole loop is kept: later laps of 96 kHz 24-bit music neither
    // decode nor seek, however short the loop.
    const Bytes ring = Ring(FillRingFlac, kBgmRingBytes);
    EXPECT_TRUE(LoopHeldInMemory(6));
    // Nineteen more full-ring fills whose output is not compared; they only show that repeated
    // laps keep the stream healthy.
    for (int lap = 1; lap < 20; ++lap) FillRingFlac(0, kBgmRingBytes, 0);
    // `ring` was copied before those fills, so this compares the first ring of 6-byte frames.
    EXPECT_EQ(ring, Looped(stored, 6, 2000, 2000 + length, kBgmRingBytes / 6));
    EXPECT_EQ(BgmStream.flacHealthy.load(), 1);
  }
}

TEST_F(Decoders, VorbisWithoutUsableLoopPointsLoopsAsAWhole) {
  const auto pcm = Sweep(5000);
  // Three cases without a usable loop: no comments, a start without a length, and a loop ending at
  // 4000 + 2000 = 6000, past the 5000-frame track.
  for (const auto& comments : std::vector<std::vector<std::string>>{
           {}, {"LOOPSTART=100"}, {"LOOPSTART=4000", "LOOPLENGTH=2000"}}) {
    const Bytes ogg = EncodeVorbis(pcm, 44100, comments);
    const auto reference = DecodeVorbis(ogg);
    ASSERT_EQ(reference.size(), 10000u);
    ASSERT_EQ(OpenOggBgm(Write("t.Marv3", MakeVorbisMusicFile(ogg))), 1);
    EXPECT_EQ(BgmStream.loopStart, 0);
    EXPECT_EQ(BgmStream.loopLength, 5000);
    // 12000 frames are 2.4 laps of the whole 5000-frame track.
    EXPECT_LE(MaxDifference(Ring(FillRingVorbis, 12000 * 4), Looped(reference, 2, 0, 5000, 12000)), 2u)
        << testing::PrintToString(comments);
  }
}

TEST_F(Decoders, VorbisThatCannotBeOpenedIsSilent) {
  const Bytes ogg = EncodeVorbis(Sweep(3000), 44100, {});
  ASSERT_EQ(OpenOggBgm(Write("good.Marv3", MakeVorbisMusicFile(ogg))), 1);
  // A good track is opened and filled first, so the checks below show that a failed open also
  // closes what was playing.
  Ring(FillRingVorbis, 4000);
  testing::internal::CaptureStderr();
  // The raw Ogg is not wrapped by MakeVorbisMusicFile, so opening it fails with the decoder's
  // error on stderr.
  EXPECT_EQ(OpenOggBgm(Write("plain.Marv3", ogg)), -1);  // not scrambled
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Input does not appear to be an Ogg bitstream.\n");
  EXPECT_FALSE(VorbisStreamOpen());
  // Ring pre-fills 0xAA, so all zeros mean the fill wrote silence.
  EXPECT_EQ(Ring(FillRingVorbis, 4000), Bytes(4000, 0));
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpenOggBgm(dir.path() + "missing.Marv3"), -1);
  // A missing file fails with -1 and prints nothing.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Ring(FillRingVorbis, 4000), Bytes(4000, 0));
}

// A track whose last page lies about its length (its granule position negative, tiny, or before
// the page ahead of it) would loop a sliver of itself or nothing: it is refused with the reason.
TEST_F(Decoders, VorbisWhoseLastPageLiesAboutItsLengthIsRefused) {
  const Bytes ogg = EncodeVorbis(Sweep(100000), 44100, {});
  const int64_t before = GranuleBeforeLastPage(ogg);
  // Must exceed 4096 so the tiny granule of 1024 also falls before the page ahead of the last.
  ASSERT_GT(before, 4096);
  // A non-empty value proves that a successful open clears the reason.
  std::string why = "stale";
  ASSERT_EQ(OpenOggBgm(Write("good.Marv3", MakeVorbisMusicFile(ogg)), &why), 1);
  EXPECT_EQ(why, "");
  const struct {
    const char* what;
    int64_t granule;
    const char* said;
  } cases[] = {
      {"negative", -44100, "negative length"},
      {"tiny", 1024, "before the page ahead of it"},
      {"decreasing", before - 1, "before the page ahead of it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenOggBgm(Write("bad.Marv3", MakeVorbisMusicFile(WithLastGranule(ogg, c.granule))), &why), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
    EXPECT_FALSE(VorbisStreamOpen());
  }
  // The last page ending exactly where the one ahead of it ends is a track ending on a page.
  EXPECT_EQ(OpenOggBgm(Write("even.Marv3", MakeVorbisMusicFile(WithLastGranule(ogg, before))), &why), 1);
  EXPECT_EQ(why, "");
}

// A FLAC track at a rate the mixer cannot play is refused at its opening; one whose frames are
// larger than its STREAMINFO declares stops where they begin, silent, and is reported damaged
// with the reason, however much room the fill had.
TEST_F(Decoders, FlacThatTheMixerCannotPlayIsRefusedWithTheReason) {
  // The damaged-entry list is global, so it is cleared before and after the test.
  ClearDamagedEntries();
  const auto samples = Ramp(20000, 2, 16);
  const Bytes flac = EncodeFlac(samples, 2, 16, 44100, false);
  std::string why = "stale";
  // The rewritten STREAMINFO declares 655350 Hz; the open is refused and the reason names that
  // rate.
  OpenFlacBgm(Write("rate.Marv3H", MakeFlacMusicFile(WithFlacStreamInfo(flac, 655350, 0), {0, 20000})), &why);
  EXPECT_EQ(ActiveFlacReader(), nullptr);
  EXPECT_NE(why.find("655350 Hz"), std::string::npos) << why;

  // The second rewrite declares 1024 as the largest block, which the reader takes as maxBlockSize
  // while the encoded frames stay larger.
  OpenFlacBgm(Write("block.Marv3H", MakeFlacMusicFile(WithFlacStreamInfo(flac, 0, 1024), {0, 20000})), &why);
  ASSERT_NE(ActiveFlacReader(), nullptr) << why;
  EXPECT_EQ(ActiveFlacReader()->maxBlockSize, 1024u);
  testing::internal::CaptureStderr();
  // 20000 frames of 4 bytes cover the whole track, yet every byte stays zero: the fill goes silent
  // from the first frame.
  const Bytes ring = Ring(FillRingFlac, 20000 * 4);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(BgmStream.flacHealthy.load(), 0);
  EXPECT_EQ(ring, Bytes(ring.size(), 0));
  ASSERT_EQ(DamagedEntries().size(), 1u);
  EXPECT_EQ(DamagedEntries()[0].file, dir.path() + "block.Marv3H");
  EXPECT_NE(DamagedEntries()[0].why.find("larger than the largest its STREAMINFO declares (1024)"), std::string::npos)
      << DamagedEntries()[0].why;
  EXPECT_NE(said.find("block.Marv3H is damaged"), std::string::npos) << said;
  ClearDamagedEntries();
}

TEST_F(Decoders, FadeLastsOneHundredFillsAndScalesByTheGainSquared) {
  const auto pcm = Sweep(20000);
  const Bytes ogg = EncodeVorbis(pcm, 44100, {});
  const auto reference = DecodeVorbis(ogg);
  ASSERT_EQ(OpenOggBgm(Write("f.Marv3", MakeVorbisMusicFile(ogg))), 1);
  // A step of -0.01 from gain 1.0 takes 100 fills to reach 0.
  BgmStream.fadeStep = -0.01f;
  // 400 bytes are 100 frames of 16-bit stereo, 200 samples.
  uint8_t chunk[400];
  int fills = 0;
  size_t frame = 0;
  while (BgmStream.fadeGain.load() > 0.0f) {
    ASSERT_EQ(FillPcmVorbis(chunk, sizeof chunk), sizeof chunk);
    ++fills;
    // The gain read after a fill is the one that fill applied: the first fill, at 0.99, should
    // scale samples by 0.99 * 0.99 = 0.9801.
    const float g = BgmStream.fadeGain.load();
    for (size_t i = 0; i < sizeof chunk / 2; ++i) {
      const auto want = static_cast<int16_t>(static_cast<float>(reference[frame * 2 + i]) * g * g);
      ASSERT_NEAR(int16_t(chunk[2 * i] | chunk[2 * i + 1] << 8), want, 2) << "fill " << fills;
    }
    frame += sizeof chunk / 4;
  }
  EXPECT_EQ(fills, 100);
  // Once the gain reaches 0 the step is reset and the next fill is silence.
  EXPECT_EQ(BgmStream.fadeStep.load(), 0.0f);
  FillPcmVorbis(chunk, sizeof chunk);
  EXPECT_EQ(Bytes(chunk, chunk + sizeof chunk), Bytes(sizeof chunk, 0));
}

TEST_F(Decoders, FlacPlaysAtItsOwnWidthThroughTheLoop) {
  for (bool ogg : {false, true}) {
    const auto samples = Ramp(8000, 2, 24);
    const Bytes flac = EncodeFlac(samples, 2, 24, 96000, ogg);
    OpenFlacBgm(Write("BGM0001.Marv3H", MakeFlacMusicFile(flac, {2000, 5000})));
    ASSERT_NE(ActiveFlacReader(), nullptr) << (ogg ? "Ogg FLAC" : "FLAC");
    const FlacStreamInfo& info = ActiveFlacInfo();
    EXPECT_EQ(info.valid, 1);
    EXPECT_EQ(info.sampleRate, 96000);
    // 8000 frames at 96000 Hz last 83.3 ms, reported as 83.
    EXPECT_EQ(info.lengthMs, 83);
    EXPECT_EQ(BgmStream.channels, 2);
    EXPECT_EQ(BgmStream.sampleRate, 96000);
    EXPECT_EQ(BgmStream.bitsPerSample, 24);
    EXPECT_EQ(BgmStream.loopStart, 2000);
    EXPECT_EQ(BgmStream.loopLength, 5000);
    const Bytes stored = StoredBytes(samples, 24);
    // Loop start 2000 and length 5000 end at frame 7000; 40000 frames of 6 bytes are 240000 bytes.
    const Bytes want = Looped(stored, 6, 2000, 7000, 40000);
    EXPECT_EQ(Ring(FillRingFlac, 40000 * 6), want) << (ogg ? "Ogg FLAC" : "FLAC");
    EXPECT_EQ(BgmStream.flacHealthy.load(), 1);
  }
}

TEST_F(Decoders, FlacSamplesAreStoredInTheirWidth) {
  // Each case pairs samples with the bytes they must become: 8-bit as unsigned bytes offset by 128
  // (-128 to 0x00, 0 to 0x80), 16- and 24-bit as little-endian two's complement.
  const struct Case {
    int channels, bits;
    std::vector<int32_t> samples;
    Bytes bytes;
  } cases[] = {
      {1, 8, {-128, 127, 0, -1}, {0x00, 0xFF, 0x80, 0x7F}},
      {2, 16, {-1, 0x1234, -32768, 1}, {0xFF, 0xFF, 0x34, 0x12, 0x00, 0x80, 0x01, 0x00}},
      {2, 24, {-2, 0x123456, -8388608, 7}, {0xFE, 0xFF, 0xFF, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x07, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    // Repeat the pattern to a whole block, so the first frames come from a fill and the rest
    // from the carry.
    std::vector<int32_t> samples;
    Bytes want;
    for (int i = 0; i < 1000; ++i) {
      samples.insert(samples.end(), c.samples.begin(), c.samples.end());
      want.insert(want.end(), c.bytes.begin(), c.bytes.end());
    }
    // 1000 repeats give 4000 mono frames for 8 bits and 2000 stereo frames for the others.
    const size_t frames = samples.size() / c.channels;
    OpenFlacBgm(Write("w.Marv3H", MakeFlacMusicFile(EncodeFlac(samples, c.channels, c.bits, 48000, false),
                                                  {0, static_cast<int32_t>(frames)})));
    ASSERT_NE(ActiveFlacReader(), nullptr);
    EXPECT_EQ(Ring(FillRingFlac, static_cast<uint32_t>(want.size())), want) << c.bits << " bits";
  }
}

TEST_F(Decoders, FlacCarryIsNeverOverrun) {
  const auto samples = Ramp(4096, 2, 16);
  OpenFlacBgm(Write("c.Marv3H", MakeFlacMusicFile(EncodeFlac(samples, 2, 16, 44100, false), {0, 4096})));
  FlacReader* reader = ActiveFlacReader();
  ASSERT_NE(reader, nullptr);
  // The carry holds one largest block of 16-bit stereo, 4 bytes per frame.
  EXPECT_EQ(reader->carry.size(), size_t(reader->maxBlockSize) * 4);
  // A frame larger than the stream's largest block, or of another layout, is refused.
  std::vector<FLAC__int32> left(reader->maxBlockSize + 1), right(reader->maxBlockSize + 1);
  const FLAC__int32* const channels[] = {left.data(), right.data()};
  // A hand-built header goes straight to StoreFrame: one frame over the largest block aborts,
  // exactly the largest continues, and one channel against a two-channel stream aborts.
  FLAC__Frame frame{};
  frame.header.blocksize = reader->maxBlockSize + 1;
  frame.header.channels = 2;
  frame.header.bits_per_sample = 16;
  EXPECT_EQ(reader->StoreFrame(&frame, channels), FLAC__STREAM_DECODER_WRITE_STATUS_ABORT);
  frame.header.blocksize = reader->maxBlockSize;
  EXPECT_EQ(reader->StoreFrame(&frame, channels), FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE);
  frame.header.channels = 1;
  EXPECT_EQ(reader->StoreFrame(&frame, channels), FLAC__STREAM_DECODER_WRITE_STATUS_ABORT);
}

TEST_F(Decoders, SixteenBitFlacLoopsOnWholeFrames) {
  const auto samples = Ramp(6000, 2, 16);
  OpenFlacBgm(Write("s.Marv3H", MakeFlacMusicFile(EncodeFlac(samples, 2, 16, 44100, false), {1000, 3000})));
  ASSERT_NE(ActiveFlacReader(), nullptr);
  // Loop start 1000 and length 3000 end at frame 4000; 12000 frames of 4 bytes are compared byte
  // for byte.
  EXPECT_EQ(Ring(FillRingFlac, 12000 * 4), Looped(StoredBytes(samples, 16), 4, 1000, 4000, 12000));
}

TEST_F(Decoders, BrokenOrMissingFlacIsSilent) {
  const auto samples = Ramp(20000, 2, 24);
  Bytes flac = EncodeFlac(samples, 2, 24, 96000, false);
  flac.resize(flac.size() / 2);  // the stream ends long before its loop end
  OpenFlacBgm(Write("b.Marv3H", MakeFlacMusicFile(flac, {0, 20000})));
  ASSERT_NE(ActiveFlacReader(), nullptr);
  // 20000 frames of 6 bytes cover the whole loop, which now runs past the truncated stream.
  const Bytes ring = Ring(FillRingFlac, 20000 * 6);
  EXPECT_EQ(BgmStream.flacHealthy.load(), 0);
  // The last 1000 frames, 6000 bytes, are silence because the data ran out before them.
  EXPECT_EQ(Bytes(ring.end() - 6000, ring.end()), Bytes(6000, 0));
  EXPECT_EQ(Ring(FillRingFlac, 600), Bytes(600, 0)) << "silent until the next track";

  BgmStream.flacHealthy = 1;
  OpenFlacBgm(dir.path() + "missing.Marv3H");
  EXPECT_EQ(ActiveFlacReader(), nullptr);
  EXPECT_EQ(ActiveFlacInfo().valid, 0);
  EXPECT_EQ(Ring(FillRingFlac, 600), Bytes(600, 0));
  // A Vorbis stream under a FLAC name is not opened.
  OpenFlacBgm(Write("v.Marv3H", EncodeVorbis(Sweep(2000), 44100, {})));
  EXPECT_EQ(ActiveFlacReader(), nullptr) << "not FLAC";
}

// Bytes after a track (padding, a damaged tail) cost reading time in proportion to their size:
// opening, playing and jumping back to the loop start read each byte a bounded number of times,
// and the music is the same as without them.
TEST_F(Decoders, PaddedTracksAreReadInTimeLinearInTheirSize) {
  const Bytes ogg = EncodeVorbis(Sweep(20000), 44100, {"LOOPSTART=3000", "LOOPLENGTH=12000"});
  const Bytes flac = EncodeFlac(Ramp(20000, 2, 24), 2, 24, 96000, false);
  const Bytes oggFlac = EncodeFlac(Ramp(20000, 2, 24), 2, 24, 96000, true);
  const LoopPoints loop{3000, 12000};
  // 4 MiB, 4194304 bytes, of padding.
  constexpr size_t kPadding = size_t{4} << 20;
  std::mt19937 rng(7);
  Bytes noise(kPadding);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  const Bytes zeros(kPadding, 0);
  auto append = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // FLAC padding is appended to the stream before MakeFlacMusicFile adds its trailer, so it sits
  // between the audio and the loop points.
  const struct Case {
    const char* what;
    bool hires;
    Bytes plain, padded;
  } cases[] = {
      {"Vorbis, zeros after it", false, MakeVorbisMusicFile(ogg), append(MakeVorbisMusicFile(ogg), zeros)},
      {"Vorbis, noise after it", false, MakeVorbisMusicFile(ogg), append(MakeVorbisMusicFile(ogg), noise)},
      {"FLAC, zeros before the loop", true, MakeFlacMusicFile(flac, loop),
       MakeFlacMusicFile(append(flac, zeros), loop)},
      {"FLAC, noise before the loop", true, MakeFlacMusicFile(flac, loop),
       MakeFlacMusicFile(append(flac, noise), loop)},
      {"Ogg FLAC, zeros before the loop", true, MakeFlacMusicFile(oggFlac, loop),
       MakeFlacMusicFile(append(oggFlac, zeros), loop)},
  };
  // The first 8,000 frames, a jump back to the loop start, 4,000 frames more.
  auto play = [](bool hires, const std::string& path) {
    if (hires) {
      OpenFlacBgm(path);
    } else {
      OpenOggBgm(path);
    }
    const PcmSource& source = hires ? kFlacSource : kVorbisSource;
    // 24-bit stereo FLAC frames take 6 bytes, 16-bit stereo Vorbis frames 4.
    const int frameBytes = hires ? 6 : 4;
    Bytes pcm(12000 * frameBytes);
    BgmStream.bytesDelivered = 0;
    source.fill(pcm.data(), 8000 * frameBytes);
    source.rewind();
    source.fill(pcm.data() + 8000 * frameBytes, 4000 * frameBytes);
    return pcm;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes want = play(c.hires, Write("plain.Marv3", c.plain));
    // Reset only before the padded run, so the bound covers that run alone.
    BgmStream.fileBytesRead = 0;
    const Bytes got = play(c.hires, Write("padded.Marv3", c.padded));
    // At most three reads per byte of a file over 4 MiB keeps the cost linear in the padding.
    EXPECT_LE(BgmStream.fileBytesRead, 3 * c.padded.size());
    EXPECT_EQ(got, want);
    // Vorbis takes these from its comments, FLAC from its trailer, and the padding changes
    // neither.
    EXPECT_EQ(BgmStream.loopStart, 3000);
    EXPECT_EQ(BgmStream.loopLength, 12000);
  }
}

// A file larger than any track is refused before anything is read from it.
TEST_F(Decoders, MusicFilesLargerThanAnyTrackAreRefusedUnread) {
  const std::string vorbis = Write("big.Marv3", MakeVorbisMusicFile(EncodeVorbis(Sweep(3000), 44100, {})));
  const std::string flac = Write("big.Marv3H", MakeFlacMusicFile(EncodeFlac(Ramp(3000, 2, 24), 2, 24, 96000, false),
                                                                   {0, 3000}));
  for (const std::string& path : {vorbis, flac}) {
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMaxMusicFileBytes + 1)), 0);  // a sparse tail
    BgmStream.fileBytesRead = 0;
    testing::internal::CaptureStderr();
    if (path == vorbis) {
      EXPECT_EQ(OpenOggBgm(path), -1);
    } else {
      OpenFlacBgm(path);
      EXPECT_EQ(ActiveFlacReader(), nullptr);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_NE(err.find("larger than the 268435456 bytes a track may have"), std::string::npos) << err;
    // Nothing was read, so the size alone decided the refusal.
    EXPECT_EQ(BgmStream.fileBytesRead, 0u);
  }
}

}  // namespace
