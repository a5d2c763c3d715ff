// Checks the music files the build wrote into bin/bgm, and the high-resolution encoding, played
// through the game's own readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "content/music/music_files.h"
#include "content/music/tracks.h"
#include "sound/bgm_stream.h"
#include "sound/flac_music.h"
#include "sound/scramble.h"
#include "sound/vorbis_music.h"
#include "tests/support/temp_folder.h"

namespace {

// A normal track as the game plays it: opened by the game's Vorbis reader, its loop as the reader
// takes it from the comments, and its samples from the file start to the loop end.
struct Played {
  int64_t loopStart = 0, loopLength = 0;
  std::vector<int16_t> pcm;  // interleaved stereo
  size_t bytesPastLoopEnd = 0;  // what the stream still holds after the loop end (a frame at most)
};

bool PlayTrack(const std::string& path, Played& p) {
  BgmStream.fadeGain = 1.0f;
  BgmStream.fadeStep = 0.0f;
  if (OpenOggBgm(path) != 1) return false;
  BgmStream.bytesDelivered = 0;
  p.loopStart = BgmStream.loopStart;
  p.loopLength = BgmStream.loopLength;
  std::vector<uint8_t> chunk(65536);
  for (;;) {
    const size_t got = FillPcmVorbis(chunk.data(), chunk.size());
    const size_t old = p.pcm.size();
    p.pcm.resize(old + got / 2);
    std::memcpy(p.pcm.data() + old, chunk.data(), got / 2 * 2);
    if (got < chunk.size()) break;  // the loop end
  }
  BgmStream.loopLength += 1;
  p.bytesPastLoopEnd = FillPcmVorbis(chunk.data(), 4);
  ClearVorbisStream();
  return true;
}

// Relative strength of the twelve pitch classes over the loop (C = 0).
std::array<double, 12> Chroma(const std::vector<int16_t>& pcm, size_t from, size_t to) {
  const size_t n = 8192;
  std::array<double, 12> chroma{};
  for (int k = 0; k < 32; ++k) {
    size_t start = from + (to - from - n) * k / 32;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) a[i] = (pcm[2 * (start + i)] + pcm[2 * (start + i) + 1]) * (0.5 - 0.5 * std::cos(2 * M_PI * i / n));
    for (size_t i = 1, j = 0; i < n; ++i) {  // radix-2 FFT
      size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
      std::complex<double> wl(std::cos(-2 * M_PI / len), std::sin(-2 * M_PI / len));
      for (size_t i = 0; i < n; i += len) {
        std::complex<double> w(1);
        for (size_t j = 0; j < len / 2; ++j, w *= wl) {
          auto u = a[i + j], v = a[i + j + len / 2] * w;
          a[i + j] = u + v;
          a[i + j + len / 2] = u - v;
        }
      }
    }
    for (size_t bin = 0; bin < n / 2; ++bin) {
      double hz = bin * 44100.0 / n;
      if (hz < 80 || hz > 2000) continue;
      int pc = static_cast<int>(std::lround(12 * std::log2(hz / 261.6256))) % 12;
      chroma[(pc + 12) % 12] += std::abs(a[bin]);
    }
  }
  return chroma;
}

struct TrackExpect {
  int number;
  int scale;  // pitch class of the major scale whose notes the track uses (C = 0)
  int bpm;    // the song's tempo: with the scale, it tells the songs apart
};

// Title C major, Brick Street G major, Ice and Snow E minor (G), Scrap D minor (F), Abandoned
// Houses A minor (C), Sky D major, Dark Zone C minor (Eb), first-part ending F major, final
// ending Bb major, Crystal Palace E major, Underwater F# minor (A).
const TrackExpect kTracks[] = {
    {MUSIC_TITLE, 0, 96},          {MUSIC_BRICK_STREET, 7, 118},      {MUSIC_ICE_AND_SNOW, 7, 80},
    {MUSIC_SCRAP, 5, 108},         {MUSIC_ABANDONED_HOUSES, 0, 84},   {MUSIC_SKY, 2, 100},
    {MUSIC_DARK_ZONE, 3, 92},      {MUSIC_FIRST_PART_ENDING, 5, 76},  {MUSIC_FINAL_ENDING, 10, 84},
    {MUSIC_CRYSTAL_PALACE, 4, 104}, {MUSIC_UNDERWATER, 9, 72},
};
static_assert(std::size(kTracks) == kMusicCount, "every music number has its file");

class ShippedTrack : public testing::TestWithParam<TrackExpect> {};

