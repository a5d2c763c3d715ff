/*
 * Streams scrambled Ogg Vorbis music into the background-music ring. OpenOggBgm finds where the
 * last Ogg page ends and gives vorbisfile callbacks that read no further and unscramble each block
 * by its file position. It rejects a file whose tail or length is unusable, then sets the loop
 * from the comments. FillPcmVorbis pulls decoded bytes through a carry buffer via DeliverLoopBytes
 * and fades them; RewindVorbis returns to the loop start. All state lives in g_vorbis, and fills
 * give silence until an open succeeds.
 */
#include "sound/vorbis_music.h"

#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sys/debug_output.h"
#include "sound/loop_comments.h"
#include "sound/ogg_pages.h"
#include "sound/scramble.h"

namespace {

// Two channels of 16 bits.
constexpr int kVorbisBytesPerFrame = 4;
constexpr long kVorbisReadBytes = 4096;
constexpr int kMaxHoles = 64;  // holes skipped in one fill before it gives up

// The music file as vorbisfile sees it: it ends where its last Ogg page ends, so that whatever
// follows (padding, a damaged tail) is never searched for pages, which vorbisfile does in time
// that grows with the square of such a tail.
struct VorbisSource {
  FILE* file = nullptr;
  // A file offset from OggStreamEnd; reads and SEEK_END seeks use it in place of the file's size.
  int64_t end = 0;
};

struct VorbisState {
  OggVorbis_File vorbisFile{};
  VorbisSource vorbisSource;
  bool vorbisOpen = false;
  int vorbisSection = 0;
  // Decoded bytes not yet handed out; vorbisCarryBytes counts those held.
  std::vector<uint8_t> vorbisCarry = std::vector<uint8_t>(kVorbisCarryBytes);
  size_t vorbisCarryBytes = 0;
} g_vorbis;

size_t OggScrambledRead(void* buffer, size_t size, size_t count, void* source) {
  auto* s = static_cast<VorbisSource*>(source);
  const off_t pos = ftello(s->file);
  // At or past the stream end nothing is read, which vorbisfile takes as end of file.
  if (pos < 0 || size == 0 || pos >= s->end) return 0;
  // Only whole items: with 10 bytes left and size 4, count becomes 2.
  count = std::min<size_t>(count, static_cast<size_t>(s->end - pos) / size);
  const size_t items = std::fread(buffer, size, count, s->file);
  // Unscrambles by the file offset the read began at.
  ScrambleMusicBytes(kVorbisMusicKey, static_cast<uint64_t>(pos), static_cast<uint8_t*>(buffer), items * size);
  BgmStream.fileBytesRead += items * size;
  return items;
}

int OggScrambledSeek(void* source, ogg_int64_t offset, int origin) {
  auto* s = static_cast<VorbisSource*>(source);
  // SEEK_END counts from the stream end, so vorbisfile's search for the last page starts at the
  // last real page.
  if (origin == SEEK_END) return fseeko(s->file, static_cast<off_t>(s->end + offset), SEEK_SET);
  return fseeko(s->file, static_cast<off_t>(offset), origin);
}

int OggClose(void* source) {
  auto* s = static_cast<VorbisSource*>(source);
  const int r = std::fclose(s->file);
  s->file = nullptr;
  return r;
}

long OggTell(void* source) { return static_cast<long>(ftello(static_cast<VorbisSource*>(source)->file)); }

constexpr ov_callbacks kCallbacks{OggScrambledRead, OggScrambledSeek, OggClose, OggTell};

// Scales 16-bit samples by gain squared, truncating toward zero.
void ApplyFade(uint8_t* pcm, size_t bytes, float gain) {
  if (gain == 1.0f) return;
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    const auto s = static_cast<int16_t>(uint16_t(pcm[i] | pcm[i + 1] << 8));
    // Gain squared: 0.5 scales by 0.25, and the cast truncates, so -1001 gives -250.
    const auto v = static_cast<int16_t>(static_cast<float>(s) * gain * gain);
    pcm[i] = static_cast<uint8_t>(v);
    pcm[i + 1] = static_cast<uint8_t>(uint16_t(v) >> 8);
  }
}

}  // namespace

