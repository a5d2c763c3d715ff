/*
 * Holds the single sound state and the effect side: opening the device, loading effect WAVs from
 * the archive into slot buffers, making the music slot's ring buffer, playing effects and setting
 * volumes. Levels come from the attached record through SoundVolumeTable. ShutdownSound tears down
 * the thread, then the decoders, buffers, primary buffer and device.
 */
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "archive/file_io.h"
#include "archive/libarc.h"
#include "formats/save_data.h"
#include "sound/flac_music.h"
#include "sound/sound_state.h"
#include "sound/vorbis_music.h"
#include "sound/wav_scan.h"

const int32_t SoundVolumeTable[kSoundVolumeLevels] = {0, -50, -200, -450, -800, -1250, -1800, -2450, -3200, -4050};

namespace {

// Effects are authored as 2 channels, 44,100 Hz, 16 bits; the WAV's own format is not read.
constexpr dsound::WaveFormat kEffectFormat{2, 44100, 16};
// The output format asked for.
constexpr dsound::WaveFormat kPrimaryFormat{2, 96000, 24};

void CopyIntoBuffer(dsound::SoundBuffer& buffer, const uint8_t* data, size_t size) {
  uint8_t *p1, *p2;
  uint32_t n1, n2;
  // The copy is capped at the buffer's size; when the lock fails, the buffer keeps the content it
  // was created with.
  if (!buffer.Lock(0, std::min<size_t>(size, buffer.size()), &p1, &n1, &p2, &n2)) return;
  std::memcpy(p1, data, n1);
  buffer.Unlock();
}

void LoadEffect(int slot, const std::string& name) {
  SoundSystem& s = Sound();
  std::vector<uint8_t> bytes;
  libarc arc;
  // An entry whose frame claims more than an effect can be is refused before it is unpacked.
  const std::string file = arc.Extract(name, kMaxEffectBytes);
  uint64_t size = 0;
  const int fd = file.empty() ? -1 : OpenRegularFile(file, &size);
  if (fd >= 0) close(fd);
  const bool tooLarge = fd >= 0 && size > kMaxEffectBytes;
  if (tooLarge)
    arc.ReportDamaged("it has " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxEffectBytes) +
                      " a sound effect may have");
  const bool read = fd >= 0 && !tooLarge && ReadWholeFile(file, bytes, kMaxEffectBytes);
  arc.Release();
  if (!read) return;  // the slot stays as it was
  const WavData wav = ScanWavData(bytes.data(), bytes.size(), bytes.size());
  if (!wav.found) arc.ReportDamaged("it holds no sound");
  // From here the old buffer is dropped even when the file holds no sound or there is no device,
  // so such an effect plays as silence.
  s.SoundBufferSlots[slot].reset();
  if (!s.soundDevice || !wav.found) return;
  // Sized to the WAV's data and played as kEffectFormat, whatever format the file declares.
  auto buffer = s.soundDevice->CreateSoundBuffer(kEffectFormat, wav.size);
  if (!buffer) return;
  CopyIntoBuffer(*buffer, bytes.data() + wav.offset, wav.size);
  s.SoundBufferSlots[slot] = std::move(buffer);
}

void LoadStreamBuffer() {
  SoundSystem& s = Sound();
  s.SoundBufferSlots[kMusicSlot].reset();
  if (s.soundDevice) {
    // The ring takes the open track's channels, rate and bit depth, so the track's format must be
    // known before this runs.
    const dsound::WaveFormat format{static_cast<uint16_t>(BgmStream.channels),
                                    static_cast<uint32_t>(BgmStream.sampleRate),
                                    static_cast<uint16_t>(BgmStream.bitsPerSample)};
    s.SoundBufferSlots[kMusicSlot] = s.soundDevice->CreateSoundBuffer(format, kBgmRingBytes);
  }
  // A new buffer starts at full gain with no fade running.
  BgmStream.fadeGain = 1.0f;
  BgmStream.fadeStep = 0.0f;
}

// A relaxed atomic load that pairs with StoreBgmVolumeIndex, because the streaming thread also
// reads bgmVolumeIndex.
int32_t LoadLevel(int32_t& field) { return std::atomic_ref<int32_t>(field).load(std::memory_order_relaxed); }

}  // namespace

SoundSystem& Sound() {
  static SoundSystem system;
  return system;
}

