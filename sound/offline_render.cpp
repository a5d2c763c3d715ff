/*
 * Drives the game's music and effect paths by hand into float samples. A device without output is
 * made when none exists. Each step fills the buffer as the streaming thread would, then mixes one
 * device period. RenderBgm hands the periods to a sink, RenderEffect collects the whole effect,
 * and EndRendering releases the device with everything else.
 */
#include "sound/offline_render.h"

#include <algorithm>

#include "sound/sound_state.h"

namespace {

dsound::Mixer* Mixer() {
  SoundSystem& s = Sound();
  // An existing device, real or not, is reused; only when there is none is an outputless one made
  // at kRenderRate.
  if (!s.soundDevice) InitSoundWithDevice(dsound::SoundDevice::CreateWithoutOutput(kRenderRate));
  return &s.soundDevice->mixer();
}

void MixInto(dsound::Mixer& mixer, std::vector<float>& out) {
  const size_t at = out.size();
  // Two floats per frame, interleaved stereo.
  out.resize(at + 2 * dsound::kDevicePeriodFrames);
  mixer.Mix(out.data() + at, dsound::kDevicePeriodFrames);
}

}  // namespace

Rendering RenderBgm(const std::string& name, double seconds, const RenderSink& sink) {
  dsound::Mixer& mixer = *Mixer();
  // With the thread stopped, this loop is the only one that fills the music buffer.
  StopBgmThread();
  Rendering r;
  r.opened = OpenBgmTrack(name);
  r.highResolution = BgmStream.hiResMode.load() == 1;
  r.loopStart = BgmStream.loopStart;
  r.loopLength = BgmStream.loopLength;
  r.declaredLoopStart = BgmStream.declaredLoopStart;
  r.declaredLoopLength = BgmStream.declaredLoopLength;
  r.sourceRate = BgmStream.sampleRate;
  dsound::SoundBuffer* buffer = BeginBgmStream();
  if (buffer == nullptr) return r;
  buffer->SetVolume(0);
  uint32_t last = 0;
  std::vector<float> chunk;
  const size_t frames = static_cast<size_t>(seconds * kRenderRate);
  for (size_t done = 0; done < frames;) {
    BgmStreamPass(*buffer, ActiveBgmSource(), 0, last);
    chunk.clear();
    MixInto(mixer, chunk);
    // The last chunk is cut to what is left, so the sink gets exactly seconds * kRenderRate frames
    // unless it stops early.
    const size_t n = std::min(chunk.size() / 2, frames - done);
    if (!sink(r, chunk.data(), n)) break;
    done += n;
  }
  buffer->Stop();
  return r;
}

Rendering RenderEffect(int slot) {
  dsound::Mixer& mixer = *Mixer();
  Rendering r;
  if (slot <= kMusicSlot || slot > kLastEffectSlot) return r;
  LoadSoundBuffer(slot, SoundEffect[slot]);
  dsound::SoundBuffer* buffer = Sound().SoundBufferSlots[slot].get();
  if (buffer == nullptr) return r;
  r.sourceRate = static_cast<int32_t>(buffer->format().samplesPerSec);
  buffer->SetVolume(0);
  buffer->SetCurrentPosition(0);
  buffer->Play(false);
  while (buffer->IsPlaying()) MixInto(mixer, r.stereo);
  return r;
}

void EndRendering() { ShutdownSound(); }