void ClearVorbisStream() {
  // ov_clear only on an opened handle; the handle is zeroed either way.
  if (g_vorbis.vorbisOpen) ov_clear(&g_vorbis.vorbisFile);
  g_vorbis.vorbisFile = OggVorbis_File{};
  g_vorbis.vorbisOpen = false;
}

void ResetVorbisCarry() {
  g_vorbis.vorbisCarryBytes = 0;
  std::fill(g_vorbis.vorbisCarry.begin(), g_vorbis.vorbisCarry.end(), 0);
}

bool VorbisStreamOpen() { return g_vorbis.vorbisOpen; }

int OpenOggBgm(const std::string& fileName, std::string* why) {
  ClearVorbisStream();
  // Cleared first, so a failed open keeps no loop from the previous track.
  SetLoopPoints(0, 0, 0);
  if (why != nullptr) why->clear();
  uint64_t size = 0;
  const int fd = OpenMusicFile(fileName, size);
  if (fd < 0) return -1;
  OggTail tail;
  const int64_t end = OggStreamEnd(fd, size, kVorbisMusicKey, &tail);
  // After fdopen the FILE owns fd; without a stream end the fd is closed here instead.
  FILE* f = end > 0 ? fdopen(fd, "rb") : nullptr;
  if (f == nullptr) close(fd);
  g_vorbis.vorbisSource = {f, end};
  // vorbisfile keeps the source's address, so the source lives in g_vorbis.
  if (f == nullptr || ov_open_callbacks(&g_vorbis.vorbisSource, &g_vorbis.vorbisFile, nullptr, 0, kCallbacks) < 0) {
    DebugOutput("Input does not appear to be an Ogg bitstream.\n");
    if (why != nullptr) *why = "it is not an Ogg Vorbis stream";
    if (f != nullptr) std::fclose(f);
    g_vorbis.vorbisSource = {};
    g_vorbis.vorbisFile = OggVorbis_File{};
    return -1;
  }
  // The last page's granule position is the track's length: one that lies would loop a sliver
  // of the track, or nothing.
  std::string problem = OggTailProblem(tail);
  // ov_pcm_total(-1) is the whole stream's length in frames.
  if (problem.empty() && ov_pcm_total(&g_vorbis.vorbisFile, -1) <= 0) problem = "its last page gives it no length";
  if (!problem.empty()) {
    if (why != nullptr) *why = problem;
    // The handle is open here, so ov_clear also closes the file through OggClose.
    ov_clear(&g_vorbis.vorbisFile);
    g_vorbis.vorbisSource = {};
    g_vorbis.vorbisFile = OggVorbis_File{};
    return -1;
  }
  g_vorbis.vorbisOpen = true;
  g_vorbis.vorbisSection = 0;
  g_vorbis.vorbisCarryBytes = 0;
  std::vector<std::string> comments;
  // Comments of the first link, each with its own length, so they need no terminating zero.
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
    // Each read stays within the carry's free room, at most 4096 bytes.
    const long want = static_cast<long>(std::min<size_t>(kVorbisReadBytes, carry.size() - have));
    const long r = ov_read(&g_vorbis.vorbisFile, reinterpret_cast<char*>(carry.data() + have), want, 0, 2, 1,
                           &g_vorbis.vorbisSection);
    // OV_HOLE marks missing data. Up to 64 holes are skipped per call; the 65th ends the loop like
    // an error.
    if (r == OV_HOLE && ++holes <= kMaxHoles) continue;  // a gap in the data: read on
    if (r <= 0) break;                                    // end of stream or error
    have += static_cast<size_t>(r);
  }
  const size_t got = std::min(n, have);
  std::memcpy(dst, carry.data(), got);
  // The rest moves to the front for the next call: with 6000 held and n 4096, 1904 stay.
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

  // The fade steps once per fill. Below 0.0001 it snaps to zero and stops stepping, so a fade-out
  // ends in silence.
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
  // Carried bytes belong to the old position and are dropped.
  g_vorbis.vorbisCarryBytes = 0;
  // No seek when the loop is held in memory; otherwise the result is whether ov_pcm_seek reached
  // loopStart.
  return LoopHeldInMemory(kVorbisBytesPerFrame) || ov_pcm_seek(&g_vorbis.vorbisFile, BgmStream.loopStart) == 0;
}

void FillRingVorbis(uint32_t offset, uint32_t first, uint32_t second) {
  FillRing(kVorbisSource, offset, first, second);
}