FlacReader*& ActiveFlacReader() {
  SoundSystem& s = Sound();
  // Returns a reference to the pointer, so callers can replace the reader wherever it is kept.
  return s.flacReader != nullptr ? *s.flacReader : s.ownFlacReader;
}

FlacStreamInfo& ActiveFlacInfo() {
  SoundSystem& s = Sound();
  return s.flacInfo != nullptr ? *s.flacInfo : s.ownFlacInfo;
}

// E.g. level 4 gives -800, that is -8 dB.
int32_t SoundVolumeForLevel(int level) { return SoundVolumeTable[ClampIndex(level, kSoundVolumeLevels)]; }

int32_t BgmVolume() {
  SaveData* r = Sound().record;
  return SoundVolumeForLevel(r != nullptr ? LoadLevel(r->bgmVolumeIndex) : 0);
}

int32_t SeVolume() {
  SaveData* r = Sound().record;
  return SoundVolumeForLevel(r != nullptr ? r->seVolumeIndex : 0);
}

void AttachSoundState(SaveData* record, FlacStreamInfo* flacInfo, FlacReader** flacReader) {
  Sound().record = record;
  // Each is kept only when the other is given too, so the FLAC state is either wholly the game's
  // or wholly the sound's own.
  Sound().flacInfo = flacReader != nullptr ? flacInfo : nullptr;
  Sound().flacReader = flacInfo != nullptr ? flacReader : nullptr;
}

void StoreBgmVolumeIndex(SaveData& record, int32_t level) {
  std::atomic_ref<int32_t>(record.bgmVolumeIndex).store(level, std::memory_order_relaxed);
}

void SetBgmWaitPump(void (*pump)()) { Sound().waitPump = pump; }

std::string InitSoundWithDevice(std::unique_ptr<dsound::SoundDevice> device) {
  SoundSystem& s = Sound();
  s.soundDevice = std::move(device);
  if (!s.soundDevice) return "Cannot generate DirectSound.";
  if (!s.soundDevice->SetCooperativeLevel(nullptr)) return "Unable to set DirectSound emphasis level.";
  s.primaryBuffer = s.soundDevice->CreatePrimaryBuffer();
  if (!s.primaryBuffer) return "Cannot generate primary buffer for DirectSound.";
  // A rejected format is not an error: the primary buffer is dropped and the device mixes at its
  // own rate.
  if (!s.primaryBuffer->SetFormat(kPrimaryFormat)) s.primaryBuffer.reset();  // mixes at the device's rate
  return "";
}

std::string InitDirectSound(void* window) {
  (void)window;
  // The window is unused; a device already open is kept and reported as success.
  if (Sound().soundDevice) return "";
  return InitSoundWithDevice(dsound::SoundDevice::Create());
}

void LoadSoundBuffer(int slot, const std::string& name) {
  if (slot == kMusicSlot) {
    LoadStreamBuffer();
  } else if (slot > kMusicSlot && slot < kSoundSlots) {
    LoadEffect(slot, name);
  }
}

void PlaySe(int slot) {
  if (slot <= kMusicSlot || slot >= kSoundSlots) return;
  if (dsound::SoundBuffer* b = Sound().SoundBufferSlots[slot].get()) {
    // Stopping and rewinding restarts an effect that is still playing.
    b->Stop();
    b->SetCurrentPosition(0);
    b->Play(false);
  }
  // `which` is the slot, not 0, so this sets every effect buffer, not only this one, to the effect
  // level.
  SetSoundVolume(SeVolume(), slot);
}

int32_t SetSoundVolume(int32_t volume, int which) {
  SoundSystem& s = Sound();
  if (which == kMusicSlot) {
    if (s.SoundBufferSlots[kMusicSlot]) s.SoundBufferSlots[kMusicSlot]->SetVolume(volume);
  } else {
    for (int i = kMusicSlot + 1; i < kSoundSlots; ++i) {
      if (s.SoundBufferSlots[i]) s.SoundBufferSlots[i]->SetVolume(volume);
    }
  }
  return volume;
}

void ShutdownSound() {
  // The thread goes first, so it no longer writes to the music buffer when the buffers are
  // released.
  StopBgmThread();
  DeleteFlacReader();
  ClearVorbisStream();
  SoundSystem& s = Sound();
  for (auto& slot : s.SoundBufferSlots) {
    if (slot) slot->Stop();
    slot.reset();
  }
  s.primaryBuffer.reset();
  s.soundDevice.reset();
}
