#include "sound/bgm_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/dsound/mixer.h"
#include "sound/loop_comments.h"

BgmStreamState BgmStream;

namespace {

// A loop far shorter than a refill would jump back thousands of times; past this, silence.
constexpr int kMaxJumpsPerSegment = 256;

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
  const int64_t left = std::max<int64_t>(end - BgmStream.bytesDelivered, 0);
  return static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), left));
}

void RestartLoopCount(int bytesPerFrame) { BgmStream.bytesDelivered = BgmStream.loopStart * bytesPerFrame; }

void SetLoopPoints(int64_t start, int64_t length, int64_t totalFrames) {
  if (!IsValidLoop(start, length, totalFrames)) {
    start = 0;
    length = std::max<int64_t>(totalFrames, 0);
  }
  BgmStream.loopStart = start;
  BgmStream.loopLength = length;
}

void FillRing(const PcmSource& source, uint32_t offset, uint32_t first, uint32_t second) {
  FillSegment(source, BgmStream.ringMirror + offset, first);
  if (second > 0) FillSegment(source, BgmStream.ringMirror, second);
}

void BgmStreamPass(dsound::SoundBuffer& buffer, const PcmSource& source, int32_t volume, uint32_t& last) {
  if (buffer.size() != kBgmRingBytes) return;
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  if (BgmStream.restartPending.load() == 1) {
    buffer.Stop();
    const uint32_t prime = std::min<uint32_t>(BgmStream.channels * kBgmPrimeBytesPerChannel, kBgmRingBytes - 1);
    FillRing(source, 0, prime, 0);
    if (buffer.Lock(0, prime, &p1, &n1, &p2, &n2)) {
      std::memcpy(p1, BgmStream.ringMirror, n1);
      buffer.Unlock();
    }
    last = prime;
    buffer.SetCurrentPosition(0);
    buffer.Play(true);
    BgmStream.restartPending = 0;
  }
  buffer.SetVolume(volume);
  uint32_t write = 0;
  buffer.GetCurrentPosition(nullptr, &write);
  if (write == last) return;
  const RingSegments seg = RefillSegments(last, write);
  FillRing(source, last, seg.first, seg.second);
  if (buffer.Lock(last, seg.first + seg.second, &p1, &n1, &p2, &n2)) {
    std::memcpy(p1, BgmStream.ringMirror + last, n1);
    if (n2 > 0) std::memcpy(p2, BgmStream.ringMirror, n2);
    buffer.Unlock();
  }
  last = write;
}