TEST_P(ShippedTrack, DecodesLoopsAndSoundsRight) {
  const TrackExpect& x = GetParam();
  const char* bin = std::getenv("MARV3_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const std::string name = BgmFileName(x.number);
  Played d;
  ASSERT_TRUE(PlayTrack(std::string(bin) + "/bgm/" + name, d)) << name << " does not open in the game's reader";

  // the loop of the comments (the reader keeps it when it lies inside the stream), played up to
  // its end, which is the stream's end
  const int64_t start = d.loopStart, length = d.loopLength;
  ASSERT_GT(start, 0) << "no loop comments the reader takes";
  ASSERT_GT(length, 0);
  ASSERT_EQ(static_cast<int64_t>(d.pcm.size() / 2), start + length);
  EXPECT_EQ(d.bytesPastLoopEnd, 0u);
  EXPECT_LT(start, 10 * 44100);
  EXPECT_GE(length, 40 * 44100);
  EXPECT_LE(length, 95 * 44100);

  // level: not clipped, about the common music loudness
  double sum = 0;
  int peak = 0;
  for (int16_t s : d.pcm) {
    sum += double(s) * s;
    peak = std::max(peak, std::abs(int(s)));
  }
  double rmsDb = 10 * std::log10(sum / d.pcm.size()) - 20 * std::log10(32768.0);
  EXPECT_LT(peak, 32700);
  EXPECT_GT(rmsDb, -23.0);
  EXPECT_LT(rmsDb, -15.0);

  // the jump from the loop's last frame to its first is no larger than the music's own steps
  // (with some room for the coding noise at the stream's two ends)
  std::vector<int> steps;
  for (size_t i = 2 * (start + 1); i < d.pcm.size(); i += 2) steps.push_back(std::abs(d.pcm[i] - d.pcm[i - 2]));
  std::sort(steps.begin(), steps.end());
  int typical = steps[steps.size() * 999 / 1000] * 3 / 2;
  for (int c = 0; c < 2; ++c) {
    int seam = std::abs(d.pcm[2 * start + c] - d.pcm[d.pcm.size() - 2 + c]);
    EXPECT_LE(seam, typical) << "channel " << c;
  }

  // harmony: of the twelve diatonic scales, the track's own holds the most energy, and most of it
  auto chroma = Chroma(d.pcm, start, start + length);
  static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
  double all = 0, share[12] = {};
  for (int i = 0; i < 12; ++i) all += chroma[i];
  for (int root = 0; root < 12; ++root)
    for (int step : kMajor) share[root] += chroma[(root + step) % 12] / all;
  int best = static_cast<int>(std::max_element(share, share + 12) - share);
  EXPECT_EQ(best, x.scale);
  EXPECT_GT(share[x.scale], 0.7);
}

INSTANTIATE_TEST_SUITE_P(Music, ShippedTrack, testing::ValuesIn(kTracks),
                         [](const testing::TestParamInfo<TrackExpect>& i) { return "BGM" + std::to_string(i.param.number); });

TEST(MusicTracks, EveryTrackComposes) {
  for (int n = 0; n < kMusicCount; ++n) EXPECT_NO_THROW(synth::CompileSong(music::Track(n))) << n;
  EXPECT_THROW(music::Track(kMusicCount), std::out_of_range);
}

// Each music number gives its own song (the file test above checks the scales).
TEST(MusicTracks, EachMusicNumberIsItsSong) {
  for (const TrackExpect& x : kTracks) {
    const synth::SongDef s = music::Track(x.number);
    EXPECT_EQ(s.number, x.number);
    EXPECT_EQ(s.bpm, x.bpm) << "music number " << x.number;
  }
}

TEST(HiResMusic, ScrambledFlacWithLoopTrailer) {
  synth::SongDef s;
  s.bpm = 150;
  s.parts = {{.name = "lead", .inst = synth::Inst::Bell, .role = synth::Role::Melody, .reverb = 0.4f}};
  s.sections = {{.name = "I", .chords = "C", .melody = "c5 e5 g5 - . . . .", .parts = "lead"},
                {.name = "A", .chords = "F", .melody = "a5 - f5 - c5 - - -", .parts = "lead"}};
  s.intro = "I";
  s.loop = "A";
  synth::RenderedSong r = synth::RenderSong(s, music::kHiResRate);
  std::vector<uint8_t> file = music::MakeHiResTrack(r);

  // the trailer is stored as it is
  ASSERT_GT(file.size(), kFlacLoopTrailerSize);
  LoopPoints loop = ReadFlacLoopTrailer(file.data() + file.size() - kFlacLoopTrailerSize);
  EXPECT_EQ(loop.start, static_cast<int32_t>(r.loopStart));
  EXPECT_EQ(loop.length, static_cast<int32_t>(r.loopLength));
  EXPECT_EQ(loop.start, 96000 * 4 * 60 / 150);

  // the stream before it is scrambled native FLAC
  std::vector<uint8_t> flac(file.begin(), file.end() - kFlacLoopTrailerSize);
  EXPECT_NE(std::memcmp(flac.data(), "fLaC", 4), 0);
  ScrambleMusicBytes(kFlacMusicKey, 0, flac.data(), flac.size());
  ASSERT_EQ(std::memcmp(flac.data(), "fLaC", 4), 0);

  // the game's reader plays the file: 96 kHz, stereo, 24 bits, the loop's length
  TempExeFolder dir;
  const std::string path = dir.path() + "BGM0000.Marv3H";
  WriteBytes(path, file);
  FlacStreamInfo info{};
  std::unique_ptr<FlacReader> reader(FlacReader::Create(path, info));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(info.sampleRate, 96000);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.bitsPerSample, 24);
  EXPECT_EQ(reader->totalSamples, static_cast<uint64_t>(loop.start) + loop.length);
  std::vector<uint8_t> stored(r.left.size() * 6 + 6);
  ASSERT_EQ(reader->Read(stored.data(), stored.size()), r.left.size() * 6);
  // lossless: every sample is the rendered value at 24 bits
  auto sample = [&](size_t i) {
    const uint8_t* b = stored.data() + 3 * i;
    return static_cast<int32_t>(static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16) << 8) >> 8;
  };
  size_t mismatches = 0;
  for (size_t i = 0; i < r.left.size(); ++i) {
    mismatches += sample(2 * i) != std::lround(r.left[i] * 8388607.0f);
    mismatches += sample(2 * i + 1) != std::lround(r.right[i] * 8388607.0f);
  }
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
