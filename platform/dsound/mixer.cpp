/*
 * Every buffer registers a raw pointer in a MixerCore it shares with the Mixer, and the one mutex
 * in that core guards all playback state, the buffer list and the output rate. Mix runs on the
 * audio thread, summing each playing buffer with linear interpolation and exact integer stepping.
 * Meanwhile, other threads lock, write, start, stop and query buffers. Lock hands out a staging
 * copy, and Unlock merges it back under the mutex.
 */
#include "platform/dsound/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dsound {

// The mixer and its buffers share this, so a buffer released after its mixer can still lock the
// mutex and leave the list.
struct MixerCore {
  std::mutex mutex;
  std::vector<SoundBuffer*> buffers;
  uint32_t outputRate;
  uint32_t periodFrames;
};

namespace {

}  // namespace

bool IsPlayableFormat(const WaveFormat& f) {
  return (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24) &&
         f.samplesPerSec >= 1 && f.samplesPerSec <= 384000;
}

// -600 gives 10^-0.3 ≈ 0.501 and -2000 gives 0.1; out-of-range volumes are clamped first.
float VolumeToGain(int32_t volume) {
  volume = std::clamp(volume, kVolumeMin, kVolumeMax);
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

SoundBuffer::SoundBuffer(std::shared_ptr<MixerCore> core, const WaveFormat& format, uint32_t bytes)
    : core_(std::move(core)), format_(format), frames_(bytes / format.blockAlign()), data_(bytes) {}

SoundBuffer::~SoundBuffer() {
  std::lock_guard lock(core_->mutex);
  auto& list = core_->buffers;
  // Removal happens under the mutex, so Mix never reads a released buffer.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void SoundBuffer::Play(bool looping) {
  std::lock_guard lock(core_->mutex);
  playing_ = true;
  looping_ = looping;
}

void SoundBuffer::Stop() {
  std::lock_guard lock(core_->mutex);
  playing_ = false;
}

bool SoundBuffer::IsPlaying() const {
  std::lock_guard lock(core_->mutex);
  return playing_;
}

bool SoundBuffer::SetCurrentPosition(uint32_t bytes) {
  if (bytes >= size()) return false;
  std::lock_guard lock(core_->mutex);
  frame_ = bytes / format_.blockAlign();
  // Clearing the phase starts the new position exactly on a source frame.
  phase_ = 0;
  return true;
}

void SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
  std::lock_guard lock(core_->mutex);
  // Clamped because a one-shot buffer's position can be left past its last frame after a mix.
  const uint32_t frame = std::min(frame_, frames_ - 1);
  uint32_t playFrame = frame;
  if (playing_) {
    const uint64_t lag =
        (uint64_t(core_->periodFrames) * format_.samplesPerSec + core_->outputRate - 1) / core_->outputRate;
    if (looping_) {
      // A looping buffer's play cursor wraps backward around the ring, while a one-shot's stops at
      // 0.
      playFrame = static_cast<uint32_t>((frame + frames_ - lag % frames_) % frames_);
    } else {
      playFrame = frame > lag ? static_cast<uint32_t>(frame - lag) : 0;
    }
  }
  if (play != nullptr) *play = playFrame * format_.blockAlign();
  if (write != nullptr) *write = frame * format_.blockAlign();
}

void SoundBuffer::SetVolume(int32_t volume) {
  std::lock_guard lock(core_->mutex);
  volume_ = std::clamp(volume, kVolumeMin, kVolumeMax);
}

int32_t SoundBuffer::GetVolume() const {
  std::lock_guard lock(core_->mutex);
  return volume_;
}

bool SoundBuffer::Lock(uint32_t offset, uint32_t bytes, uint8_t** part1, uint32_t* size1,
                       uint8_t** part2, uint32_t* size2) {
  const uint32_t total = size();
  if (bytes == 0 || bytes > total || offset >= total) return false;
  std::lock_guard lock(core_->mutex);
  if (locked_) return false;
  // The staging copy spans the whole buffer so both parts keep their own offsets, and it is kept
  // between locks.
  if (staging_.size() != total) staging_.resize(total);
  lockOffset_ = offset;
  // With 64 bytes, offset 56 and 16 bytes, part 1 is 8 bytes at 56 and part 2 is the first 8.
  lockSize1_ = std::min(bytes, total - offset);
  lockSize2_ = bytes - lockSize1_;
  // Both parts start with the buffer's current bytes, and the mixer keeps reading data_ until
  // Unlock.
  std::memcpy(staging_.data() + offset, data_.data() + offset, lockSize1_);
  std::memcpy(staging_.data(), data_.data(), lockSize2_);
  locked_ = true;
  *part1 = staging_.data() + offset;
  *size1 = lockSize1_;
  if (part2 != nullptr) *part2 = lockSize2_ > 0 ? staging_.data() : nullptr;
  if (size2 != nullptr) *size2 = lockSize2_;
  return true;
}

