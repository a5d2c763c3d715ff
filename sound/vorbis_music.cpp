#include "sound/vorbis_music.h"

#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/file_io.h"
#include "sound/loop_comments.h"
#include "sound/scramble.h"

namespace {

constexpr int kVorbisBytesPerFrame = 4;
constexpr long kVorbisReadBytes = 4096;
constexpr int kMaxHoles = 64;  // holes skipped in one fill before it gives up

struct VorbisState {
  OggVorbis_File vorbisFile{};
  bool vorbisOpen = false;
  int vorbisSection = 0;
  std::vector<uint8_t> vorbisCarry = std::vector<uint8_t>(kVorbisCarryBytes);
  size_t vorbisCarryBytes = 0;
} g_vorbis;

size_t OggScrambledRead(void* buffer, size_t size, size_t count, void* source) {
  FILE* f = static_cast<FILE*>(source);
  const off_t pos = ftello(f);
  const size_t items = std::fread(buffer, size, count, f);
  if (pos >= 0) ScrambleMusicBytes(kVorbisMusicKey, static_cast<uint64_t>(pos), static_cast<uint8_t*>(buffer), items * size);
  return items;
}

int OggScrambledSeek(void* source, ogg_int64_t offset, int origin) {
  return fseeko(static_cast<FILE*>(source), static_cast<off_t>(offset), origin);
}

int OggClose(void* source) { return std::fclose(static_cast<FILE*>(source)); }

long OggTell(void* source) { return static_cast<long>(ftello(static_cast<FILE*>(source))); }

constexpr ov_callbacks kCallbacks{OggScrambledRead, OggScrambledSeek, OggClose, OggTell};

// Scales 16-bit samples by gain squared, truncating toward zero.
void ApplyFade(uint8_t* pcm, size_t bytes, float gain) {
  if (gain == 1.0f) return;
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    const auto s = static_cast<int16_t>(uint16_t(pcm[i] | pcm[i + 1] << 8));
    const auto v = static_cast<int16_t>(static_cast<float>(s) * gain * gain);
    pcm[i] = static_cast<uint8_t>(v);
    pcm[i + 1] = static_cast<uint8_t>(uint16_t(v) >> 8);
  }
}

}  // namespace

void ClearVorbisStream() {
  if (g_vorbis.vorbisOpen) ov_clear(&g_vorbis.vorbisFile);
  g_vorbis.vorbisFile = OggVorbis_File{};
  g_vorbis.vorbisOpen = false;
}

void ResetVorbisCarry() {
  g_vorbis.vorbisCarryBytes = 0;
  std::fill(g_vorbis.vorbisCarry.begin(), g_vorbis.vorbisCarry.end(), 0);
}

bool VorbisStreamOpen() { return g_vorbis.vorbisOpen; }

int OpenOggBgm(const std::string& fileName) {
  ClearVorbisStream();
  SetLoopPoints(0, 0, 0);
  const int fd = OpenRegularFile(fileName);
  FILE* f = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (f == nullptr) {
    if (fd >= 0) close(fd);
    return -1;
  }
  if (ov_open_callbacks(f, &g_vorbis.vorbisFile, nullptr, 0, kCallbacks) < 0) {
    std::fputs("Input does not appear to be an Ogg bitstream.\n", stderr);
    std::fclose(f);
    g_vorbis.vorbisFile = OggVorbis_File{};
    return -1;
  }
  g_vorbis.vorbisOpen = true;
  g_vorbis.vorbisSection = 0;
  g_vorbis.vorbisCarryBytes = 0;
  std::vector<std::string> comments;
  if (const vorbis_comment* vc = ov_comment(&g_vorbis.vorbisFile, 0)) {
    for (int i = 0; i < vc->comments; ++i) comments.emplace_back(vc->user_comments[i], vc->comment_lengths[i]);
  }
  const LoopPoints loop = LoopFromComments(comments);
  SetLoopPoints(loop.start, loop.length, ov_pcm_total(&g_vorbis.vorbisFile, -1));
  return 1;
}

namespace {

// Up to n decoded bytes through the carry.
size_t DecodeVorbis(uint8_t* dst, size_t n) {
  auto& carry = g_vorbis.vorbisCarry;
  size_t& have = g_vorbis.vorbisCarryBytes;
  int holes = 0;
  while (have < n) {
    const long want = static_cast<long>(std::min<size_t>(kVorbisReadBytes, carry.size() - have));
    const long r = ov_read(&g_vorbis.vorbisFile, reinterpret_cast<char*>(carry.data() + have), want, 0, 2, 1,
                           &g_vorbis.vorbisSection);
    if (r == OV_HOLE && ++holes <= kMaxHoles) continue;  // a gap in the data: read on
    if (r <= 0) break;                                    // end of stream or error
    have += static_cast<size_t>(r);
  }
  const size_t got = std::min(n, have);
  std::memcpy(dst, carry.data(), got);
  std::memmove(carry.data(), carry.data() + got, have - got);
  have -= got;
  return got;
}

}  // namespace

size_t FillPcmVorbis(uint8_t* dst, size_t n) {
  if (!g_vorbis.vorbisOpen) {
    std::memset(dst, 0, n);
    return n;
  }
  const size_t got = DeliverLoopBytes(dst, n, kVorbisBytesPerFrame, DecodeVorbis);

  float gain = BgmStream.fadeGain.load() + BgmStream.fadeStep.load();
  if (gain < 0.0001f) {
    gain = 0.0f;
    BgmStream.fadeStep = 0.0f;
  }
  BgmStream.fadeGain = gain;
  ApplyFade(dst, got, gain);
  return got;
}

bool RewindVorbis() {
  if (!g_vorbis.vorbisOpen) return false;
  RestartLoopCount(kVorbisBytesPerFrame);
  g_vorbis.vorbisCarryBytes = 0;
  return LoopHeldInMemory(kVorbisBytesPerFrame) || ov_pcm_seek(&g_vorbis.vorbisFile, BgmStream.loopStart) == 0;
}

void FillRingVorbis(uint32_t offset, uint32_t first, uint32_t second) {
  FillRing(kVorbisSource, offset, first, second);
}
