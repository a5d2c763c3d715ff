#pragma once
// The music stream's state and its ring: the streaming thread decodes into `ringMirror` at the
// ring offsets it refills and copies the same bytes into the looping buffer of slot 0.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace dsound {
class SoundBuffer;
}

inline constexpr uint32_t kBgmRingBytes = 245760;
inline constexpr uint32_t kBgmPrimeBytesPerChannel = 8192;
// Loops up to this size are kept decoded once their first lap has been played (two ring laps).
inline constexpr uint32_t kBgmLoopMemoryBytes = 2 * kBgmRingBytes;

struct BgmStreamState {
  // Stream format of slot 0; set while no streaming thread runs.
  int32_t channels = 2;
  int32_t sampleRate = 44100;
  int32_t bitsPerSample = 16;
  std::atomic<int32_t> hiResMode{0};  // 1: play the high-resolution variants
  // Loop in sample frames, validated when the file is opened.
  int64_t loopStart = 0;
  int64_t loopLength = 0;
  // The loop as the file declares it and the stream's length, as they were when it was opened (a
  // declared loop the stream cannot hold gives way to the whole stream).
  int64_t declaredLoopStart = 0;
  int64_t declaredLoopLength = 0;
  int64_t streamFrames = 0;
  int64_t bytesDelivered = 0;  // decoded bytes since the file start (after a jump: loopStart frames)
  // Shared with the main thread:
  std::atomic<float> fadeGain{1.0f};  // Vorbis output gain, applied squared
  std::atomic<float> fadeStep{0.0f};  // added to fadeGain at every Vorbis fill
  std::atomic<int32_t> restartPending{0};
  std::atomic<int32_t> stopState{0};  // 0 running, 1 stop requested, 2 the thread ends
  std::atomic<int32_t> flacHealthy{1};
  std::atomic<uint32_t> passesDone{0};  // passes the streaming thread has finished
  uint8_t ringMirror[kBgmRingBytes] = {};
  // The loop's decoded bytes from its start, as far as they have been kept (short loops only).
  uint8_t loopMemory[kBgmLoopMemoryBytes] = {};
  int64_t loopMemoryHeld = 0;
  std::thread streamThread;
  uint64_t fileBytesRead = 0;  // bytes read from music files so far (for measuring the readers)
};

extern BgmStreamState BgmStream;

// Opens a music file for reading: its descriptor (and `size`), or -1 when it is no readable
// regular file or is larger than kMaxMusicFileBytes (said on stderr, naming the file).
int OpenMusicFile(const std::string& path, uint64_t& size);

// A decoder as the ring fill sees it: `fill` delivers up to n bytes of the loop (fewer only at
// the loop end or where the stream cannot go on); `rewind` goes back to the loop start.
struct PcmSource {
  size_t (*fill)(uint8_t* dst, size_t n);
  bool (*rewind)();
};

// The part of a ring refill: from `last` up to the write cursor, wrapping at the ring's end.
struct RingSegments {
  uint32_t first = 0;   // from `last`
  uint32_t second = 0;  // from offset 0
};
RingSegments RefillSegments(uint32_t last, uint32_t write, uint32_t ringBytes = kBgmRingBytes);

// n cut so that the stream does not pass the loop end; BgmStream.bytesDelivered counts from the
// file start in frames of `bytesPerFrame`.
size_t ClampToLoopEnd(size_t n, int bytesPerFrame);
// The count after a jump back to the loop start.
void RestartLoopCount(int bytesPerFrame);
// The loop points for a stream of `totalFrames`: kept when valid, else the whole stream. The
// loop memory starts empty.
void SetLoopPoints(int64_t start, int64_t length, int64_t totalFrames);

// The next bytes of the stream for a fill of n, counted in bytesDelivered. A loop that fits the
// loop memory comes from there once its first lap has been decoded: n bytes, lapping as often as
// needed, with no decoding and no seek. Otherwise `decode` delivers up to the loop end (it
// returns how many bytes it put at dst), and what it delivers of the loop is kept.
size_t DeliverLoopBytes(uint8_t* dst, size_t n, int bytesPerFrame, size_t (*decode)(uint8_t* dst, size_t n));
// The whole loop is in the loop memory: a jump back needs no seek.
bool LoopHeldInMemory(int bytesPerFrame);

// Fills `ringMirror` at `offset` for `first` bytes and at 0 for `second` bytes, jumping back to
// the loop start as often as the loop end comes; what cannot be decoded becomes silence.
void FillRing(const PcmSource& source, uint32_t offset, uint32_t first, uint32_t second);

// One pass of the streaming thread over the slot-0 buffer: when a restart is pending, prime the
// first channels x 8,192 bytes and start looping playback; then set the volume and refill the
// ring from `last` up to the write cursor. `last` is the pass's ring offset, kept by the caller.
void BgmStreamPass(dsound::SoundBuffer& buffer, const PcmSource& source, int32_t volume, uint32_t& last);