void SoundBuffer::Unlock() {
  std::lock_guard lock(core_->mutex);
  if (!locked_) return;
  std::memcpy(data_.data() + lockOffset_, staging_.data() + lockOffset_, lockSize1_);
  std::memcpy(data_.data(), staging_.data(), lockSize2_);
  locked_ = false;
}

float SoundBuffer::Sample(uint32_t frame, int channel) const {
  if (format_.channels == 1) channel = 0;
  // Mono buffers read channel 0 for both sides.
  const uint8_t* p = data_.data() + size_t(frame) * format_.blockAlign() +
                     size_t(channel) * (format_.bitsPerSample / 8);
  switch (format_.bitsPerSample) {
    case 8:
      return (int(p[0]) - 128) * (1.0f / 128.0f);
    case 16:
      return int16_t(uint16_t(p[0] | p[1] << 8)) * (1.0f / 32768.0f);
    default: {
      // The three bytes fill the top of a 32-bit word, and shifting down by 8 carries the sign.
      const int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
      return v * (1.0f / 8388608.0f);
    }
  }
}

Mixer::Mixer(uint32_t outputRate, uint32_t periodFrames) : core_(std::make_shared<MixerCore>()) {
  // A rate of at least 1 keeps the divisions in Mix and GetCurrentPosition defined.
  core_->outputRate = std::max<uint32_t>(outputRate, 1);
  core_->periodFrames = periodFrames;
}

Mixer::~Mixer() = default;

std::unique_ptr<SoundBuffer> Mixer::CreateBuffer(const WaveFormat& format, uint32_t bytes) {
  if (!IsPlayableFormat(format) || bytes < format.blockAlign()) return nullptr;
  std::unique_ptr<SoundBuffer> buffer(new SoundBuffer(core_, format, bytes));
  std::lock_guard lock(core_->mutex);
  core_->buffers.push_back(buffer.get());
  return buffer;
}

void Mixer::SetOutputRate(uint32_t rate) {
  std::lock_guard lock(core_->mutex);
  core_->outputRate = std::max<uint32_t>(rate, 1);
  // Phases count in units of the output rate, so they are cleared when the rate changes.
  for (SoundBuffer* b : core_->buffers) b->phase_ = 0;
}

uint32_t Mixer::outputRate() const {
  std::lock_guard lock(core_->mutex);
  return core_->outputRate;
}

void Mixer::Mix(float* out, uint32_t frames) {
  // The output is cleared before locking, and each playing buffer is then added on top.
  std::fill(out, out + size_t(frames) * 2, 0.0f);
  std::lock_guard lock(core_->mutex);
  const uint32_t rate = core_->outputRate;
  for (SoundBuffer* b : core_->buffers) {
    if (!b->playing_) continue;
    const float gain = VolumeToGain(b->volume_);
    // Exact stepping: `whole` frames plus `rem` / rate per output frame.
    const uint32_t whole = b->format_.samplesPerSec / rate, rem = b->format_.samplesPerSec % rate;
    // For example, 44.1 kHz into 96 kHz gives whole 0 and rem 44100, so the source frame advances
    // each time the phase passes 96000, about 0.46 frames per output frame.
    uint32_t frame = b->frame_, phase = b->phase_;
    for (uint32_t i = 0; i < frames; ++i) {
      // For looping buffers, the modulo below also covers steps larger than the whole buffer.
      if (frame >= b->frames_) {
        if (!b->looping_) {
          // A one-shot at its end stops and rewinds to frame 0, so the next Play starts from the
          // beginning.
          b->playing_ = false;
          frame = phase = 0;
          break;
        }
        frame %= b->frames_;
      }
      uint32_t next = frame + 1;
      // The last frame interpolates toward frame 0 when looping, and toward itself otherwise.
      if (next == b->frames_) next = b->looping_ ? 0 : frame;
      const float t = static_cast<float>(phase) / static_cast<float>(rate);
      for (int c = 0; c < 2; ++c) {
        const float a = b->Sample(frame, c);
        out[2 * i + c] += (a + (b->Sample(next, c) - a) * t) * gain;
      }
      frame += whole;
      phase += rem;
      if (phase >= rate) {
        phase -= rate;
        ++frame;
      }
    }
    if (b->looping_) frame %= b->frames_;
    b->frame_ = frame;
    b->phase_ = phase;
  }
  // Clamping happens after all buffers are summed, so 0.75 plus 0.5 gives 1.0.
  for (size_t i = 0; i < size_t(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace dsound
