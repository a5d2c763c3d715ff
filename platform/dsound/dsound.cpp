/*
 * Runs a Mixer on SDL's default audio output. Create opens the device as float stereo at 48 kHz
 * with 512-frame periods, and SDL's callback fills each period by calling Mix directly.
 * PrimaryBuffer::SetFormat changes the rate by closing and reopening the output, or only retunes
 * the mixer on a device without output.
 */
#include "platform/dsound/dsound.h"

#include <SDL.h>

namespace dsound {

namespace {

constexpr uint32_t kInitialRate = 48000;

void AudioCallback(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(user);
  // SDL gives the length in bytes, and a stereo float frame is 8 bytes, so 4096 bytes make 512
  // frames.
  mixer->Mix(reinterpret_cast<float*>(stream), static_cast<uint32_t>(len) / (2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::Create() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  std::unique_ptr<SoundDevice> device(new SoundDevice(kInitialRate));
  // Set before Open, so a failed open still quits the audio subsystem when the device is destroyed
  // on return.
  device->sdlAudio_ = true;
  if (!device->Open(kInitialRate)) return nullptr;
  return device;
}

std::unique_ptr<SoundDevice> SoundDevice::CreateWithoutOutput(uint32_t outputRate) {
  return std::unique_ptr<SoundDevice>(new SoundDevice(outputRate));
}

SoundDevice::~SoundDevice() {
  Close();
  if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundDevice::Open(uint32_t rate) {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate);
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kDevicePeriodFrames;
  want.callback = AudioCallback;
  want.userdata = &mixer_;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) return false;
  // The mixer's rate changes only once the device is open, so a failed open leaves the old rate in
  // place.
  mixer_.SetOutputRate(rate);
  deviceId_ = id;
  SDL_PauseAudioDevice(id, 0);
  return true;
}

void SoundDevice::Close() {
  if (deviceId_ != 0) SDL_CloseAudioDevice(deviceId_);
  deviceId_ = 0;
}

bool PrimaryBuffer::SetFormat(const WaveFormat& format) {
  if (!IsPlayableFormat(format)) return false;
  SoundDevice& d = device_;
  if (d.deviceId_ == 0) {  // no output: the caller's mix follows the format
    d.mixer_.SetOutputRate(format.samplesPerSec);
    return true;
  }
  const uint32_t old = d.outputRate();
  if (old == format.samplesPerSec) return true;
  d.Close();
  if (d.Open(format.samplesPerSec)) return true;
  // When the new rate cannot be opened, the output is reopened at the previous rate and the call
  // reports failure.
  d.Open(old);
  return false;
}

}  // namespace dsound
