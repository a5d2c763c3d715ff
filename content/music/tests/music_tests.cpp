// Checks the music files the build wrote into bin/bgm, and the high-resolution encoding.
#include <FLAC/stream_decoder.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/file_io.h"
#include "content/music/music_files.h"
#include "content/music/tracks.h"
#include "sound/scramble.h"

namespace {

// A scrambled file in memory, unscrambled as vorbisfile reads it.
struct ScrambledSource {
  std::vector<uint8_t> bytes;
  size_t pos = 0;
};

size_t Read(void* dst, size_t size, size_t count, void* src) {
  auto* s = static_cast<ScrambledSource*>(src);
  size_t n = std::min(size * count, s->bytes.size() - s->pos);
  std::memcpy(dst, s->bytes.data() + s->pos, n);
  ScrambleMusicBytes(kVorbisMusicKey, s->pos, static_cast<uint8_t*>(dst), n);
  s->pos += n;
  return size ? n / size : 0;
}

int Seek(void* src, ogg_int64_t offset, int whence) {
  auto* s = static_cast<ScrambledSource*>(src);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(s->pos) : static_cast<int64_t>(s->bytes.size());
  if (base + offset < 0 || base + offset > static_cast<int64_t>(s->bytes.size())) return -1;
  s->pos = static_cast<size_t>(base + offset);
  return 0;
}

long Tell(void* src) { return static_cast<long>(static_cast<ScrambledSource*>(src)->pos); }

struct Decoded {
  int channels = 0;
  long rate = 0;
  std::vector<std::string> comments;
  int64_t total = 0;
  std::vector<int16_t> pcm;  // interleaved stereo
};

bool DecodeTrack(const std::string& path, Decoded& d) {
  ScrambledSource src;
  if (!ReadWholeFile(path, src.bytes)) return false;
  OggVorbis_File vf;
  ov_callbacks cb{Read, Seek, nullptr, Tell};
  if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) return false;
  vorbis_info* vi = ov_info(&vf, -1);
  d.channels = vi->channels;
  d.rate = vi->rate;
  vorbis_comment* vc = ov_comment(&vf, -1);
  for (int i = 0; i < vc->comments; ++i) d.comments.emplace_back(vc->user_comments[i], vc->comment_lengths[i]);
  d.total = ov_pcm_total(&vf, -1);
  char buf[8192];
  int section = 0;
  for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;) {
    size_t old = d.pcm.size();
    d.pcm.resize(old + n / 2);
    std::memcpy(d.pcm.data() + old, buf, n);
  }
  ov_clear(&vf);
  return true;
}

long long LoopValue(const std::vector<std::string>& comments, const std::string& tag) {
  for (const std::string& c : comments)
    if (c.rfind(tag, 0) == 0) return std::atoll(c.c_str() + tag.size());
  return -1;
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
};

// Title C major, Brick Street G major, Ice and Snow E minor (G), Scrap D minor (F), Abandoned
// Houses A minor (C), Sky D major, Dark Zone C minor (Eb), first-part ending F major, final
// ending Bb major, Crystal Palace E major, Underwater F# minor (A).
const TrackExpect kTracks[] = {{0, 0}, {1, 7}, {2, 7}, {3, 5}, {4, 0}, {5, 2},
                               {6, 3}, {7, 5}, {8, 10}, {9, 4}, {10, 9}};

class ShippedTrack : public testing::TestWithParam<TrackExpect> {};

TEST_P(ShippedTrack, DecodesLoopsAndSoundsRight) {
  const TrackExpect& x = GetParam();
  const char* bin = std::getenv("MARV3_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const std::string name = BgmFileName(x.number);
  Decoded d;
  ASSERT_TRUE(DecodeTrack(std::string(bin) + "/bgm/" + name, d)) << name << " is not a scrambled Ogg Vorbis file";
  EXPECT_EQ(d.channels, 2);
  EXPECT_EQ(d.rate, 44100);

  // exactly the two loop comments, and the loop ends where the stream ends
  ASSERT_EQ(d.comments.size(), 2u);
  long long start = LoopValue(d.comments, kLoopStartTag), length = LoopValue(d.comments, kLoopLengthTag);
  ASSERT_GE(start, 0);
  ASSERT_GT(length, 0);
  EXPECT_EQ(start + length, d.total);
  ASSERT_EQ(static_cast<int64_t>(d.pcm.size() / 2), d.total);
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
  auto chroma = Chroma(d.pcm, start, d.total);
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
  for (int n = 0; n < music::kTrackCount; ++n) EXPECT_NO_THROW(synth::CompileSong(music::Track(n))) << n;
  EXPECT_THROW(music::Track(music::kTrackCount), std::out_of_range);
}

// libFLAC reading from memory.
struct FlacMemory {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
  unsigned rate = 0, channels = 0, bits = 0;
  uint64_t total = 0;
  std::vector<int32_t> pcm{};
};

FLAC__StreamDecoderReadStatus FlacRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* c) {
  auto* m = static_cast<FlacMemory*>(c);
  size_t n = std::min(*bytes, m->bytes->size() - m->pos);
  std::memcpy(buffer, m->bytes->data() + m->pos, n);
  m->pos += n;
  *bytes = n;
  return n ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderWriteStatus FlacWrite(const FLAC__StreamDecoder*, const FLAC__Frame* f, const FLAC__int32* const buf[], void* c) {
  auto* m = static_cast<FlacMemory*>(c);
  for (unsigned i = 0; i < f->header.blocksize; ++i)
    for (unsigned ch = 0; ch < f->header.channels; ++ch) m->pcm.push_back(buf[ch][i]);
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacMeta(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* md, void* c) {
  auto* m = static_cast<FlacMemory*>(c);
  if (md->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  m->rate = md->data.stream_info.sample_rate;
  m->channels = md->data.stream_info.channels;
  m->bits = md->data.stream_info.bits_per_sample;
  m->total = md->data.stream_info.total_samples;
}

void FlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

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

  FlacMemory m{&flac};
  FLAC__StreamDecoder* dec = FLAC__stream_decoder_new();
  ASSERT_EQ(FLAC__stream_decoder_init_stream(dec, FlacRead, nullptr, nullptr, nullptr, nullptr, FlacWrite, FlacMeta, FlacError, &m),
            FLAC__STREAM_DECODER_INIT_STATUS_OK);
  EXPECT_TRUE(FLAC__stream_decoder_process_until_end_of_stream(dec));
  FLAC__stream_decoder_delete(dec);
  EXPECT_EQ(m.rate, 96000u);
  EXPECT_EQ(m.channels, 2u);
  EXPECT_EQ(m.bits, 24u);
  EXPECT_EQ(m.total, static_cast<uint64_t>(loop.start) + loop.length);
  ASSERT_EQ(m.pcm.size(), 2 * r.left.size());
  // lossless: every sample is the rendered value at 24 bits
  size_t mismatches = 0;
  for (size_t i = 0; i < r.left.size(); ++i) {
    mismatches += m.pcm[2 * i] != std::lround(r.left[i] * 8388607.0f);
    mismatches += m.pcm[2 * i + 1] != std::lround(r.right[i] * 8388607.0f);
  }
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
