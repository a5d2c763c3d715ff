/*
 * Tests the music stream's helpers through tables of cases: the WAV data-tag scan, the
 * loop-comment parser, the loop-point check and the ring's refill segments. The last test plays a
 * looped counting stream through a mixer buffer. It drives BgmStreamPass repeatedly with
 * CountingFill and CountingRewind as the source. Each frame carries its own position, so the mixed
 * output can be checked against FrameValue frame by frame. All tests share the global BgmStream,
 * so each one sets the loop points and counters it relies on.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "platform/dsound/mixer.h"
#include "platform/sys/crand.h"
#include "sound/bgm_stream.h"
#include "sound/loop_comments.h"
#include "sound/wav_scan.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v as four little-endian bytes, the order ScanWavData reads the size field in.
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// `padding` filler bytes, then a "data" chunk declaring `declared` bytes, then `body` bytes.
Bytes Wav(size_t padding, uint32_t declared, size_t body) {
  Bytes b(padding, 'x');
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, declared);
  b.resize(b.size() + body, 7);
  return b;
}

TEST(WavScan, FindsTheFirstDataTagInTheBytesRead) {
  const struct Case {
    const char* what;
    Bytes file;
    uint64_t fileSize;  // 0: the file's own size
    bool found;
    uint32_t offset, size;
  } cases[] = {
      {"plain", Wav(36, 400, 400), 0, true, 44, 400},
      {"size with high bytes", Wav(36, 0x80A0B0C0, 16), 0xF0000000, true, 44, 0x80A0B0C0},
      {"declared size capped by the file", Wav(36, 0x0000FFFF, 100), 0, true, 44, 100},
      {"tag at the last place", Wav(2992, 100, 100), 0, true, 3000, 100},
      {"tag one byte later", Wav(2993, 100, 100), 0, false, 0, 0},
      {"size field cut off", Wav(40, 100, 0), 46, false, 0, 0},
      {"no tag", Bytes(500, 'x'), 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    Bytes file = c.file;
    // A fileSize smaller than the built file cuts it short. In "size field cut off", 46 of the 48
    // bytes are kept: the tag at 40 stays, but only two of its size bytes do.
    const uint64_t size = c.fileSize != 0 ? c.fileSize : file.size();
    if (c.fileSize != 0 && c.fileSize < file.size()) file.resize(c.fileSize);
    // Only the first kWavScanBytes are passed. "tag at the last place" puts the tag at 2992, so
    // its size field ends exactly at byte 3000. One byte later the field no longer fits.
    const WavData w = ScanWavData(file.data(), std::min(file.size(), kWavScanBytes), size);
    EXPECT_EQ(w.found, c.found) << c.what;
    EXPECT_EQ(w.offset, c.offset) << c.what;
    EXPECT_EQ(w.size, c.size) << c.what;
  }
  // The letters inside an earlier chunk win over the real chunk.
  Bytes file = Wav(12, 0x20, 0);
  const Bytes real = Wav(0, 50, 50);
  file.insert(file.end(), real.begin(), real.end());
  // The earlier tag sits at 12, so its offset is 12 + 8 = 20. Its declared 0x20 fits because the
  // appended real chunk supplies 58 more bytes.
  const WavData w = ScanWavData(file.data(), file.size(), file.size());
  EXPECT_EQ(w.offset, 20u);
  EXPECT_EQ(w.size, 0x20u);
}

// Only upper-case keys followed by '=' count, and a later key overrides an earlier one. A value is
// read as a leading signed number after spaces, so "+42abc" gives 42. An empty value gives 0, a
// start beyond range saturates at INT32_MAX, and a start without a length gives 0, 0.
TEST(LoopComments, Table) {
  const struct Case {
    std::vector<std::string> comments;
    int32_t start, length;
  } cases[] = {
      {{"LOOPSTART=100", "LOOPLENGTH=200"}, 100, 200},
      {{"LOOPSTART=100"}, 0, 0},
      {{}, 0, 0},
      {{"loopstart=100", "LOOPLENGTH=5"}, 0, 5},
      {{"LOOPSTART=", "LOOPLENGTH=7"}, 0, 7},
      {{"LOOPSTART=  +42abc", "LOOPLENGTH=-3x"}, 42, -3},
      {{"LOOPSTART=1", "LOOPSTART=9", "TITLE=x"}, 9, 0},
      {{"LOOPSTART=99999999999", "LOOPLENGTH=1"}, INT32_MAX, 1},
      {{"ENCODER=x", "LOOPLENGTHX=5", "LOOPSTART", "LOOPLENGTH=5"}, 0, 5},
  };
  for (const Case& c : cases) {
    const LoopPoints loop = LoopFromComments(c.comments);
    EXPECT_EQ(loop.start, c.start) << testing::PrintToString(c.comments);
    EXPECT_EQ(loop.length, c.length) << testing::PrintToString(c.comments);
  }
}

// The rows keep a loop only when start is at least 0, length is above 0 and start + length is at
// most total; otherwise the whole stream plays. 5 + 6 of 10 overruns by one and falls back.
// INT32_MAX + INT32_MAX must be summed wider than 32 bits to be caught.
TEST(LoopPoints, InvalidLoopsPlayTheWholeStream) {
  const struct Case {
    int64_t start, length, total, wantStart, wantLength;
  } cases[] = {
      {5, 5, 10, 5, 5},
      {0, 10, 10, 0, 10},
      {5, 6, 10, 0, 10},
      {-1, 5, 10, 0, 10},
      {3, 0, 10, 0, 10},
      {INT32_MAX, INT32_MAX, 10, 0, 10},  // no 32-bit wrap-around
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetLoopPoints(c.start, c.length, c.total);
    EXPECT_EQ(BgmStream.loopStart, c.wantStart) << c.start << "+" << c.length << " of " << c.total;
    EXPECT_EQ(BgmStream.loopLength, c.wantLength) << c.start << "+" << c.length << " of " << c.total;
  }
}

// The refill runs from last up to write, split at the ring's end. From 245000 to 1000 that is 760
// bytes up to the end, then 1000 from the start, which implies a 245,760-byte ring. Equal offsets
// refill nothing.
TEST(Ring, RefillRunsFromTheLastOffsetToTheWriteCursor) {
  const struct Case {
    uint32_t last, write, first, second;
  } cases[] = {
      {100, 300, 200, 0},
      {245000, 1000, 760, 1000},
      {245000, 0, 760, 0},
      {0, 245756, 245756, 0},
      {500, 500, 0, 0},
  };
  for (const Case& c : cases) {
    const RingSegments s = RefillSegments(c.last, c.write);
    EXPECT_EQ(s.first, c.first) << c.last << " -> " << c.write;
    EXPECT_EQ(s.second, c.second) << c.last << " -> " << c.write;
  }
}

// A stream whose frame i carries i (low 15 bits left, the rest right), looping 1,000..21,000:
// far shorter than the first refill, so one segment jumps back more than once.
constexpr int64_t kLoopStart = 1000, kLoopLength = 20000;

// The frame number heard at position `played`. Positions run straight to the loop end at 21000,
// then wrap: 21005 gives 1000 + 20005 % 20000 = 1005.
int32_t FrameValue(int64_t played) {
  return static_cast<int32_t>(played < kLoopStart + kLoopLength ? played
                                                                 : kLoopStart + (played - kLoopStart) % kLoopLength);
}

size_t CountingFill(uint8_t* dst, size_t n) {
  // Cuts the request at the loop end (4 bytes a frame), so no frame past 21000 is written before
  // the rewind.
  n = ClampToLoopEnd(n, 4);
  for (size_t i = 0; i < n; ++i) {
    const int64_t byte = BgmStream.bytesDelivered + static_cast<int64_t>(i);
    const auto frame = static_cast<uint32_t>(byte / 4);
    // Each frame is a left then a right 16-bit sample: left holds the low 15 bits of the frame
    // number, right the rest. Frame 40000 gives left 7232 and right 1. Both stay non-negative.
    const uint16_t sample = static_cast<uint16_t>(byte % 4 < 2 ? frame & 0x7FFF : frame >> 15);
    // Samples are written low byte first.
    dst[i] = static_cast<uint8_t>(byte % 2 == 0 ? sample : sample >> 8);
  }
  BgmStream.bytesDelivered += static_cast<int64_t>(n);
  return n;
}

bool CountingRewind() {
  RestartLoopCount(4);
  return true;
}

TEST(Ring, PlaybackHearsTheLoopedStreamInOrder) {
  dsound::Mixer mixer(44100, 512);  // same rate: the mix gives back the exact samples
  auto buffer = mixer.CreateBuffer({2, 44100, 16}, kBgmRingBytes);
  ASSERT_TRUE(buffer);
  // The total equals the loop end, so the loop is kept.
  SetLoopPoints(kLoopStart, kLoopLength, kLoopStart + kLoopLength);
  BgmStream.bytesDelivered = 0;
  BgmStream.channels = 2;
  BgmStream.restartPending = 1;
  const PcmSource source{CountingFill, CountingRewind};
  uint32_t last = 0;
  int64_t played = 0;
  // A fixed seed makes the uneven pass lengths the same every run.
  CSrand(7);
  std::vector<float> out;
  for (int pass = 0; pass < 120; ++pass) {
    BgmStreamPass(*buffer, source, -200, last);
    ASSERT_EQ(BgmStream.restartPending.load(), 0);
    // Passes come at uneven times, once almost a whole lap late.
    const uint32_t frames = pass == 60 ? 60000 : 256 + CRand() % 4096;
    out.resize(size_t(frames) * 2);
    mixer.Mix(out.data(), frames);
    // The buffer plays at volume -200, so each output sample is divided by that gain before being
    // scaled back to 16-bit units.
    const float gain = dsound::VolumeToGain(-200);
    for (uint32_t i = 0; i < frames; ++i, ++played) {
      const int32_t want = FrameValue(played);
      const int32_t left = static_cast<int32_t>(std::lround(out[2 * i] / gain * 32768));
      const int32_t right = static_cast<int32_t>(std::lround(out[2 * i + 1] / gain * 32768));
      // Rejoins the two halves as CountingFill split them; any lost, repeated or stale byte breaks
      // the equality.
      ASSERT_EQ(left | right << 15, want) << "frame " << played << " pass " << pass;
    }
  }
  // One lap of the ring is kBgmRingBytes / 4 frames, and more than four laps must have played.
  EXPECT_GT(played, 4 * int64_t(kBgmRingBytes / 4));  // several laps of the ring
}

}  // namespace
