/*
 * Streams decoded music through a fixed-size looping buffer. BgmStreamPass measures the region
 * from the previous write offset up to the device's write cursor (RefillSegments), decodes that
 * much into ringMirror through a PcmSource (FillRing), then copies the same bytes into the locked
 * buffer. Looping is kept in BgmStream.bytesDelivered: ClampToLoopEnd stops decoding at the loop
 * end, the source's rewind jumps back, and RestartLoopCount resets the count. DeliverLoopBytes
 * keeps a loop of up to two ring laps as it is first decoded, and from then on serves every later
 * lap from that memory.
 */
#include "sound/bgm_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "archive/file_io.h"
#include "platform/dsound/mixer.h"
#include "platform/sys/debug_output.h"
#include "sound/loop_comments.h"
#include "sound/scramble.h"

BgmStreamState BgmStream;

namespace {

// A loop that stays out of the loop memory is longer than a ring lap, so a segment jumps back at
// most twice; past this many jumps the source is broken and the rest is silence.
constexpr int kMaxJumpsPerSegment = 256;

// Repeats fill and rewind until len bytes are there. For example, len 1000 with 600 bytes left in
// the loop gives 600, a rewind, then 400.
void FillSegment(const PcmSource& source, uint8_t* dst, size_t len) {
  size_t done = 0;
  for (int jumps = 0; done < len; ++jumps) {
    const size_t got = source.fill(dst + done, len - done);
    done += got;
    if (done == len) break;
    // Nothing right after a jump back, too many jumps or a failed jump: silence for the rest.
    if ((got == 0 && jumps > 0) || jumps == kMaxJumpsPerSegment || !source.rewind()) {
      std::memset(dst + done, 0, len - done);
      break;
    }
  }
}

}  // namespace

int OpenMusicFile(const std::string& path, uint64_t& size) {
  const int fd = OpenRegularFile(path, &size);
  // A failed open passes -1 through; a file within the limit returns its descriptor.
  if (fd < 0 || size <= kMaxMusicFileBytes) return fd;
  DebugOutputF("%s: a music file of %llu bytes is larger than the %llu bytes a track may have.\n", path.c_str(),
               static_cast<unsigned long long>(size), static_cast<unsigned long long>(kMaxMusicFileBytes));
  close(fd);
  return -1;
}

// Example with a ring of 245760: last 245000 and write 1000 give first 760 and second 1000. Equal
// offsets give an empty refill.
RingSegments RefillSegments(uint32_t last, uint32_t write, uint32_t ringBytes) {
  RingSegments s;
  if (write >= last) {
    s.first = write - last;
  } else {
    s.first = ringBytes - last;
    s.second = write;
  }
  return s;
}

size_t ClampToLoopEnd(size_t n, int bytesPerFrame) {
  const int64_t end = (BgmStream.loopStart + BgmStream.loopLength) * bytesPerFrame;
  // Clamped at 0, so a count at or past the loop end yields a zero fill, which FillSegment answers
  // with a rewind.
  const int64_t left = std::max<int64_t>(end - BgmStream.bytesDelivered, 0);
  return static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), left));
}

void RestartLoopCount(int bytesPerFrame) { BgmStream.bytesDelivered = BgmStream.loopStart * bytesPerFrame; }

void SetLoopPoints(int64_t start, int64_t length, int64_t totalFrames) {
  // The declared values are stored before validation, so they survive being replaced below.
  BgmStream.declaredLoopStart = start;
  BgmStream.declaredLoopLength = length;
  BgmStream.streamFrames = totalFrames;
  if (!IsValidLoop(start, length, totalFrames)) {
    start = 0;
    // An invalid loop becomes the whole stream; a negative total becomes a loop of length 0.
    length = std::max<int64_t>(totalFrames, 0);
  }
  BgmStream.loopStart = start;
  BgmStream.loopLength = length;
  BgmStream.loopMemoryHeld = 0;
}

