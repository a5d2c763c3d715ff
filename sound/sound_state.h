#pragma once
// The sound module's state, shared by the effects and the music player.
#include <memory>

#include "formats/flac_stream_info.h"
#include "formats/save_data.h"
#include "platform/dsound/dsound.h"
#include "sound/sound.h"

class FlacReader;

struct SoundSystem {
  ~SoundSystem();  // a music thread still running at exit is stopped before the buffers go
  std::unique_ptr<dsound::SoundDevice> soundDevice;
  std::unique_ptr<dsound::PrimaryBuffer> primaryBuffer;
  std::unique_ptr<dsound::SoundBuffer> SoundBufferSlots[kSoundSlots];
  SaveData* record = nullptr;
  FlacStreamInfo* flacInfo = nullptr;  // kept by the game state, when attached
  FlacReader** flacReader = nullptr;
  void (*waitPump)() = nullptr;
  // Used while no game state is attached.
  FlacStreamInfo ownFlacInfo{};
  FlacReader* ownFlacReader = nullptr;
};

SoundSystem& Sound();
FlacReader*& ActiveFlacReader();
FlacStreamInfo& ActiveFlacInfo();
// SoundVolumeTable entries of the record's levels.
int32_t BgmVolume();
int32_t SeVolume();

// What PlayBgm does short of starting the thread: open the track (the high-resolution variant
// while that pack is on), make the slot-0 buffer and ask for priming. False when the track
// cannot be opened or decoded (it then plays as silence); a file that is there but cannot be
// played is reported damaged (DamagedEntries), as is one whose stream fails while it plays.
bool OpenBgmTrack(const std::string& name);
// The decoder of the open track.
const PcmSource& ActiveBgmSource();
// The start of a stream: counts reset, slot 0 at its start; null when there is no buffer.
dsound::SoundBuffer* BeginBgmStream();

// Takes a device made elsewhere (tests: one without output) as InitDirectSound would.
std::string InitSoundWithDevice(std::unique_ptr<dsound::SoundDevice> device);
