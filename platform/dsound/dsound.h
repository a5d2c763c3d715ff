#pragma once
// The sound device: the default audio output (SDL), fed from a Mixer in its callback with a
// small period. Buffers made here play on it; release them before the device.
#include <cstdint>
#include <memory>

#include "platform/dsound/mixer.h"

namespace dsound {

inline constexpr uint32_t kDevicePeriodFrames = 512;

class SoundDevice;

// The output format. Setting it reopens the output at the format's rate (the mix is float
// stereo whatever the bits and channels say).
class PrimaryBuffer {
 public:
  explicit PrimaryBuffer(SoundDevice& device) : device_(device) {}
  bool SetFormat(const WaveFormat& format);

 private:
  SoundDevice& device_;
};

class SoundDevice {
 public:
  // Opens the default output; null when there is no audio output.
  static std::unique_ptr<SoundDevice> Create();
  // A device without output: the caller runs the mix (tests, captures).
  static std::unique_ptr<SoundDevice> CreateWithoutOutput(uint32_t outputRate);
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Every cooperative level is granted: this layer shares the output with other programs.
  bool SetCooperativeLevel(void* window) { (void)window; return true; }
  std::unique_ptr<PrimaryBuffer> CreatePrimaryBuffer() { return std::make_unique<PrimaryBuffer>(*this); }
  std::unique_ptr<SoundBuffer> CreateSoundBuffer(const WaveFormat& format, uint32_t bytes) {
    return mixer_.CreateBuffer(format, bytes);
  }

  Mixer& mixer() { return mixer_; }
  uint32_t outputRate() const { return mixer_.outputRate(); }

 private:
  friend class PrimaryBuffer;
  explicit SoundDevice(uint32_t outputRate) : mixer_(outputRate, kDevicePeriodFrames) {}
  bool Open(uint32_t rate);
  void Close();

  Mixer mixer_;
  uint32_t deviceId_ = 0;  // 0: no output
  bool sdlAudio_ = false;
};

}  // namespace dsound