bool LoopHeldInMemory(int bytesPerFrame) {
  const int64_t length = BgmStream.loopLength * bytesPerFrame;
  // The loop must be non-empty, fit the loop memory and be held in full.
  return length > 0 && length <= kBgmLoopMemoryBytes && BgmStream.loopMemoryHeld == length;
}

size_t DeliverLoopBytes(uint8_t* dst, size_t n, int bytesPerFrame, size_t (*decode)(uint8_t* dst, size_t n)) {
  const int64_t start = BgmStream.loopStart * bytesPerFrame, length = BgmStream.loopLength * bytesPerFrame;
  int64_t& at = BgmStream.bytesDelivered;
  // Served from memory only while the position lies inside the loop. Example: start 100, length
  // 50, at 140, n 30 copies 10 bytes, wraps at to 100, then copies 20 and leaves at at 120.
  if (LoopHeldInMemory(bytesPerFrame) && at >= start && at < start + length) {
    for (size_t done = 0; done < n;) {
      const int64_t offset = at - start;
      const size_t take = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n - done), length - offset));
      std::memcpy(dst + done, BgmStream.loopMemory + offset, take);
      done += take;
      at = start + (offset + static_cast<int64_t>(take)) % length;
    }
    return n;
  }
  const size_t got = decode(dst, ClampToLoopEnd(n, bytesPerFrame));
  // Keep what continues the loop memory: bytes of the loop right after those already held.
  int64_t& held = BgmStream.loopMemoryHeld;
  const int64_t from = start + held, to = std::min(at + static_cast<int64_t>(got), start + length);
  // Only bytes that continue the held part are kept: the decoded chunk must begin at or before
  // start+held. A chunk past a gap adds nothing, and once the loop is held whole, from reaches to.
  if (length > 0 && length <= kBgmLoopMemoryBytes && at <= from && from < to) {
    std::memcpy(BgmStream.loopMemory + held, dst + (from - at), static_cast<size_t>(to - from));
    held = to - start;
  }
  at += static_cast<int64_t>(got);
  return got;
}

void FillRing(const PcmSource& source, uint32_t offset, uint32_t first, uint32_t second) {
  FillSegment(source, BgmStream.ringMirror + offset, first);
  // The second segment wraps to ring offset 0.
  if (second > 0) FillSegment(source, BgmStream.ringMirror, second);
}

void BgmStreamPass(dsound::SoundBuffer& buffer, const PcmSource& source, int32_t volume, uint32_t& last) {
  // A buffer of any other size is left untouched, since the ring offsets assume kBgmRingBytes.
  if (buffer.size() != kBgmRingBytes) return;
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  if (BgmStream.restartPending.load() == 1) {
    buffer.Stop();
    // Stereo primes 2 × 8192 = 16384 bytes. The cap keeps last below the ring size.
    const uint32_t prime = std::min<uint32_t>(BgmStream.channels * kBgmPrimeBytesPerChannel, kBgmRingBytes - 1);
    FillRing(source, 0, prime, 0);
    if (buffer.Lock(0, prime, &p1, &n1, &p2, &n2)) {
      std::memcpy(p1, BgmStream.ringMirror, n1);
      buffer.Unlock();
    }
    // The first refill starts right after the primed bytes.
    last = prime;
    buffer.SetCurrentPosition(0);
    buffer.Play(true);
    BgmStream.restartPending = 0;
  }
  buffer.SetVolume(volume);
  uint32_t write = 0;
  buffer.GetCurrentPosition(nullptr, &write);
  // The cursor has not moved: there is nothing to refill.
  if (write == last) return;
  const RingSegments seg = RefillSegments(last, write);
  FillRing(source, last, seg.first, seg.second);
  // One lock covers the refilled region from last. The device splits it at the ring end into p1/n1
  // and p2/n2, matching the mirror at last and at 0.
  if (buffer.Lock(last, seg.first + seg.second, &p1, &n1, &p2, &n2)) {
    std::memcpy(p1, BgmStream.ringMirror + last, n1);
    if (n2 > 0) std::memcpy(p2, BgmStream.ringMirror, n2);
    buffer.Unlock();
  }
  last = write;
}
