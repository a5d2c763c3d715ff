#pragma once
// Sound buffers and the mixer behind the audio device. A buffer holds PCM bytes in its own format
// (8-, 16- or 24-bit, mono or stereo, any rate), plays once or looping from a byte position and
// has a volume in hundredths of a decibel (gain 10^(v/2000)). The mixer adds every playing
// buffer into stereo float frames at the output rate, resampling linearly. Pure: no device here.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace dsound {

inline constexpr int32_t kVolumeMin = -10000;  // -100 dB
inline constexpr int32_t kVolumeMax = 0;

struct WaveFormat {
  uint16_t channels = 2;
  uint32_t samplesPerSec = 44100;
  uint16_t bitsPerSample = 16;
  uint16_t blockAlign() const { return static_cast<uint16_t>(channels * bitsPerSample / 8); }
};

// Formats the mixer plays: 1 or 2 channels of 8, 16 or 24 bits, 1 Hz to 384 kHz.
bool IsPlayableFormat(const WaveFormat& format);

// 10^(volume / 2000) with the volume clamped to kVolumeMin..kVolumeMax.
float VolumeToGain(int32_t volume);

struct MixerCore;

class SoundBuffer {
 public:
  ~SoundBuffer();  // leaves the mix at once
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  void Play(bool looping);
  void Stop();
  bool IsPlaying() const;
  // Byte position, rounded down to a whole frame; false when outside the buffer.
  bool SetCurrentPosition(uint32_t bytes);
  // `write`: the first byte the mixer has not taken yet (bytes before it, around the ring, may be
  // rewritten for the next lap); `play`: the byte being heard, one device period behind.
  void GetCurrentPosition(uint32_t* play, uint32_t* write) const;
  void SetVolume(int32_t volume);  // clamped to kVolumeMin..kVolumeMax
  int32_t GetVolume() const;

  // Write access to `bytes` bytes from `offset`, wrapping to the start: part 1 runs from offset
  // to at most the end, part 2 (size 0 when none) from 0. The parts hold the current content;
  // Unlock puts them into the buffer. One lock at a time; false for an empty or oversized range.
  bool Lock(uint32_t offset, uint32_t bytes, uint8_t** part1, uint32_t* size1, uint8_t** part2,
            uint32_t* size2);
  void Unlock();

  const WaveFormat& format() const { return format_; }
  uint32_t size() const { return static_cast<uint32_t>(data_.size()); }

 private:
  friend class Mixer;
  friend struct MixerCore;
  SoundBuffer(std::shared_ptr<MixerCore> core, const WaveFormat& format, uint32_t bytes);
  float Sample(uint32_t frame, int channel) const;

  std::shared_ptr<MixerCore> core_;
  const WaveFormat format_;
  const uint32_t frames_;
  std::vector<uint8_t> data_;
  // Under the core's mutex:
  uint32_t frame_ = 0;  // position: frame_ + phase_ / output rate
  uint32_t phase_ = 0;
  bool playing_ = false;
  bool looping_ = false;
  int32_t volume_ = 0;
  // The locked range; the staging copy is kept for the next lock.
  std::vector<uint8_t> staging_;
  uint32_t lockOffset_ = 0, lockSize1_ = 0, lockSize2_ = 0;
  bool locked_ = false;
};

class Mixer {
 public:
  // `periodFrames`: frames the device takes per call; the play cursor lags that much.
  Mixer(uint32_t outputRate, uint32_t periodFrames);
  ~Mixer();

  // A silent, stopped buffer of `bytes` bytes (whole frames are played); null when the format
  // is not playable or the size is below one frame.
  std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, uint32_t bytes);

  // Writes `frames` stereo frames (interleaved floats) of the mix of every playing buffer,
  // clamped to -1..1, and advances the buffers.
  void Mix(float* out, uint32_t frames);

  void SetOutputRate(uint32_t rate);
  uint32_t outputRate() const;

 private:
  std::shared_ptr<MixerCore> core_;
};

}  // namespace dsound
